// The Python face of the session's interchange operations: exports, imports, the schedule,
// reciprocals and the geometric-factor limit.

#include <cmath>
#include <limits>

#include <pybind11/stl.h>

#include "PyErrors.h"
#include "PySession.h"

namespace py = pybind11;

namespace {

std::string FileName(const py::object& path) {
    return pyerr::FileSystemPath(path);
}

TInteropFormat FormatNamed(const std::string& name) {
    const std::optional<TInteropFormat> format = TInteropFormats::FromName(name);
    if (!format)
        pyerr::RaiseValueError("format: \"" + name +
                               "\" is not one of native, pygimli, r2, r3t, csv");
    return *format;
}

py::dict StatisticsOf(const TListStatistics& s) {
    py::dict d;
    d["quadripoles"] = s.quadripoles;
    d["injections"] = s.injections;
    d["channels_used"] = s.channelsUsed;
    return d;
}

}  // namespace

py::object TPySession::Export(const py::object& path, const std::string& format,
                              const py::object& remote, const std::string& separator) {
    TExportOptions options;
    if (separator == "," || separator == "comma")
        options.nativeSeparator = ',';
    else if (separator == " " || separator == "space")
        options.nativeSeparator = ' ';
    else if (separator == "\t" || separator == "tab")
        options.nativeSeparator = '\t';
    else
        pyerr::RaiseValueError("separator: \"" + separator +
                               "\" is not one of \",\", \" \", \"\\t\"");
    const TInteropFormat chosen = FormatNamed(format);
    if (!remote.is_none()) {
        std::vector<double> place;
        try {
            place = remote.cast<std::vector<double>>();
        } catch (const py::cast_error&) {
            pyerr::RaiseValueError("remote: an (x, z) pair of numbers expected");
        }
        if (place.size() != 2 || !std::isfinite(place[0]) || !std::isfinite(place[1]))
            pyerr::RaiseValueError("remote: an (x, z) pair of numbers expected");
        options.remote = TSurveyElectrode{0, place[0], 0.0, place[1]};
    }
    const std::string fileName = FileName(path);
    int32_t number = 0;
    const TFileStatus status = session_.Export(fileName, chosen, options, &number);
    // A refusal by the format is about the survey, not the file system.
    if (!status.ok && status.message.rfind("Cannot export", 0) == 0) {
        std::string text = status.Text();
        if (status.detail.ends_with(TSurveyExport::kNoFiniteFactor))
            text += "; compute(max_k=...) or drop_large_k() leaves such quadripoles out, and the "
                    "r2 and r3t formats (with remote=(x, z) for a remote electrode) need no factor";
        pyerr::RaiseValueError(text);
    }
    pyerr::ThrowIfFailed(status, fileName, true);
    return number != 0 ? py::object(py::int_(number)) : py::object(py::none());
}

void TPySession::Read(const py::object& path, const std::optional<std::string>& format) {
    const std::string fileName = FileName(path);
    std::optional<TInteropFormat> chosen;
    if (format) chosen = FormatNamed(*format);
    pyerr::ThrowIfFailed(session_.Import(fileName, chosen), fileName, false);
}

py::dict TPySession::Schedule(std::optional<int64_t> channels) {
    int32_t count = session_.Sequence().NbChannels;
    if (channels) {
        if (*channels < 1 || *channels > 10)
            pyerr::RaiseValueError("channels: the channel count goes from 1 to 10");
        count = static_cast<int32_t>(*channels);
    }
    TListResult result;
    pyerr::ThrowIfFailed(session_.Schedule(count, result));
    const TComputeResult& s = result.statistics;
    py::dict d;
    d["electrodes"] = session_.ElectrodeCount();
    d["original"] = StatisticsOf(s.original);
    d["optimized"] = StatisticsOf(s.optimized);
    d["gain"] =
        s.optimized.injections == 0 ? py::object(py::none()) : py::object(py::float_(s.gain));
    d["full"] = s.full;
    d["bridges"] = result.counts.bridges;
    return d;
}

py::dict TPySession::AddReciprocals() {
    const TListCounts c = session_.AddReciprocals();
    py::dict d;
    d["added"] = c.reciprocalsAdded;
    d["skipped"] = c.reciprocalsSkipped;
    d["left_out"] = c.leftOut;
    return d;
}

int32_t TPySession::DropLargeK(double maxK) {
    int32_t dropped = 0;
    pyerr::ThrowIfFailed(session_.DropLargeK(maxK, dropped));
    return dropped;
}

py::array_t<double> TPySession::ExportFactors() const {
    const std::vector<std::optional<double>> factors = session_.ExportFactors();
    py::array_t<double> out(static_cast<py::ssize_t>(factors.size()));
    double* k = out.mutable_data();
    for (size_t i = 0; i < factors.size(); ++i)
        k[i] = factors[i].value_or(std::numeric_limits<double>::quiet_NaN());
    return out;
}

std::string TPySession::ListOrigin() const {
    switch (session_.ListOrigin()) {
        case TListOrigin::kImported:
            return "imported";
        case TListOrigin::kAppended:
            return "appended";
        case TListOrigin::kComputed:
            break;
    }
    return "computed";
}
