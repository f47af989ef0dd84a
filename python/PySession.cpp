#include "PySession.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <cstring>
#include <limits>
#include <vector>

#include "PyErrors.h"
#include "session/ArrayCatalog.h"

namespace py = pybind11;

namespace {

static_assert(sizeof(Quadripole) == 4 * sizeof(int32_t), "a quadripole is four packed int32");

// A count or index from Python, refused with the field's name when it leaves the 32-bit range
// (the session then judges the value itself).
int32_t Narrow(int64_t value, const char* what) {
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        pyerr::RaiseValueError(std::string(what) + ": " + std::to_string(value) +
                               " is out of range");
    return static_cast<int32_t>(value);
}

std::string PathText(const py::object& path) {
    return pyerr::FileSystemPath(path);
}

// Level numbers from "1-6", "1,3,5", "1-3,8" or any iterable of integers.
std::vector<int32_t> ParseLevels(const py::handle& levels) {
    std::vector<int32_t> result;
    if (py::isinstance<py::str>(levels)) {
        // Each part a level or a range within 1..64, judged before any level is listed, so that
        // a text such as "-2147483648-0" neither overflows nor lists two billion levels.
        const std::string text = levels.cast<std::string>();
        const auto whole = [](std::string_view field, int32_t& value) {
            const auto [end, error] =
                std::from_chars(field.data(), field.data() + field.size(), value);
            return !field.empty() && error == std::errc() && end == field.data() + field.size();
        };
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(',', start);
            if (end == std::string::npos) end = text.size();
            const std::string_view part = std::string_view(text).substr(start, end - start);
            const size_t dash = part.find('-', 1);
            int32_t first = 0, last = 0;
            const bool ok = dash == std::string_view::npos
                                ? whole(part, first) && (last = first, true)
                                : whole(part.substr(0, dash), first) &&
                                      whole(part.substr(dash + 1), last);
            if (!ok || first < 1 || last > kNbLevels || first > last)
                pyerr::RaiseValueError("levels: \"" + std::string(part) + "\" in \"" + text +
                                       "\" is not a level or range within 1 to " +
                                       std::to_string(kNbLevels) + " (like 1-6 or 1,3,5)");
            for (int32_t t = first; t <= last; ++t) result.push_back(t);
            start = end + 1;
        }
        return result;
    }
    if (!py::isinstance<py::iterable>(levels))
        pyerr::RaiseValueError("levels: a list of level numbers 1 to 64 expected, got " +
                               py::repr(levels).cast<std::string>());
    for (const py::handle item : levels) {
        if (!py::isinstance<py::int_>(item) &&
            !py::isinstance(item, py::module_::import("numpy").attr("integer")))
            pyerr::RaiseValueError("levels: " + py::repr(item).cast<std::string>() +
                                   " is not a level number");
        result.push_back(Narrow(item.cast<int64_t>(), "level"));
    }
    return result;
}

py::dict StatisticsDict(const TListStatistics& statistics) {
    py::dict d;
    d["quadripoles"] = statistics.quadripoles;
    d["injections"] = statistics.injections;
    d["channels_used"] = statistics.channelsUsed;
    d["duration_s"] = statistics.durationSeconds;
    return d;
}

// The array type settings, put back when a call is refused half way.
struct TSettings {
    bool borehole;
    int32_t surfaceType;
    int32_t boreholeType;
    Spacing spacings[kNbSpacings];
    int32_t channels;
};

TSettings Snapshot(TSurveySession& session) {
    const TSequence& s = session.Sequence();
    TSettings settings{
        session.Borehole(), s.SurfaceArrayType, s.BoreholeArrayType, {}, s.NbChannels};
    std::memcpy(settings.spacings, s.Spacings, sizeof(settings.spacings));
    return settings;
}

void Restore(TSurveySession& session, const TSettings& settings) {
    if (session.Borehole() != settings.borehole) session.SetBorehole(settings.borehole);
    TSequence& s = session.Sequence();
    s.SurfaceArrayType = settings.surfaceType;
    s.BoreholeArrayType = settings.boreholeType;
    std::memcpy(s.Spacings, settings.spacings, sizeof(settings.spacings));
    s.NbChannels = settings.channels;
}

}  // namespace

void TPySession::Line(int64_t n, double spacing) {
    pyerr::ThrowIfFailed(session_.SetLine(Narrow(n, "electrode count"), spacing));
}

void TPySession::Grid(int64_t nx, int64_t ny, double dx, double dy) {
    pyerr::ThrowIfFailed(session_.SetSurfaceGrid(Narrow(nx, "nx"), Narrow(ny, "ny"), dx, dy));
}

void TPySession::Boreholes(int64_t nb, int64_t nz, double dx, double dz) {
    pyerr::ThrowIfFailed(session_.SetBoreholes(Narrow(nb, "nb"), Narrow(nz, "nz"), dx, dz));
}

void TPySession::SetElectrodes(const py::object& numbersArgument, const py::object& xyzArgument,
                               std::optional<bool> borehole) {
    // Lists and other sequences go through NumPy as numpy.asarray takes them.
    const py::object asarray = py::module_::import("numpy").attr("asarray");
    const py::array numbers = asarray(numbersArgument);
    const py::array xyz = asarray(xyzArgument);
    if (numbers.ndim() != 1)
        pyerr::RaiseValueError("numbers: a 1-D array expected, got " +
                               std::to_string(numbers.ndim()) + " dimensions");
    const py::ssize_t n = numbers.shape(0);
    const char kind = numbers.dtype().kind();
    if (n > 0 && kind != 'i' && kind != 'u')
        pyerr::RaiseValueError("numbers: integer electrode numbers expected, got dtype " +
                               py::str(numbers.dtype()).cast<std::string>());
    if (xyz.ndim() != 2 || xyz.shape(1) != 3 || xyz.shape(0) != n)
        pyerr::RaiseValueError("xyz: an array of shape (" + std::to_string(n) +
                               ", 3) expected, one row X, Y, Z per electrode number");
    const char xyzKind = xyz.dtype().kind();
    if (n > 0 && xyzKind != 'f' && xyzKind != 'i' && xyzKind != 'u')
        pyerr::RaiseValueError("xyz: real coordinates expected, got dtype " +
                               py::str(xyz.dtype()).cast<std::string>());

    using Int64Array = py::array_t<int64_t, py::array::c_style | py::array::forcecast>;
    using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;
    const Int64Array wide = Int64Array::ensure(numbers);
    const DoubleArray coordinates = DoubleArray::ensure(xyz);
    if (!wide || !coordinates) throw py::error_already_set();

    std::vector<int32_t> number(static_cast<size_t>(n));
    std::vector<double> x(number.size()), y(number.size()), z(number.size());
    const int64_t* w = wide.data();
    const double* c = coordinates.data();
    for (py::ssize_t i = 0; i < n; ++i) {
        number[i] = Narrow(w[i], "electrode number");
        x[i] = c[3 * i];
        y[i] = c[3 * i + 1];
        z[i] = c[3 * i + 2];
    }
    const bool previous = session_.Borehole();
    if (borehole) session_.SetBorehole(*borehole);
    const TSessionStatus status = session_.SetElectrodes(number, x, y, z);
    if (!status.ok && session_.Borehole() != previous) session_.SetBorehole(previous);
    pyerr::ThrowIfFailed(status);
}

int32_t TPySession::Load(const py::object& path) {
    const std::string fileName = PathText(path);
    pyerr::ThrowIfFailed(session_.Open(fileName, '.'), fileName, false);
    return session_.ElectrodeCount();
}

py::dict TPySession::Compute(const py::object& array, const py::object& spacings,
                             std::optional<int64_t> channels, std::optional<bool> borehole,
                             bool optimize, bool append, bool reciprocals,
                             std::optional<double> maxK,
                             std::optional<double> injectionTime) {
    if (maxK && !(std::isfinite(*maxK) && *maxK > 0.0))
        pyerr::RaiseValueError("max_k: the largest |k| must be a positive number");
    const TSettings before = Snapshot(session_);
    try {
        if (borehole) session_.SetBorehole(*borehole);
        if (!array.is_none()) SetArray(array);
        if (!spacings.is_none()) SetSpacings(spacings);
        if (channels) SetChannels(*channels);
        if (injectionTime) pyerr::ThrowIfFailed(session_.SetTimePerInjection(*injectionTime));
    } catch (...) {
        Restore(session_, before);
        throw;
    }
    TListOptions options;
    options.append = append;
    options.reciprocals = reciprocals;
    options.maxK = maxK.value_or(0.0);
    const TListResult listed = session_.ComputeList(options, optimize);
    const TComputeResult& result = listed.statistics;
    py::dict d;
    d["electrodes"] = session_.ElectrodeCount();
    d["original"] = StatisticsDict(result.original);
    d["optimized"] = StatisticsDict(result.optimized);
    d["gain"] = result.optimized.injections == 0 ? py::object(py::none())
                                                 : py::object(py::float_(result.gain));
    d["full"] = result.full;
    if (append || reciprocals || maxK) {
        const TListCounts& c = listed.counts;
        d["appended"] = c.appended;
        d["duplicates"] = c.duplicates;
        d["dropped_max_k"] = c.droppedByK;
        d["reciprocals_added"] = c.reciprocalsAdded;
        d["reciprocals_skipped"] = c.reciprocalsSkipped;
        d["bridges"] = c.bridges;
        d["left_out"] = c.leftOut;
        d["scheduled"] = c.scheduled;
    }
    return d;
}

py::dict TPySession::Statistics() {
    return StatisticsDict(session_.Statistics());
}

py::array_t<int32_t> TPySession::Quadripoles() const {
    const TSequence& s = session_.Sequence();
    const py::ssize_t n = s.NbQuadripoles;
    py::array_t<int32_t> out({n, static_cast<py::ssize_t>(4)});
    if (n > 0) std::memcpy(out.mutable_data(), s.Quadripoles, n * sizeof(Quadripole));
    return out;
}

py::tuple TPySession::Electrodes() const {
    // The electrodes the sequence file lists: registered slots 1..1999 in increasing number.
    const TCable& cable = session_.Sequence().Cable;
    std::vector<int32_t> found;
    if (cable.NbElectrodes != 0)
        for (int32_t i = 1; i <= kLastScannedSlot; ++i)
            if (cable.Electrodes[i].Defined != 0) found.push_back(i);
    const py::ssize_t n = static_cast<py::ssize_t>(found.size());
    py::array_t<int32_t> numbers(n);
    py::array_t<double> xyz({n, static_cast<py::ssize_t>(3)});
    int32_t* number = numbers.mutable_data();
    double* c = xyz.mutable_data();
    for (py::ssize_t i = 0; i < n; ++i) {
        const Electrode& e = cable.Electrodes[found[i]];
        number[i] = e.Defined;
        c[3 * i] = e.X;
        c[3 * i + 1] = e.Y;
        c[3 * i + 2] = e.Z;
    }
    return py::make_tuple(numbers, xyz);
}

py::array_t<double> TPySession::GeometricFactors() const {
    const TSequence& s = session_.Sequence();
    py::array_t<double> out(static_cast<py::ssize_t>(s.NbQuadripoles));
    double* k = out.mutable_data();
    for (int32_t i = 0; i < s.NbQuadripoles; ++i) k[i] = static_cast<double>(s.KFactor(i));
    return out;
}

void TPySession::Save(const py::object& path, const std::string& separator, bool electrodes,
                      bool quadripoles) {
    char sep = 0;
    if (separator == "," || separator == "comma")
        sep = ',';
    else if (separator == " " || separator == "space")
        sep = ' ';
    else if (separator == "\t" || separator == "tab" || separator == "tabulation")
        sep = '\t';
    else
        pyerr::RaiseValueError("separator: \"" + separator +
                               "\" is not one of \",\", \" \", \"\\t\" (comma, space, tab)");
    const std::string fileName = PathText(path);
    const int32_t sections = (electrodes ? 1 : 0) + (quadripoles ? 2 : 0);
    pyerr::ThrowIfFailed(session_.Save(fileName, sections, sep, '.'), fileName, true);
}

std::string TPySession::ArrayName() const {
    const auto& types = TArrayCatalog::Types(session_.Borehole());
    const int32_t index = session_.ArrayType();
    if (index < 0 || index >= static_cast<int32_t>(types.size())) return {};
    return types[index].name;
}

void TPySession::SetArray(const py::object& array) {
    if (py::isinstance<py::str>(array)) {
        pyerr::ThrowIfFailed(session_.SetArrayType(array.cast<std::string>()));
    } else if (py::isinstance<py::int_>(array) && !py::isinstance<py::bool_>(array)) {
        pyerr::ThrowIfFailed(session_.SetArrayType(Narrow(array.cast<int64_t>(), "array")));
    } else {
        pyerr::RaiseValueError(
            "array: a name such as \"dipole-dipole\" or \"dd\", or a type "
            "index, expected; got " +
            py::repr(array).cast<std::string>());
    }
}

void TPySession::SetChannels(int64_t channels) {
    pyerr::ThrowIfFailed(session_.SetChannels(Narrow(channels, "channels")));
}

py::list TPySession::Spacings() const {
    py::list out;
    const TSequence& s = session_.Sequence();
    for (int32_t k = 0; k < kNbSpacings; ++k) {
        const Spacing& spacing = s.Spacings[k];
        py::list levels;
        for (int32_t t = 0; t < kNbLevels; ++t)
            if (spacing.Levels[t] == 1) levels.append(t + 1);
        const int32_t multiple =
            k > 0 && spacing.CountLevels() == 0 ? 0 : static_cast<int32_t>(spacing.Value);
        out.append(py::make_tuple(multiple, levels));
    }
    return out;
}

void TPySession::SetSpacings(const py::object& spacings) {
    if (py::isinstance<py::str>(spacings) || !py::isinstance<py::sequence>(spacings))
        pyerr::RaiseValueError(
            "spacings: a list of up to three (multiple, levels) pairs "
            "expected, e.g. [(1, range(1, 7)), (2, [1, 2])]");
    const py::sequence list = spacings.cast<py::sequence>();
    if (list.size() < 1 || list.size() > kNbSpacings)
        pyerr::RaiseValueError("spacings: one to three (multiple, levels) pairs expected, got " +
                               std::to_string(list.size()));
    struct Wanted {
        int32_t multiple;
        std::vector<int32_t> levels;
    };
    std::vector<Wanted> wanted;
    for (const py::handle pair : list) {
        if (py::isinstance<py::str>(pair) || !py::isinstance<py::sequence>(pair) ||
            py::len(pair) != 2 || !py::isinstance<py::int_>(pair.cast<py::sequence>()[0]))
            pyerr::RaiseValueError("spacings: " + py::repr(pair).cast<std::string>() +
                                   " is not a (multiple, levels) pair");
        const py::sequence p = pair.cast<py::sequence>();
        wanted.push_back({Narrow(p[0].cast<int64_t>(), "spacing multiple"), ParseLevels(p[1])});
    }
    for (size_t k = 1; k < wanted.size(); ++k)
        if (wanted[k].multiple < 2 && !wanted[k].levels.empty())
            pyerr::RaiseValueError(
                "spacings: the multiple of the second and third spacing goes "
                "from 2 to 12 (0 leaves it unused)");
    if (wanted[0].levels.empty())
        pyerr::RaiseValueError("spacings: the first spacing needs at least one level");
    const bool extraOffered =
        !session_.Borehole() && TArrayCatalog::Types(false)[session_.ArrayType()].secondSpacing;
    for (size_t k = 1; k < wanted.size(); ++k)
        if (!extraOffered && !wanted[k].levels.empty())
            pyerr::RaiseValueError("spacings: the array type \"" + ArrayName() +
                                   "\" uses the first spacing only");
    const TSettings before = Snapshot(session_);
    try {
        for (int32_t k = 0; k < kNbSpacings; ++k) {
            if (k < static_cast<int32_t>(wanted.size()))
                pyerr::ThrowIfFailed(session_.SetSpacing(k, wanted[k].multiple, wanted[k].levels));
            else
                pyerr::ThrowIfFailed(session_.SetSpacing(k, 0, {}));
        }
    } catch (...) {
        Restore(session_, before);
        throw;
    }
}

py::dict TPySession::Definition() const {
    const TGridDefinition g = session_.Definition();
    py::dict d;
    d["spacing_x"] = g.spacingX;
    d["offset_x"] = g.offsetX;
    d["size_x"] = g.sizeX;
    d["spacing_yz"] = g.spacingYZ;
    d["offset_yz"] = g.offsetYZ;
    d["size_yz"] = g.sizeYZ;
    d["borehole"] = g.borehole;
    return d;
}

std::string TPySession::Repr() const {
    return "<rovorad.Session: " + std::to_string(session_.ElectrodeCount()) + " electrodes, " +
           (session_.Borehole() ? "borehole" : "surface") + ", " + ArrayName() + ", " +
           std::to_string(Channels()) + " channels, " +
           std::to_string(session_.Sequence().NbQuadripoles) + " quadripoles>";
}

// ---- Positions and survey duration ----

py::tuple TPySession::Positions(bool withK) const {
    const TQuadripolePositions p = session_.Positions();
    auto column = [](const std::vector<double>& values) {
        py::array_t<double> out(static_cast<py::ssize_t>(values.size()));
        if (!values.empty())
            std::memcpy(out.mutable_data(), values.data(), values.size() * sizeof(double));
        return out;
    };
    if (withK) return py::make_tuple(column(p.x), column(p.y), column(p.depth), column(p.k));
    return py::make_tuple(column(p.x), column(p.y), column(p.depth));
}

void TPySession::SetInjectionTime(double seconds) {
    pyerr::ThrowIfFailed(session_.SetTimePerInjection(seconds));
}
