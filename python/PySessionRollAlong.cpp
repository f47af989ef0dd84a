// The Python face of the session's roll-along lines.

#include <limits>

#include <pybind11/stl.h>

#include "PyErrors.h"
#include "PySession.h"

namespace py = pybind11;

namespace {

// Binds the session's roll-along to Python. RollAlong narrows the Python integers, writes them
// with the list options into a copy of the settings, applies that copy, runs the roll, and exports
// the parts that were asked for. The settings must be applied before session_.RollAlong is called,
// because that call takes no settings of its own; the exports likewise take only a part and a
// name, so they read the roll the session holds. Narrowed turns a Python integer into int32 or
// raises, Figures turns list statistics into a dict, and Table turns quadripoles into an n-by-4
// int32 array of A, B, M, N.
int32_t Narrowed(int64_t value, const char* name) {
    if (value < 0 || value > std::numeric_limits<int32_t>::max())
        pyerr::RaiseValueError(std::string(name) + ": " + std::to_string(value) +
                               " is out of range");
    return static_cast<int32_t>(value);
}

py::dict Figures(const TListStatistics& s) {
    py::dict d;
    d["quadripoles"] = s.quadripoles;
    d["injections"] = s.injections;
    d["channels_used"] = s.channelsUsed;
    d["duration_s"] = s.durationSeconds;
    return d;
}

py::array_t<int32_t> Table(const std::vector<Quadripole>& list) {
    // The array has one row per quadripole and four columns and is filled row by row, so row i
    // holds the i-th quadripole's A, B, M, N; an empty list gives shape (0, 4).
    py::array_t<int32_t> out({static_cast<py::ssize_t>(list.size()), static_cast<py::ssize_t>(4)});
    int32_t* q = out.mutable_data();
    for (const Quadripole& r : list) {
        *q++ = r.A;
        *q++ = r.B;
        *q++ = r.M;
        *q++ = r.N;
    }
    return out;
}

// As open() takes it: str, bytes or os.PathLike, surrogate escapes kept, a NUL refused.
std::string FileName(const py::object& path) { return pyerr::FileSystemPath(path); }

}  // namespace

py::dict TPySession::RollAlong(int64_t spread, int64_t step, std::optional<int64_t> stations,
                               std::optional<int64_t> length, const py::object& path,
                               const py::object& wholeLine, const std::string& format,
                               bool reciprocals, std::optional<double> maxK,
                               const py::object& remote, const py::object& remotePotential) {
    // Exactly one of stations and length is needed; both given, or both missing, is refused.
    if (stations.has_value() == length.has_value())
        pyerr::RaiseValueError("give stations or length, one of them");
    // The format is checked before anything in the session changes.
    const std::optional<TInteropFormat> chosen = TInteropFormats::FromName(format);
    if (!chosen)
        pyerr::RaiseValueError("format: \"" + format +
                               "\" is not one of native, pygimli, r2, r3t, csv, ohmpi");
    const TExportOptions options = RemotesNamed(remote, remotePotential);
    // Through the settings value, as every face sets the session: refused whole or applied.
    TSurveySettings settings = session_.Settings();
    TRollAlongSetting& request = settings.rollAlong;
    // Narrowed refuses negatives and values above the int32 maximum; for example, step=-1 raises
    // "step: -1 is out of range".
    request.spread = Narrowed(spread, "spread");
    request.step = Narrowed(step, "step");
    // Both counts are cleared first so that a count from an earlier roll does not survive; only
    // the one given is then set.
    request.stations = 0;
    request.length = 0;
    if (stations) {
        request.stations = Narrowed(*stations, "stations");
        // Narrowed lets 0 through, so zero stations are refused here, while a length is left for
        // Apply to judge.
        if (request.stations == 0) pyerr::RaiseValueError("stations: at least one");
    }
    if (length) request.length = Narrowed(*length, "length");
    request.active = true;
    // A roll replaces the list rather than appending to it; max_k=None becomes 0 in the settings.
    settings.list.append = false;
    settings.list.reciprocals = reciprocals;
    settings.list.maxK = maxK.value_or(0.0);
    // A refusal raises here, before the roll, so no roll is run and no file is written.
    pyerr::ThrowIfFailed(session_.Apply(settings));
    TRollAlongResult rolled;
    pyerr::ThrowIfFailed(session_.RollAlong(rolled));

    using Part = TSurveySession::TRollAlongPart;
    py::list written;
    // Each part's file is added to the returned list only after its export succeeds, and the first
    // failure raises at once, so later parts are not written.
    const auto write = [&](Part part, const std::string& name) {
        const TFileStatus status = session_.ExportRollAlong(part, name, *chosen, options);
        // A refusal by the format, whose message starts "Cannot export", becomes a ValueError
        // about the survey; any other failure is raised with the file name.
        if (!status.ok && status.message.rfind("Cannot export", 0) == 0)
            pyerr::RaiseValueError(status.Text());
        pyerr::ThrowIfFailed(status, name, true);
        written.append(name);
    };
    if (!path.is_none()) {
        const std::string name = FileName(path);
        write(Part::kFirst, name);
        // With a single station there is no second file; with more, one more file named by
        // FollowingName holds the following stations.
        if (rolled.plan.stations > 1) write(Part::kFollowing, TSurveySession::FollowingName(name));
    }
    // The whole line is written only when wholeLine is given, whether or not path is.
    if (!wholeLine.is_none()) write(Part::kLine, FileName(wholeLine));

    py::dict d;
    d["spread"] = rolled.plan.spread;
    d["step"] = rolled.plan.step;
    d["stations"] = rolled.plan.stations;
    d["length"] = rolled.plan.Length();
    d["first"] = Figures(rolled.stations.front().statistics);
    // The second station's figures represent the following stations; with only one station the
    // value is None.
    d["following"] = rolled.stations.size() > 1 ? py::object(Figures(rolled.stations[1].statistics))
                                                : py::object(py::none());
    d["total"] = Figures(rolled.total);
    py::list perStation;
    // Each entry adds the station's index and first position to its figures.
    for (const TStationSummary& s : rolled.stations) {
        py::dict station = Figures(s.statistics);
        station["station"] = s.station;
        station["first_position"] = s.firstPosition;
        perStation.append(station);
    }
    d["per_station"] = perStation;
    // All three tables come back as n-by-4 int32 arrays in A, B, M, N column order.
    d["first_quadripoles"] = Table(rolled.first);
    d["following_quadripoles"] = Table(rolled.following);
    d["line_quadripoles"] = Table(rolled.line.Quadripoles);
    d["full"] = rolled.full;
    d["files"] = written;
    return d;
}
