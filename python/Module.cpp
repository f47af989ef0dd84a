// The Python module rovorad: the survey session of the desktop program for Python scripts.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>

#include "PySession.h"
#include "model/Sequence.h"
#include "platform/VersionInfo.h"
#include "session/ArrayCatalog.h"

namespace py = pybind11;

namespace {

// Raw string literal with the delimiter doc, so the text may hold quotes, backslashes and a plain
// )" without ending early; only the sequence )doc" closes it. It becomes rovorad.__doc__ at the
// start of the module body, so help(rovorad) shows it as written, interactive example included.
// The figures in that example (255 quadripoles, 45 injections for 48 electrodes) are plain text
// here: nothing in this file computes or checks them, so a change to the ordering or to the array
// lists leaves them as they are until the example is rerun by hand.
const char* const kModuleDoc =
    R"doc(Design the measurement sequences of multi-electrode resistivity surveys.

A Session holds one survey: the electrodes, the array settings and the list of
quadripoles (A, B: current electrodes; M, N: potential electrodes; 0 stands for
the remote electrode of the pole arrays). It computes the list for an array
type, reorders it so that a multi-channel instrument needs few current
injections, and writes the sequence text file of the desktop program.

Example:
    >>> import rovorad
    >>> s = rovorad.Session()
    >>> s.line(48, spacing=1.0)
    >>> stats = s.compute("dipole-dipole", spacings=[(1, range(1, 7))], channels=8)
    >>> stats["original"]["quadripoles"], stats["optimized"]["injections"]
    (255, 45)
    >>> s.quadripoles[:2]
    array([[1, 2, 3, 4],
           [1, 2, 4, 5]], dtype=int32)
    >>> s.save("line48.txt")

Bad arguments raise ValueError; files that cannot be read or written raise
OSError (FileNotFoundError, PermissionError, ...) whose filename is the file
and whose strerror is the program's message.)doc";

// Passed as the third argument of py::class_ below, so it becomes Session.__doc__ and heads
// help(rovorad.Session). It is only prose: a new Session is built by the default constructor bound
// with py::init<>, so the defaults it lists come from TPySession, and editing one side does not
// update the other. The methods and properties get their own docstrings in the binding chain, so
// this text covers the class as a whole and the order of use it describes: electrodes first, then
// compute(), then reading the results or saving.
const char* const kSessionDoc =
    R"doc(One survey: electrodes, array settings and the computed quadripole list.

A new session has the desktop program's defaults: no electrode, a surface
layout, the dipole-dipole array, the first spacing with level 1 and 10
receiver channels. Set the electrodes with line(), grid(), boreholes(),
set_electrodes() or load(); then compute() and read quadripoles,
geometric_factors() and electrodes, or save() the sequence file.

The settings (borehole, array, spacings, channels) are also attributes; the
list stays as computed until the next compute().)doc";

}  // namespace

// Defines the module's init function, which Python runs once when rovorad is first imported; the
// first argument must equal the base name of the built extension file, or the import cannot find
// the init symbol. m is the new module object. The body runs top to bottom: module attributes,
// array_types, the Session class and last the read factory. read comes after the class so that,
// when pybind11 writes its signature into the docstring at definition time, the return type
// already has its Python name Session rather than the C++ name.
PYBIND11_MODULE(rovorad, m) {
    // Sets the module's __doc__ from the raw string above; help(rovorad) prints it before the
    // functions and classes.
    m.doc() = kModuleDoc;
    // The version is read once, at import, so __version__ stays fixed for the life of the
    // interpreter even if the program's version source were to change.
    const platform::VersionInfo version = platform::ProgramVersion();
    // Each of the three fields goes through std::to_string and the pieces are joined with dots,
    // with no padding or suffix: fields 2, 1 and 0 give "2.1.0".
    m.attr("__version__") = std::to_string(version.major) + "." + std::to_string(version.minor) +
                            "." + std::to_string(version.patch);
    // Exposes the store's capacity, the same constant that MixedLine in the benchmarks fills the
    // list up to. The docstrings of compute(), add_reciprocals() and roll_along() write the number
    // out as 16000 in prose, so a change to kMaxQuadripoles shows up in this attribute but not in
    // those texts.
    m.attr("MAX_QUADRIPOLES") = kMaxQuadripoles;

    // A module-level function rather than a Session method, since the list depends only on the
    // measurement type and not on a session. borehole has a Python default of False, so
    // array_types() lists the surface types. The result is built afresh on every call, so a caller
    // may modify the returned list without touching the catalog.
    m.def(
        "array_types",
        [](bool borehole) {
            // TArrayCatalog::Entry has no binding, so each entry is converted here by hand into a
            // plain (name, alias) tuple; returning the entries themselves would fail at call time
            // with a conversion error.
            py::list out;
            // The entries are appended in the order Types returns them, so a tuple's index in the
            // result equals that entry's position in Types(borehole). The range-for binds the
            // returned container by reference for the loop's whole length, so this holds even when
            // Types returns a temporary.
            for (const TArrayCatalog::Entry& e : TArrayCatalog::Types(borehole))
                out.append(py::make_tuple(e.name, e.alias));
            return out;
        },
        py::arg("borehole") = false,
        R"doc(The array types of the surface (or borehole) measurement type, in the order of
the desktop program's list: the list index is the type index that compute()
also accepts. Either the name or the alias selects the type.

    >>> rovorad.array_types(borehole=True)
    [('dipole-dipole equatorial', 'dde'), ('dipole-dipole diagonal', 'ddd')])doc");

    // Registers TPySession as rovorad.Session with pybind11's default holder, a std::unique_ptr,
    // so Python owns each Session it creates or receives. In every .def the py::arg names must
    // follow the C++ parameter order one for one; a py::none() default arrives as an empty
    // std::optional through the casters of pybind11/stl.h. def_property pairs a getter and a
    // setter; def_property_readonly leaves assignment raising AttributeError. py::kw_only() in
    // design makes all its arguments keyword-only, so design(100) is a TypeError and a budget must
    // be named.
    py::class_<TPySession>(m, "Session", kSessionDoc)
        .def(py::init<>(), "A new survey with the desktop program's defaults.")
        .def("line", &TPySession::Line, py::arg("n"), py::arg("spacing") = 1.0,
             R"doc(Replaces the electrodes by n electrodes numbered 1..n along X at 0, spacing,
2*spacing, ... (Y = Z = 0) and chooses the surface measurement type. The grid
definition is derived from them as the desktop program derives it after Open.
ValueError for n outside 1..1999 or a spacing that is not a number from 0.01
below 1e6, as the command line refuses it.)doc")
        .def("grid", &TPySession::Grid, py::arg("nx"), py::arg("ny"), py::arg("dx") = 1.0,
             py::arg("dy") = 1.0,
             R"doc(Replaces the electrodes by a surface grid of nx by ny electrodes at
X = i*dx, Y = j*dy, numbered along X first, then the next row (surface type).)doc")
        .def("boreholes", &TPySession::Boreholes, py::arg("nb"), py::arg("nz"), py::arg("dx") = 1.0,
             py::arg("dz") = 1.0,
             R"doc(Replaces the electrodes by nb boreholes at X = 0, dx, ... with nz electrodes
each at Z = 0, dz, 2*dz, ..., numbered down the first borehole, then the next,
and chooses the borehole measurement type.)doc")
        .def("set_electrodes", &TPySession::SetElectrodes, py::arg("numbers"), py::arg("xyz"),
             py::arg("borehole") = py::none(), py::arg("position_tolerance") = py::none(),
             R"doc(Replaces the electrodes. numbers: integer array of shape (n,), each 1..1999 and
used once; xyz: real array of shape (n, 3), one row X, Y, Z per electrode (a
surface layout uses X and Y with Z the elevation, a borehole layout X and the
depth Z), kept in double precision. borehole, when given, sets the measurement
type first. Measured positions may stand off a regular grid: the grid they were
laid out on is fitted (a line in any direction, a grid along its two axes,
boreholes by horizontal distance and depth) and each electrode placed on its
nearest node, so the sequences are the nominal layout's, while k, positions
and files use the measured positions (see layout). position_tolerance (percent
of the spacing, default 30) sets how far an electrode may stand from its node
first. ValueError for bad shapes, numbers or coordinates, two electrodes
nearest to one node, or an electrode beyond the tolerance.)doc")
        .def("load", &TPySession::Load, py::arg("path"),
             py::arg("position_tolerance") = py::none(),
             R"doc(Reads the electrodes of a sequence text file (its electrode section, as the
desktop program's Open reads it; point decimals) and returns how many were
read, placing them on their grid as set_electrodes() does (the measurement
type becomes the one the electrodes suggest). The quadripole list is kept
until the next compute(). OSError with the file name when the file is
missing, unreadable, not a sequence file, lists an electrode twice or outside
1..1999, or does not fit a grid; the electrodes are then unchanged.)doc")
        .def_property("position_tolerance", &TPySession::PositionTolerance,
                      &TPySession::SetPositionTolerance,
                      "How far an electrode may stand from its node when a layout is placed, in "
                      "percent of the spacing: above 0, up to 50 (default 30).")
        .def_property_readonly("layout", &TPySession::Layout,
                               "What the last placement of a layout found: fitted (the layout "
                               "stood off its grid), max_deviation (m), max_deviation_fraction "
                               "(of the spacing) and the electrode concerned.")
        .def("compute", &TPySession::Compute, py::arg("array") = py::none(),
             py::arg("spacings") = py::none(), py::arg("channels") = py::none(),
             py::arg("borehole") = py::none(), py::arg("optimize") = true,
             py::arg("append") = false, py::arg("reciprocals") = false,
             py::arg("max_k") = py::none(), py::arg("injection_time") = py::none(),
             py::arg("rest") = py::none(),
             R"doc(Computes the quadripole list and, with optimize, reorders it for the channel
count; arguments left as None keep the session's settings.

array     a name of the desktop program's list or its alias ("dipole-dipole",
          "dd", "Wenner", "w", ...; see array_types()) or a type index
spacings  up to three (multiple, levels) pairs: multiple 1 for the first,
          2..12 for the second and third (only where the array type offers
          them); levels 1..64 as an iterable (range(1, 7)) or a text "1-6,8".
          Spacings not given become unused.
channels  receiver channels, 1..10
borehole  the borehole measurement type (array names then refer to its list)
injection_time  seconds one current injection takes in the field (see
          injection_time below), for the estimated durations
rest      seconds an electrode rests after carrying current (see rest below)

Returns the statistics:
    {"electrodes": n,
     "original":  {"quadripoles": q, "injections": i, "channels_used": c,
                   "duration_s": i * injection_time},
     "optimized": {"quadripoles": q, "injections": i, "channels_used": c,
                   "duration_s": ...},
     "gain": original injections / optimized injections (None when 0),
     "full": True when the list stopped at 16000 quadripoles}
Without optimize, "optimized" repeats "original". ValueError for a bad
argument; the settings are then left as they were.

append       add the computed group to the list on hand (mixed arrays),
             dropping measurements already listed, up to 16000
reciprocals  then add the reciprocal (M, N, A, B) of every quadripole
max_k        drop quadripoles whose |k| (export_factors()) exceeds it
With any of these the dict also holds "appended", "duplicates",
"dropped_max_k", "reciprocals_added", "reciprocals_skipped", "bridges",
"left_out" and "scheduled"; an appended list, or one that gained
reciprocals, is scheduled (see schedule()) instead of optimized.
With a rest (the argument, or the attribute above 0) the dict also holds
"rest": {"asked_s", "shortest_s" (None when no electrode measures after
carrying current), "short_measurements"}.)doc")
        .def("roll_along", &TPySession::RollAlong, py::arg("spread"), py::arg("step"),
             py::arg("stations") = py::none(), py::arg("length") = py::none(),
             py::arg("path") = py::none(), py::arg("whole_line") = py::none(),
             py::arg("format") = "native", py::arg("reciprocals") = false,
             py::arg("max_k") = py::none(), py::arg("remote") = py::none(),
             py::arg("remote_potential") = py::none(),
             R"doc(Plans a roll-along line: the session's electrodes are the spread (1..spread in
order along X at equal gaps), moved by step positions between stations, for
the given number of stations or a line of length positions (one of them).
The spread's list is computed with the session's array settings (as
compute() with optimize=False, reciprocals and max_k as there); the first
station measures it whole, every later station only the quadripoles that use
one of the step new positions, numbered 1..spread. Both lists are scheduled
for the channel count without bridges; over the stations the line holds each
measurement of the spread at every station once. The session's list becomes
the first station's.

path        writes the first station's file there and the following
            stations' beside it with "-next" before the suffix
whole_line  writes the whole line in global numbers 1..length there
format      of the files: native, pygimli, r2, r3t, csv or ohmpi
remote, remote_potential
            (x, z) places of the current and the potential remote electrode
            for r2 and r3t files, as export() takes them

Returns {"spread", "step", "stations", "length",
         "first", "following", "total": {"quadripoles", "injections",
                                        "channels_used", "duration_s"},
         "per_station": [{"station", "first_position", ...figures}],
         "first_quadripoles", "following_quadripoles" (local numbers),
         "line_quadripoles" (global numbers): int32 arrays of shape (n, 4),
         "full", "files"}
ValueError for a refused plan or layout ("Roll-along error: ..."); OSError
for a file that cannot be written.)doc")
        .def("statistics", &TPySession::Statistics,
             R"doc({"quadripoles", "injections", "channels_used", "duration_s"} of the list as it
stands, the injections counted with the session's channel count and the
duration with its injection_time.)doc")
        .def("positions", &TPySession::Positions, py::arg("k") = false,
             R"doc(Where each quadripole of the list sits: a tuple (x, y, depth) of float64 arrays
of shape (n,), in list order; with k=True a fourth array, the geometric factor
k in double precision from the layout's formula (NaN where it has none).

Surface layouts: x, y the midpoint between the centre of the current
electrodes present and the centre of the potential electrodes present (0, the
remote electrode, is absent); depth the median depth of investigation of
Edwards (1977) for the actual electrode positions, NaN where it is undefined
(the array's total sensitivity is 0, e.g. M on N). Borehole layouts: the mean
X, Y and Z of the electrodes present, depth being the mean Z. The same figures
as `rovorad positions FILE --csv`.)doc")
        .def_property_readonly(
            "quadripoles", &TPySession::Quadripoles,
            R"doc(The list: a new numpy int32 array of shape (n, 4), columns A, B, M, N in
measurement order; 0 stands for the remote electrode.)doc")
        .def_property_readonly(
            "electrodes", &TPySession::Electrodes,
            R"doc(The electrodes as the sequence file lists them: a tuple (numbers, xyz) of a
numpy int32 array (n,) in increasing number and a float64 array (n, 3) of
X, Y, Z.)doc")
        .def("geometric_factors", &TPySession::GeometricFactors,
             R"doc(The geometric factor of every quadripole as the desktop program's sequence view
and the exports give it, float64 of shape (n,), from the measured positions in
double precision: 2*pi / (1/AM - 1/AN - 1/BM + 1/BN) on a flat half-space for
a surface layout (elevation left out), the buried half-space with image
sources for a borehole layout; a term with an absent electrode left out; NaN
where a quadripole has no finite factor.)doc")
        .def("bridges", &TPySession::Bridges,
             R"doc(Which quadripoles of the list the ordering for the channels added to join two
dipoles of one injection (the optimization of compute, the schedule of a mixed
list or a design), rather than the settings or the list asked for: a bool
array of shape (n,), in list order. A list read from a file has none. The
desktop plot colours them apart instead of counting them as levels.)doc")
        .def("save", &TPySession::Save, py::arg("path"), py::arg("separator") = ",",
             py::arg("electrodes") = true, py::arg("quadripoles") = true,
             R"doc(Writes the sequence text file byte for byte as the desktop program's Save as
does: CR LF lines, the electrode section "#,X,Y,Z" with two-decimal
coordinates (point decimals) and the quadripole section "#,A,B,M,N".
separator: "," " " "\t" (or "comma", "space", "tab"). An existing file is
replaced only once the new one is fully written. OSError with the file name
when it cannot be written; ValueError for another separator.)doc")
        .def_property("injection_time", &TPySession::InjectionTime, &TPySession::SetInjectionTime,
                      "Seconds one current injection takes in the field: the on-time of one "
                      "injection times the stacks, plus the instrument's switching overhead. "
                      "Default 2.0; above 0 and up to 3600 (ValueError otherwise). The "
                      "statistics' duration_s is injections times this time.")
        .def_property("rest", &TPySession::Rest, &TPySession::SetRest,
                      "Seconds an electrode rests after carrying current before it measures "
                      "potential (a polarised electrode spoils the potential read on it). "
                      "compute() with optimize and schedule() end by reordering whole injection "
                      "groups for it, keeping the measurements and the injection count; where "
                      "it cannot be kept everywhere the shortest rest is made as long as the "
                      "search finds. Time is injections times injection_time. Default 0 (no "
                      "rest); from 0 up to 3600 (ValueError otherwise).")
        .def_property("borehole", &TPySession::Borehole, &TPySession::SetBorehole,
                      "The measurement type: False for a surface layout (X, Y), True for a "
                      "borehole layout (X, Z).")
        .def_property("array", &TPySession::ArrayName, &TPySession::SetArray,
                      "The array type, by the name of the desktop program's list; set it by "
                      "name, alias or index.")
        .def_property("channels", &TPySession::Channels, &TPySession::SetChannels,
                      "Receiver channels of the instrument, 1..10; the statistics count the "
                      "injections with it.")
        .def_property("spacings", &TPySession::Spacings, &TPySession::SetSpacings,
                      "The three spacings as (multiple, [levels]) pairs; an unused second or "
                      "third spacing reads (0, []). Set it as compute()'s spacings argument.")
        .def_property_readonly("grid_definition", &TPySession::Definition,
                               "The grid of nodes derived from the electrodes: spacing_x, "
                               "offset_x, size_x, spacing_yz, offset_yz, size_yz, borehole.")
        .def("__repr__", &TPySession::Repr)
        .def("export", &TPySession::Export, py::arg("path"), py::arg("format") = "native",
             py::arg("remote") = py::none(), py::arg("separator") = ",",
             py::arg("remote_potential") = py::none(),
             R"doc(Writes the electrodes and quadripoles for another program; returns the number
the current remote electrode got when it was written as one, else None; when a
potential remote was written too (pole-pole), the pair (current, potential).

format  "native"  the sequence text file, as save() writes it (separator)
        "pygimli" pyGIMLi/BERT unified data format: positions, then
                  "# a b m n k" rows, indices 1-based, 0 for the remote
        "r2"      R2 protocol.dat "j a b m n"; "r3t" the 3-D form with a
                  string number before each electrode
        "csv"     "a,b,m,n" rows, with the electrodes "n,x,y,z" in
                  <stem>.csv.electrodes.csv beside it (r2 and r3t get
                  <stem>.r2.electrodes.csv, <stem>.r3t.electrodes.csv, r3t
                  with its "line,number" columns); the last name of its
                  header, "rovorad pair ...", ties it to the main file
        "ohmpi"   OhmPi's sequence file: "A B M N" per line, one space
                  apart, numbers from 1, no header (numpy.loadtxt with
                  delimiter=" " reads it); no remote electrode, so a pole
                  quadripole raises ValueError
Electrodes are renumbered 1..n in the order of their numbers where the
format needs consecutive indices. Positions are the measured ones in full
precision; pygimli and the electrode files give elevations (z up, a
borehole's depths negative). k is computed in double precision (see
export_factors()). r2 and r3t have no remote electrode: a quadripole with the
current remote raises ValueError unless remote=(x, z) places it as an extra
electrode, and one with the potential remote (pole-pole) unless
remote_potential=(x, z) places that one.
Both files are replaced together, only once fully written; OSError (with the
system's errno, e.g. ENOSPC) for a file that cannot be written, ValueError for a
path holding a NUL. Paths are taken as open() takes them (str, bytes,
os.PathLike).)doc")
        .def("read", &TPySession::Read, py::arg("path"), py::arg("format") = py::none(),
             py::arg("position_tolerance") = py::none(),
             R"doc(Replaces electrodes and quadripoles by those of a file in any format export()
writes (format None: detected from the content). For csv, r2 and r3t the
positions come from the format's companion (see export()) when it exists, or
from <stem>.electrodes.csv, the name of earlier versions; otherwise the
quadripoles must name electrodes the session has, and a session without
electrodes raises OSError naming the missing electrode file. OSError naming the file
and line for a bad row, an electrode without position, a quadripole that
repeats an electrode, an r2 count that differs from its rows, or a companion
whose mark says it belongs to another version of the file; nothing changes
then.)doc")
        .def("schedule", &TPySession::Schedule, py::arg("channels") = py::none(),
             py::arg("rest") = py::none(),
             R"doc(Reorders the list on hand for a multi-channel instrument: grouped by current
pair in order of first appearance, potential dipoles chained (reversed where
that chains), bridging measurements added where they cost no injection.
Never loses or changes a measurement and never needs more injections than
before. channels (1..10) becomes the session's channel count. Returns the
statistics as compute() does, plus "bridges", the measurements added. rest
(seconds, see the attribute) becomes the session's rest first; with a rest
the dict holds "rest" as compute() gives it.)doc")
        .def("add_reciprocals", &TPySession::AddReciprocals,
             R"doc(Appends the reciprocal (M, N, A, B) of every quadripole not yet listed, up to
16000. Pole quadripoles have none in the same wiring and are skipped.
Returns {"added", "skipped", "left_out"}. Call schedule() afterwards.)doc")
        .def("drop_large_k", &TPySession::DropLargeK, py::arg("kmax"),
             R"doc(Removes the quadripoles whose |k| exceeds kmax (and those without a finite k),
keeping the order of the others; returns how many were removed. ValueError
for a kmax that is not a positive number.)doc")
        .def("export_factors", &TPySession::ExportFactors,
             R"doc(The geometric factor of every quadripole as the exports write it, float64 (n,):
k = 2*pi / (1/AM - 1/AN - 1/BM + 1/BN) for a surface layout, and for a
borehole layout the half-space with image sources mirrored in Z = 0,
k = 4*pi / (1/AM + 1/AM' - 1/AN - 1/AN' - 1/BM - 1/BM' + 1/BN + 1/BN').
Positive for a normal array; NaN where no finite factor exists.)doc")
        .def_property_readonly("list_origin", &TPySession::ListOrigin,
                               "Where the list comes from: \"computed\", \"imported\", "
                               "\"appended\" or \"designed\".")
        .def("design", &TPySession::Design, py::kw_only(), py::arg("injections") = py::none(),
             py::arg("minutes") = py::none(), py::arg("quadripoles") = py::none(),
             py::arg("channels") = py::none(), py::arg("max_k") = py::none(),
             py::arg("non_straddling") = false, py::arg("rest") = py::none(),
             py::arg("progress") = py::none(),
             R"doc(Designs the most informative list for the electrodes within one budget:
injections (for the channel count), minutes in the field (at injection_time
seconds per injection) or quadripoles. Quadripoles are chosen one by one for
what they add to the resolution of a homogeneous half-space (greedy
Compare-R); with a budget of injections each current pair gets a chain of up
to `channels` potential dipoles. The list is scheduled for the channels and
left in the session (list_origin "designed"); channels becomes the channel
count. max_k leaves out quadripoles above that |k|; non_straddling those whose
dipoles interleave along a line. rest (seconds, as the attribute) builds the
injections in field order and reads potential only on rested electrodes.
progress(fraction) is called as it goes; returning False stops the design and
returns None, changing nothing.
Returns {"electrodes", "comprehensive", "candidates", "budget",
"quadripoles", "injections", "channels_used", "duration_s", "bridges",
"resolution" (the mean relative resolution), "seconds"}, and "rest" as
compute() has it when a rest is set. ValueError for a
refused budget, channel count or layout (fewer than 4 electrodes).)doc")
        .def("resolution", &TPySession::Resolution,
             R"doc(The last design's cells: (centres, sizes, values), centres and sizes float64
(n, 3) as X, Y, depth (a section's cells are infinite across it: size Y 0),
values the relative resolution R_jj(design) / R_jj(comprehensive) (n,).
Empty arrays before a design or after the electrodes changed.)doc");

    // A module-level factory beside Session.read: it takes the same three arguments in the same
    // order and forwards them unchanged. path is taken as a generic py::object, not a std::string,
    // so str, bytes and os.PathLike values all reach TPySession::Read as they are and the
    // conversion is decided there; format and position_tolerance use std::optional so that a
    // Python None, their default, arrives as an empty value.
    m.def(
        "read",
        [](const py::object& path, const std::optional<std::string>& format,
           std::optional<double> positionTolerance) {
            // A fresh session with the default constructor's settings, built before anything is
            // read so that the file's contents go into an object no other code holds yet.
            auto session = std::make_unique<TPySession>();
            // If Read throws, the exception leaves the lambda before the return, the unique_ptr
            // destroys the half-filled session, and the caller gets the exception as pybind11
            // translates it, with no Session object.
            session->Read(path, format, positionTolerance);
            // Returning the unique_ptr moves ownership into the new Python object, matching the
            // class's unique_ptr holder, so no copy of TPySession is made and Python frees it when
            // its last reference goes.
            return session;
        },
        py::arg("path"), py::arg("format") = py::none(), py::arg("position_tolerance") = py::none(),
        R"doc(A new Session holding the electrodes and quadripoles of a file in any format
Session.export() writes (detected from the content unless format is given).

    >>> s = rovorad.read("scheme.shm")
    >>> s.schedule(8)["optimized"]["injections"])doc");
}
