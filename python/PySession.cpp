/*
 * Implements TPySession by turning Python and NumPy arguments into the session's own types,
 * calling the TSurveySession held in session_, and raising through pyerr when a returned status
 * reports failure. Setters share one pattern: copy the session's current settings, change only the
 * given fields, then pass the whole copy to Apply, so a refused value leaves the settings as they
 * were. Results leave either as dicts built from settingstext records by RecordDict or as NumPy
 * arrays filled from the session's vectors. Path arguments are turned into file-system bytes
 * before the session opens or saves a file.
 */
#include "PySession.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <cstring>
#include <optional>
#include <limits>
#include <vector>

#include "PyErrors.h"
#include "session/ArrayCatalog.h"

namespace py = pybind11;

namespace {

// Quadripoles() copies the whole quadripole table into an (n, 4) int32 array with one memcpy. That
// only works if a Quadripole is exactly four int32 with no padding, and this line checks it at
// compile time.
static_assert(sizeof(Quadripole) == 4 * sizeof(int32_t), "a quadripole is four packed int32");

// A count or index from Python, refused with the field's name when it leaves the 32-bit range
// (the session then judges the value itself).
int32_t Narrow(int64_t value, const char* what) {
    // Only the int32 range is checked here; a fitting but meaningless value such as -5 passes on
    // for the session to refuse. Example: nx = 3000000000 raises "nx: 3000000000 is out of range".
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        pyerr::RaiseValueError(std::string(what) + ": " + std::to_string(value) +
                               " is out of range");
    return static_cast<int32_t>(value);
}

// Goes through os.fsencode, so str (surrogate escapes included), bytes and os.PathLike all reach
// the session as the same bytes; a NUL in the name raises ValueError.
std::string PathText(const py::object& path) {
    return pyerr::FileSystemPath(path);
}

// Level numbers from "1-6", "1,3,5", "1-3,8" or any iterable of integers.
std::vector<int32_t> ParseLevels(const py::handle& levels) {
    std::vector<int32_t> result;
    // settingstext::ParseLevels returns an error sentence, which is empty when result was filled;
    // a non-empty one is raised as it stands.
    if (py::isinstance<py::str>(levels)) {
        if (const std::string p = settingstext::ParseLevels(levels.cast<std::string>(), result);
            !p.empty())
            pyerr::RaiseValueError(p);
        return result;
    }
    // Tested after the str case because a str is itself iterable and would otherwise be read one
    // character at a time.
    if (!py::isinstance<py::iterable>(levels))
        pyerr::RaiseValueError("levels: a list of level numbers 1 to 64 expected, got " +
                               py::repr(levels).cast<std::string>());
    for (const py::handle item : levels) {
        // Python ints and NumPy integer scalars (for example the items of numpy.arange) are
        // accepted; floats such as 2.0 are refused even when whole.
        if (!py::isinstance<py::int_>(item) &&
            !py::isinstance(item, py::module_::import("numpy").attr("integer")))
            pyerr::RaiseValueError("levels: " + py::repr(item).cast<std::string>() +
                                   " is not a level number");
        // Each level only has to fit int32 here; nothing in this loop checks whether the number is
        // a valid level.
        result.push_back(Narrow(item.cast<int64_t>(), "level"));
    }
    return result;
}

}  // namespace

// Recurses on kRecord fields so nested records become nested dicts. Keys keep the record's field
// order, and a repeated key keeps its last value.
py::dict RecordDict(const settingstext::TRecord& record) {
    py::dict d;
    for (const settingstext::TRecordField& field : record.fields) {
        const char* key = field.key.c_str();
        switch (field.kind) {
            case settingstext::TRecordField::kNull:
                d[key] = py::none();
                break;
            case settingstext::TRecordField::kFlag:
                d[key] = field.flag;
                break;
            case settingstext::TRecordField::kInteger:
                d[key] = field.integer;
                break;
            case settingstext::TRecordField::kReal:
                d[key] = field.real;
                break;
            case settingstext::TRecordField::kText:
                d[key] = field.text;
                break;
            case settingstext::TRecordField::kRecord:
                d[key] = RecordDict(field.record);
                break;
        }
    }
    return d;
}

// settingstext::ParseSeparator fills sep and returns an empty string on success, or the sentence
// raised as ValueError.
char SeparatorNamed(const std::string& separator) {
    char sep = 0;
    if (const std::string p = settingstext::ParseSeparator(separator, sep); !p.empty())
        pyerr::RaiseValueError(p);
    return sep;
}

// The session alone judges the whole settings value; on failure its status text becomes the
// ValueError.
void TPySession::Apply(const TSurveySettings& settings) {
    pyerr::ThrowIfFailed(session_.Apply(settings));
}

// n is narrowed before the call; spacing is passed through unchecked, for the session to judge.
void TPySession::Line(int64_t n, double spacing) {
    pyerr::ThrowIfFailed(session_.SetLine(Narrow(n, "electrode count"), spacing));
}

void TPySession::Grid(int64_t nx, int64_t ny, double dx, double dy) {
    pyerr::ThrowIfFailed(session_.SetSurfaceGrid(Narrow(nx, "nx"), Narrow(ny, "ny"), dx, dy));
}

void TPySession::Boreholes(int64_t nb, int64_t nz, double dx, double dz) {
    pyerr::ThrowIfFailed(session_.SetBoreholes(Narrow(nb, "nb"), Narrow(nz, "nz"), dx, dz));
}

// Copy, change one field, apply: a refused tolerance leaves the old one in force.
void TPySession::SetPositionTolerance(double percent) {
    TSurveySettings settings = session_.Settings();
    settings.positionTolerance = percent;
    Apply(settings);
}

// Reads what the session recorded for the last electrode placement; it computes nothing new.
py::dict TPySession::Layout() const {
    const TLayoutReport& r = session_.LayoutReport();
    py::dict d;
    d["fitted"] = r.fitted;
    d["max_deviation"] = r.maxDeviation;
    d["max_deviation_fraction"] = r.maxRelativeDeviation;
    d["electrode"] = r.worst;
    return d;
}

void TPySession::SetElectrodes(const py::object& numbersArgument, const py::object& xyzArgument,
                               std::optional<bool> borehole,
                               std::optional<double> positionTolerance) {
    // The tolerance is applied before the arrays are checked, so it stays in force even if numbers
    // or xyz is refused below.
    if (positionTolerance) SetPositionTolerance(*positionTolerance);
    // Lists and other sequences go through NumPy as numpy.asarray takes them.
    const py::object asarray = py::module_::import("numpy").attr("asarray");
    // An empty list becomes a float64 array, which is why the dtype checks below are skipped when
    // n is 0.
    const py::array numbers = asarray(numbersArgument);
    const py::array xyz = asarray(xyzArgument);
    if (numbers.ndim() != 1)
        pyerr::RaiseValueError("numbers: a 1-D array expected, got " +
                               std::to_string(numbers.ndim()) + " dimensions");
    const py::ssize_t n = numbers.shape(0);
    const char kind = numbers.dtype().kind();
    // Kind 'i' is signed and 'u' unsigned integer; float electrode numbers are refused even when
    // whole.
    if (n > 0 && kind != 'i' && kind != 'u')
        pyerr::RaiseValueError("numbers: integer electrode numbers expected, got dtype " +
                               py::str(numbers.dtype()).cast<std::string>());
    // Example: four electrode numbers need xyz of shape (4, 3), one X, Y, Z row each.
    if (xyz.ndim() != 2 || xyz.shape(1) != 3 || xyz.shape(0) != n)
        pyerr::RaiseValueError("xyz: an array of shape (" + std::to_string(n) +
                               ", 3) expected, one row X, Y, Z per electrode number");
    const char xyzKind = xyz.dtype().kind();
    // Float and integer coordinates are accepted; booleans (kind 'b') and complex values (kind
    // 'c') are refused.
    if (n > 0 && xyzKind != 'f' && xyzKind != 'i' && xyzKind != 'u')
        pyerr::RaiseValueError("xyz: real coordinates expected, got dtype " +
                               py::str(xyz.dtype()).cast<std::string>());

    using Int64Array = py::array_t<int64_t, py::array::c_style | py::array::forcecast>;
    using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;
    // ensure returns a C-contiguous array of the wanted dtype, converting when needed; on failure
    // it returns a null array with a Python error set, hence the throw below.
    const Int64Array wide = Int64Array::ensure(numbers);
    const DoubleArray coordinates = DoubleArray::ensure(xyz);
    if (!wide || !coordinates) throw py::error_already_set();

    std::vector<int32_t> number(static_cast<size_t>(n));
    std::vector<double> x(number.size()), y(number.size()), z(number.size());
    const int64_t* w = wide.data();
    const double* c = coordinates.data();
    // Coordinates are row-major, so row i holds X, Y, Z at 3i, 3i+1 and 3i+2; for i = 2 these are
    // c[6], c[7] and c[8].
    for (py::ssize_t i = 0; i < n; ++i) {
        number[i] = Narrow(w[i], "electrode number");
        x[i] = c[3 * i];
        y[i] = c[3 * i + 1];
        z[i] = c[3 * i + 2];
    }
    // The measurement type is switched before the table is handed over, so the session sees the
    // new type; if the table is refused, the previous type is put back.
    const bool previous = session_.Borehole();
    if (borehole) session_.SetBorehole(*borehole);
    const TSessionStatus status = session_.SetElectrodes(number, x, y, z);
    if (!status.ok && session_.Borehole() != previous) session_.SetBorehole(previous);
    pyerr::ThrowIfFailed(status);
}

// Takes the electrodes from a sequence text file and returns the session's electrode count
// afterwards.
int32_t TPySession::Load(const py::object& path, std::optional<double> positionTolerance) {
    if (positionTolerance) SetPositionTolerance(*positionTolerance);
    const std::string fileName = PathText(path);
    // writing is false, so when the session gives no errno, one is chosen from read causes such as
    // a missing or unreadable file.
    pyerr::ThrowIfFailed(session_.Open(fileName, '.'), fileName, false);
    return session_.ElectrodeCount();
}

py::dict TPySession::Compute(const py::object& array, const py::object& spacings,
                             std::optional<int64_t> channels, std::optional<bool> borehole,
                             bool optimize, bool append, bool reciprocals,
                             std::optional<double> maxK,
                             std::optional<double> injectionTime, std::optional<double> rest) {
    // max_k = 0 is refused because 0.0 is what an absent max_k becomes below, meaning no limit.
    if (maxK && *maxK == 0.0)
        pyerr::RaiseValueError("max_k: the largest |k| must be a positive number");
    // One value from what is given; the session takes it whole or not at all.
    TSurveySettings settings = session_.Settings();
    // The measurement type is set first because ReadArray parses an array name against
    // settings.borehole.
    if (borehole) settings.SelectMeasurementType(*borehole);
    if (!array.is_none()) ReadArray(array, settings);
    if (!spacings.is_none()) ReadSpacings(spacings, settings);
    if (channels) settings.channels = Narrow(*channels, "channels");
    if (injectionTime) settings.timePerInjection = *injectionTime;
    if (rest) settings.rest = *rest;
    // The list options are always replaced: append or reciprocals not passed become false, and an
    // absent maxK becomes 0.0.
    settings.list = TListOptions{append, reciprocals, maxK.value_or(0.0)};
    // Apply raises before ComputeList, so a refused argument computes nothing and changes no
    // settings.
    Apply(settings);
    const TListResult listed = session_.ComputeList(settings.list, optimize);
    settingstext::TRecord record =
        settingstext::ResultRecord(session_.ElectrodeCount(), listed.statistics);
    // Counts are added only when an option that changes them was asked for.
    if (append || reciprocals || maxK) record.Join(settingstext::CountsRecord(listed.counts));
    // The rest record appears when rest was passed or the session already has a positive rest
    // time.
    if (rest || session_.RestTime() > 0.0)
        record.Add("rest", settingstext::RestRecord(listed.statistics.rest));
    return RecordDict(record);
}

py::dict TPySession::Statistics() {
    return RecordDict(settingstext::StatisticsRecord(session_.Statistics()));
}

// An empty sequence still gives shape (0, 4); the memcpy is skipped then. Rows keep the sequence's
// order.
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
    // Slots are indexed by electrode number, so slot 0 is never scanned; an empty cable skips the
    // scan entirely.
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
        // Positions come from the sequence's Position for that slot, not from the cable entry
        // itself.
        const TPoint3 p = session_.Sequence().Position(found[i]);
        c[3 * i] = p.X;
        c[3 * i + 1] = p.Y;
        c[3 * i + 2] = p.Z;
    }
    return py::make_tuple(numbers, xyz);
}

// The array has the length of ExportFactors' result, in the same order.
py::array_t<double> TPySession::GeometricFactors() const {
    // One k everywhere: the layout's formula on the measured positions, as the exports and the
    // View give it; NaN where a quadripole has none.
    const std::vector<std::optional<double>> factors = session_.ExportFactors();
    py::array_t<double> out(static_cast<py::ssize_t>(factors.size()));
    double* k = out.mutable_data();
    for (size_t i = 0; i < factors.size(); ++i)
        k[i] = factors[i].value_or(std::numeric_limits<double>::quiet_NaN());
    return out;
}

// std::vector<bool> stores packed bits with no contiguous bool buffer, so this copies element by
// element instead of using memcpy.
py::array_t<bool> TPySession::Bridges() const {
    const std::vector<bool> flags = session_.Bridges();
    py::array_t<bool> out(static_cast<py::ssize_t>(flags.size()));
    bool* bridge = out.mutable_data();
    for (size_t i = 0; i < flags.size(); ++i) bridge[i] = flags[i];
    return out;
}

void TPySession::Save(const py::object& path, const std::string& separator, bool electrodes,
                      bool quadripoles) {
    // The separator and path are checked before the session is called, so a bad argument never
    // touches the file.
    const char sep = SeparatorNamed(separator);
    const std::string fileName = PathText(path);
    // Bit mask for the session: electrodes 1, quadripoles 2; both give 3, neither gives 0.
    const int32_t sections = (electrodes ? 1 : 0) + (quadripoles ? 2 : 0);
    // writing is true, so a cause the session does not name is looked for in the target's folder.
    pyerr::ThrowIfFailed(session_.Save(fileName, sections, sep, '.'), fileName, true);
}

std::string TPySession::ArrayName() const {
    const auto& types = TArrayCatalog::Types(session_.Borehole());
    const int32_t index = session_.ArrayType();
    // An index outside the catalog for the current measurement type gives an empty name, and Repr
    // then shows it blank.
    if (index < 0 || index >= static_cast<int32_t>(types.size())) return {};
    return types[index].name;
}

void TPySession::ReadArray(const py::object& array, TSurveySettings& settings) const {
    int32_t index = 0;
    if (py::isinstance<py::str>(array)) {
        if (const std::string p = settingstext::ParseArrayType(array.cast<std::string>(),
                                                               settings.borehole, index);
            !p.empty())
            pyerr::RaiseValueError(p);
    } else if (py::isinstance<py::int_>(array) && !py::isinstance<py::bool_>(array)) {
        index = Narrow(array.cast<int64_t>(), "array");
    } else {
        pyerr::RaiseValueError(
            "array: a name such as \"dipole-dipole\" or \"dd\", or a type "
            "index, expected; got " +
            py::repr(array).cast<std::string>());
    }
    // Parsing only settles the index; SelectArrayType stores it and Apply later judges the result.
    settings.SelectArrayType(index);
}

void TPySession::SetArray(const py::object& array) {
    TSurveySettings settings = session_.Settings();
    ReadArray(array, settings);
    Apply(settings);
}

void TPySession::SetChannels(int64_t channels) {
    TSurveySettings settings = session_.Settings();
    settings.channels = Narrow(channels, "channels");
    Apply(settings);
}

py::list TPySession::Spacings() const {
    py::list out;
    const TSurveySettings settings = session_.Settings();
    // Always returns kNbSpacings pairs, unused ones included.
    for (int32_t k = 0; k < kNbSpacings; ++k) {
        const TSpacingSetting& spacing = settings.spacings[static_cast<size_t>(k)];
        py::list levels;
        for (const int32_t level : spacing.levels) levels.append(level);
        // A second or third spacing without a level adds nothing: shown as not used.
        const int32_t multiple = k > 0 && spacing.levels.empty() ? 0 : spacing.multiple;
        out.append(py::make_tuple(multiple, levels));
    }
    return out;
}

void TPySession::ReadSpacings(const py::object& spacings, TSurveySettings& settings) const {
    // str is excluded because it is a sequence too, and would be read as pairs of characters.
    if (py::isinstance<py::str>(spacings) || !py::isinstance<py::sequence>(spacings))
        pyerr::RaiseValueError(
            "spacings: a list of up to three (multiple, levels) pairs "
            "expected, e.g. [(1, range(1, 7)), (2, [1, 2])]");
    const py::sequence list = spacings.cast<py::sequence>();
    if (list.size() < 1 || list.size() > kNbSpacings)
        pyerr::RaiseValueError("spacings: one to three (multiple, levels) pairs expected, got " +
                               std::to_string(list.size()));
    // All slots go back to their defaults first, so giving fewer pairs than before does not leave
    // stale spacings in the unfilled slots.
    settings.spacings = TSurveySettings{}.spacings;
    size_t k = 0;
    for (const py::handle pair : list) {
        // Each pair must be a non-str sequence of length two whose first item is a Python int.
        if (py::isinstance<py::str>(pair) || !py::isinstance<py::sequence>(pair) ||
            py::len(pair) != 2 || !py::isinstance<py::int_>(pair.cast<py::sequence>()[0]))
            pyerr::RaiseValueError("spacings: " + py::repr(pair).cast<std::string>() +
                                   " is not a (multiple, levels) pair");
        const py::sequence p = pair.cast<py::sequence>();
        TSpacingSetting& spacing = settings.spacings[k];
        spacing.multiple = Narrow(p[0].cast<int64_t>(), "spacing multiple");
        spacing.levels = ParseLevels(p[1]);
        // (0, []) or (1, []) after the first: not used.
        if (k > 0 && spacing.multiple <= 1 && spacing.levels.empty()) spacing.multiple = 0;
        ++k;
    }
}

void TPySession::SetSpacings(const py::object& spacings) {
    TSurveySettings settings = session_.Settings();
    ReadSpacings(spacings, settings);
    Apply(settings);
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
    // Each column is copied into its own float64 array; values are passed on as the session gives
    // them, NaN included.
    const TQuadripolePositions p = session_.Positions();
    auto column = [](const std::vector<double>& values) {
        py::array_t<double> out(static_cast<py::ssize_t>(values.size()));
        // Skipped for an empty vector, whose data() may be null.
        if (!values.empty())
            std::memcpy(out.mutable_data(), values.data(), values.size() * sizeof(double));
        return out;
    };
    // k becomes a fourth array only when withK is set.
    if (withK) return py::make_tuple(column(p.x), column(p.y), column(p.depth), column(p.k));
    return py::make_tuple(column(p.x), column(p.y), column(p.depth));
}

// Same copy, change and apply pattern; a refused time leaves the old one in force.
void TPySession::SetInjectionTime(double seconds) {
    TSurveySettings settings = session_.Settings();
    settings.timePerInjection = seconds;
    Apply(settings);
}

void TPySession::SetRest(double seconds) {
    TSurveySettings settings = session_.Settings();
    settings.rest = seconds;
    Apply(settings);
}
