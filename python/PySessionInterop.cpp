// The Python face of the session's interchange operations: exports, imports, the schedule,
// reciprocals and the geometric-factor limit.

#include <cmath>

#include <pybind11/stl.h>

#include "PyErrors.h"
#include "PySession.h"

namespace py = pybind11;

namespace {

// Binds the session's interchange operations to Python. Each method turns its Python arguments
// (paths, format names, optional (x, z) pairs, numbers) into the session's types, calls one
// session operation, and then either raises on a failed status or turns the resulting figures into
// Python values. Paths go through pyerr::FileSystemPath, format names through
// TInteropFormats::FromName, and remote places through RemotesNamed, which the roll-along face
// uses too. A failed status is raised by pyerr::ThrowIfFailed, except that an export refused with
// a message starting "Cannot export" becomes a ValueError about the survey. Read and Schedule may
// first change the session's position tolerance or rest time before they act.
std::string FileName(const py::object& path) {
    return pyerr::FileSystemPath(path);
}

// An unknown name raises a ValueError that lists the accepted format names, so the caller gets
// either a format or a raise.
TInteropFormat FormatNamed(const std::string& name) {
    const std::optional<TInteropFormat> format = TInteropFormats::FromName(name);
    if (!format)
        pyerr::RaiseValueError("format: \"" + name +
                               "\" is not one of native, pygimli, r2, r3t, csv, ohmpi");
    return *format;
}

}  // namespace

namespace {

// An (x, z) pair of a remote electrode's place.
TSurveyElectrode RemotePlace(const py::object& argument, const char* name) {
    std::vector<double> place;
    // Anything pybind11 cannot turn into a list of doubles, such as a string, a bare number or a
    // None inside, gets the same words as a pair of the wrong length.
    try {
        place = argument.cast<std::vector<double>>();
    } catch (const py::cast_error&) {
        pyerr::RaiseValueError(std::string(name) + ": an (x, z) pair of numbers expected");
    }
    // Exactly two finite numbers are needed, so NaN or an infinity at either place is refused; for
    // example, (1.0, nan) fails.
    if (place.size() != 2 || !std::isfinite(place[0]) || !std::isfinite(place[1]))
        pyerr::RaiseValueError(std::string(name) + ": an (x, z) pair of numbers expected");
    // The pair fills the second and fourth fields and the other two get 0; for example, (12.5, -3)
    // gives {0, 12.5, 0.0, -3.0}.
    return TSurveyElectrode{0, place[0], 0.0, place[1]};
}

}  // namespace

// Each remote is set only when Python passed one that is not None, and the other option fields
// keep their defaults for the caller to fill.
TExportOptions RemotesNamed(const py::object& remote, const py::object& remotePotential) {
    TExportOptions options;
    if (!remote.is_none()) options.remote = RemotePlace(remote, "remote");
    if (!remotePotential.is_none())
        options.remotePotential = RemotePlace(remotePotential, "remote_potential");
    return options;
}

py::object TPySession::Export(const py::object& path, const std::string& format,
                              const py::object& remote, const std::string& separator,
                              const py::object& remotePotential) {
    // The remotes are read first, then the separator, the format and the path, so a bad remote is
    // reported before a bad format.
    TExportOptions options = RemotesNamed(remote, remotePotential);
    options.nativeSeparator = SeparatorNamed(separator);
    const TInteropFormat chosen = FormatNamed(format);
    const std::string fileName = FileName(path);
    // The session reports through these two counts, and 0 in either means there is nothing to hand
    // back for it.
    int32_t number = 0, potential = 0;
    const TFileStatus status = session_.Export(fileName, chosen, options, &number, &potential);
    // A refusal by the format is about the survey, not the file system.
    if (!status.ok && status.message.rfind("Cannot export", 0) == 0) {
        std::string text = status.Text();
        // The hint is added only when the detail ends with the no-finite-factor text; other
        // refusals keep the session's words alone.
        if (status.detail.ends_with(TSurveyExport::kNoFiniteFactor))
            text += "; compute(max_k=...) or drop_large_k() leaves such quadripoles out, and the "
                    "r2 and r3t formats (with remote=(x, z) for a remote electrode) need no factor";
        pyerr::RaiseValueError(text);
    }
    // Failures that are not refusals by the format are raised with the file name in the message.
    pyerr::ThrowIfFailed(status, fileName, true);
    // A nonzero potential count makes the result a pair; otherwise it is the number alone. For
    // example, number 3 and potential 0 give 3, number 0 and potential 2 give (None, 2), and both
    // 0 give None.
    if (potential != 0)
        return py::make_tuple(number != 0 ? py::object(py::int_(number)) : py::object(py::none()),
                              py::int_(potential));
    return number != 0 ? py::object(py::int_(number)) : py::object(py::none());
}

void TPySession::Read(const py::object& path, const std::optional<std::string>& format,
                      std::optional<double> positionTolerance) {
    // The tolerance is set before the import so that the import judges electrode positions with
    // it.
    if (positionTolerance) SetPositionTolerance(*positionTolerance);
    const std::string fileName = FileName(path);
    std::optional<TInteropFormat> chosen;
    // With no format the chosen value stays empty and the session is left to pick the format
    // itself.
    if (format) chosen = FormatNamed(*format);
    // A session that holds electrodes reads a list made for them (no electrode file beside
    // it); a new one needs the electrode file of a list-only format.
    const auto companion = session_.ElectrodeCount() > 0
                               ? TSurveySession::TCompanion::kElectrodesOnHand
                               : TSurveySession::TCompanion::kRequired;
    pyerr::ThrowIfFailed(session_.Import(fileName, chosen, companion), fileName, false);
}

py::dict TPySession::Schedule(std::optional<int64_t> channels, std::optional<double> rest) {
    // Without a channels argument, the count already in the session's settings is used.
    int32_t count = session_.Settings().channels;
    if (channels) {
        // Judged as the settings judge a channel count.
        TSurveySettings settings = session_.Settings();
        // Values below 0 or above 1000 are mapped to 0 before narrowing, so a huge Python int
        // cannot wrap into a plausible int32; the settings' check then judges the result.
        settings.channels = *channels < 0 || *channels > 1000 ? 0 : static_cast<int32_t>(*channels);
        // Only the copy is checked, so the session's own channel setting is unchanged; the checked
        // count goes to Schedule as an argument.
        if (const std::string p = settings.Check(); !p.empty()) pyerr::RaiseValueError(p);
        count = settings.channels;
    }
    // Unlike the channels, the rest time is applied to the session itself before scheduling.
    if (rest) SetRest(*rest);
    TListResult result;
    pyerr::ThrowIfFailed(session_.Schedule(count, result));
    settingstext::TRecord record =
        settingstext::ResultRecord(session_.ElectrodeCount(), result.statistics);
    record.Add("bridges", result.counts.bridges);
    // Rest figures are shown when a rest was passed now, even rest=0, or when the session already
    // holds a positive rest time.
    if (rest || session_.RestTime() > 0.0)
        record.Add("rest", settingstext::RestRecord(result.statistics.rest));
    return RecordDict(record);
}

// The three counts go to Python under snake_case keys; no status is checked for this operation.
py::dict TPySession::AddReciprocals() {
    const TListCounts c = session_.AddReciprocals();
    py::dict d;
    d["added"] = c.reciprocalsAdded;
    d["skipped"] = c.reciprocalsSkipped;
    d["left_out"] = c.leftOut;
    return d;
}

// The dropped count comes back through the out parameter, and a failed status raises instead of
// returning it.
int32_t TPySession::DropLargeK(double maxK) {
    int32_t dropped = 0;
    pyerr::ThrowIfFailed(session_.DropLargeK(maxK, dropped));
    return dropped;
}

py::array_t<double> TPySession::ExportFactors() const {
    // The exports write the one k the session gives everywhere.
    return GeometricFactors();
}

// Each origin maps to its lower-case word; kComputed, and any value the switch does not name,
// falls through to "computed".
std::string TPySession::ListOrigin() const {
    switch (session_.ListOrigin()) {
        case TListOrigin::kImported:
            return "imported";
        case TListOrigin::kAppended:
            return "appended";
        case TListOrigin::kDesigned:
            return "designed";
        case TListOrigin::kComputed:
            break;
    }
    return "computed";
}
