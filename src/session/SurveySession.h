#pragma once
// One survey being designed: the electrode layout, the node grid the user numbers, the array
// settings and the computed quadripole list, with every operation a user performs on them. The
// desktop window, the command line and the Python module are faces over this class: each asks in
// its own way and shows the results and status values in its own way; the session itself never
// shows anything, beeps or touches a cursor.
//
// Worked example (a 24-electrode dipole-dipole line, levels 1 to 6, 4 channels):
//   TSurveySession session;
//   session.SetLine(24, 1.0);                       // electrodes 1..24 at X = 0..23
//   session.SetArrayType("dd");                     // or the window's caption "dipole-dipole"
//   session.SetSpacing(0, 1, {1, 2, 3, 4, 5, 6});   // first spacing, levels 1 to 6
//   session.SetChannels(4);
//   const TComputeResult result = session.Compute();  // original and optimized statistics
//   const TFileStatus saved = session.Save("line.txt", 3, ',', '.');
//   if (!saved.ok) std::cerr << saved.Text() << '\n';
//
// The window's road goes through the node grid instead: DefineGrid (step 2), then PlaceText /
// CheckCell / NumberRun / ClearRange / MoveRow / MoveColumn on Grid() (step 3), then Collect,
// which makes the electrode table exactly what the cells show.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/RestOrder.h"
#include "design/SurveyDesigner.h"
#include "io/FileStatus.h"
#include "io/InteropFormat.h"
#include "io/SurveyExport.h"
#include "model/Sequence.h"
#include "model/Survey.h"
#include "rollalong/RollAlong.h"
#include "session/GridDefinition.h"
#include "session/NodeGrid.h"
#include "session/SessionStatus.h"
#include "session/SurveySettings.h"

// The figures of one quadripole list, as the statistics dialog shows them.
struct TListStatistics {
    int32_t quadripoles = 0;
    int32_t injections = 0;
    int32_t channelsUsed = 0;
    // Estimated time in the field: injections x the session's time per injection, in seconds.
    double durationSeconds = 0.0;
};

// Where each quadripole of the list sits, one entry per quadripole in list order.
// Surface layouts: x, y the midpoint between the centre of the current electrodes present and the
// centre of the potential electrodes present; depth the median depth of investigation, NaN where
// it is undefined (the array's total sensitivity is 0). Borehole layouts: x, y, depth the mean
// X, Y and Z of the electrodes present. k is the geometric factor in double precision (the
// layout's formula), NaN where the quadripole has no finite factor.
// Example: Wenner A, M, N, B at X = 0, 2, 4, 6: x 3, y 0, depth 1.038 (0.519 a), k 12.566.
struct TQuadripolePositions {
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> depth;
    std::vector<double> k;
};

// What placing a measured layout on its node grid found (Open, SetElectrodes, Import).
// Example: a 12-electrode line 1 m apart with electrode 4 at X = 3.05 gives {fitted true,
// maxDeviation 0.05, maxRelativeDeviation 0.05, worst 4}; Text() says "Largest deviation from
// the nominal node: 0.05 m (5 % of the spacing), electrode 4".
struct TLayoutReport {
    // The layout stood off the grid its electrodes suggest and a regular grid was fitted.
    bool fitted = false;
    double maxDeviation = 0.0;          // in the layout's unit
    double maxRelativeDeviation = 0.0;  // a fraction of the spacing
    int32_t worst = 0;                  // the electrode farthest from its node; 0: none
    std::string Text() const;
};

// What Compute gives back.
struct TComputeResult {
    TListStatistics original;   // the list as the generator made it
    TListStatistics optimized;  // after the multi-channel optimization (= original without it)
    // original.injections / optimized.injections, as the statistics dialog shows it; 0 when the
    // optimized list needs no injection.
    double gain = 0.0;
    // The computation stopped at the store's 16000 quadripoles.
    bool full = false;
    // The electrode rest of the list on hand after the ordering step: the rest asked, the
    // shortest reached and the measurements that fall short (see TRestOrder).
    TRestFigures rest;
    // Registered electrodes that no quadripole of the original list uses, in increasing order.
    std::vector<int32_t> unmeasured;
    // When full, one sentence for a line of its own, e.g. "The list is full: 16000 quadripoles;
    // electrodes after 1612 are not measured"; empty otherwise.
    std::string FullReport() const;
    // When the list came out empty, why (ExplainEmptyList: the spacing or levels that do not fit
    // the layout, and the smallest layout that would give some); empty otherwise.
    std::string emptyReport;
};

// Where the quadripole list on hand comes from. A computed list goes through the multi-channel
// optimization; an imported or appended one (or one that gained reciprocals) is scheduled.
enum class TListOrigin { kComputed, kImported, kAppended, kDesigned };

struct TListCounts {
    int32_t appended = 0;            // quadripoles of the group that joined the list
    int32_t duplicates = 0;          // of the group, already listed
    int32_t droppedByK = 0;          // |k| above the limit, or no finite k
    int32_t reciprocalsAdded = 0;    //
    int32_t reciprocalsSkipped = 0;  // pole quadripoles: no reciprocal in the same wiring
    int32_t bridges = 0;             // bridging quadripoles the schedule added
    int32_t leftOut = 0;             // left out at the 16000 capacity
    bool scheduled = false;          // the list was scheduled, not optimized
};

// Example: a 48-electrode line holding a dipole-dipole list; ComputeList({append = true}) with
// Wenner settings gives counts {appended 345, duplicates 0, scheduled true} and the statistics of
// the combined list before and after the schedule.
struct TListResult {
    TComputeResult statistics;  // original: the list before its optimization step
    TListCounts counts;
};

// What Design gives back.
struct TSurveyDesignResult {
    // Failure: the budget, the channel count or the layout is refused (nothing changes); the
    // message says why. cancelled: the progress callback asked to stop (nothing changes).
    TSessionStatus status;
    bool cancelled = false;
    TListStatistics statistics;   // of the scheduled list, for the channel count
    int32_t electrodes = 0;
    int64_t comprehensive = 0;    // n(n-1)(n-2)(n-3)/8 quadripoles
    int64_t candidates = 0;       // of those, the ones that passed the filters
    int32_t budget = 0;           // in injections, or in quadripoles for such a budget
    int32_t bridges = 0;          // added by the schedule
    double figure = 0.0;          // mean relative resolution, see TResolutionModel
    double seconds = 0.0;         // the design's computing time
    TRestFigures rest;            // the electrode rest of the list after its ordering
};

// The relative resolution R_jj(design) / R_jj(comprehensive) of every cell of the last design,
// with the cells' centres and sizes in the layout's coordinates (X, Y and the depth). A
// section's cells are infinite across it: sizeY is 0 there.
struct TResolutionImage {
    bool threeD = false;
    std::vector<double> x, y, depth;
    std::vector<double> sizeX, sizeY, sizeDepth;
    std::vector<double> value;
};

// What RollAlong is asked: the spread S (the session's electrodes 1..S), the move R between
// stations, and either the number of stations or the line's length in electrode positions (the
// settings' roll-along field; `active` does not matter here).
using TRollAlongRequest = TRollAlongSetting;

// One station of a roll-along line and what it measures.
struct TStationSummary {
    int32_t station = 0;         // 1..K
    int32_t firstPosition = 0;   // the line position of the spread's electrode 1
    TListStatistics statistics;  // the first list at station 1, the following list after
};

// What RollAlong gives back. Lists in local numbers 1..S are scheduled for the channels.
//
// Example: a 48-electrode dipole-dipole spread, levels 1 to 6, moved by 12 over 5 stations (a
// line of 96): first holds the whole spread list, following the quadripoles touching positions
// 37..48; total.quadripoles = first.quadripoles + 4 x following.quadripoles.
struct TRollAlongResult {
    TRollAlongPlan plan;
    std::vector<Quadripole> first;      // station 1: the spread's list whole
    std::vector<Quadripole> following;  // every later station: what uses the new positions
    std::vector<TStationSummary> stations;
    TListStatistics total;  // sums over the stations
    // The whole line in global numbers: electrodes 1..L at their positions along the line, the
    // stations' quadripoles one after the other.
    TSurvey line;
    // The spread's list reached the store's 16000 quadripoles.
    bool full = false;
};

// The outcome of the cell check (what the window runs as the editor moves to another cell).
struct TCellCheck {
    enum Outcome {
        kKept,       // the cell shows a usable electrode number, or is empty
        kRefused,    // the cell held no electrode number 1..1999: it shows its previous text
        kDuplicate,  // another cell shows the same number: the cell now shows `replacement`
    };
    Outcome outcome = kKept;
    int32_t number = 0;       // the number the cell held (0 when it held no whole number)
    int32_t replacement = 0;  // kDuplicate: the next free number written into the cell
    TSessionStatus status;    // the message to show for kRefused and kDuplicate
};

class TSurveySession;

// Everything a user changes in a survey, as it stood at one moment: the electrode table with
// its measured positions, the grid definition and the node grid's cells, every setting, the
// quadripole list with its origin and whether it still matched what it was computed from, the
// roll-along and design results that belonged to it. The session restores it whole (undo and
// redo). Cheap to copy: copies share one frozen state.
//
// Example: const TSurveySnapshot before = session.Snapshot();
//          session.ClearElectrodes();
//          session.Restore(before);   // the electrodes, the cells and the list as they were
class TSurveySnapshot {
  public:
    // No state: Restore ignores it.
    TSurveySnapshot();
    bool Empty() const { return state_ == nullptr; }
    // Whether both hold the same survey (electrodes, cells, grid, settings, list and its
    // state); two empty snapshots are the same.
    bool SameSurvey(const TSurveySnapshot& other) const;
    // Whether both hold the same work to save: the registered electrodes with their measured
    // positions, the numbers the cells show and the list. Settings, the grid definition of an
    // empty grid and the list's stale state are no such work.
    bool SameWork(const TSurveySnapshot& other) const;

  private:
    friend class TSurveySession;
    struct State;
    std::shared_ptr<const State> state_;
};

class TSurveySession {
  public:
    // A new survey: the sequence object's defaults, an empty electrode table, a surface layout,
    // a 1 x 1 node grid.
    TSurveySession();
    ~TSurveySession();
    TSurveySession(const TSurveySession&) = delete;
    TSurveySession& operator=(const TSurveySession&) = delete;

    // The sequence object (electrode table, array settings, quadripole list), read-only: every
    // change goes through the operations below. Never replaced while the session lives, so a
    // face may keep a reference to it.
    const TSequence& Sequence() const { return *sequence_; }

    // ---- Settings ----

    // Every setting in force as one value (levels in increasing order).
    TSurveySettings Settings() const;
    // Takes the whole value when its Check() is empty, otherwise nothing (the status message is
    // Check()'s sentence). The list on hand is kept; ListIsStale() tells whether it still
    // matches. Changing only the time per injection changes only the durations.
    TSessionStatus Apply(const TSurveySettings& settings);

    // ---- Measurement type and grid definition ----

    bool Borehole() const { return borehole_; }
    // The measurement type (Settings().SelectMeasurementType, applied).
    void SetBorehole(bool borehole);

    // The grid definition derived from the registered electrodes (smallest distance, origin and
    // node count along each axis), as the window fills step 2 after step 1. Stored in the table.
    // A layout fitted to its grid (see SetElectrodes) keeps the fitted grid until the table
    // changes.
    TGridDefinition DeriveGrid();
    // Validates the definition (see TGridDefinition::Check) and, when it is usable, stores it in
    // the electrode table and rebuilds the node grid. Every electrode standing on a node of the
    // definition in force stays on a node with its number. When the new grid has a node under
    // every one of them (a grid extended at either end, a finer spacing that keeps their
    // nodes), they stay where they stand, their numbers in the cells of those nodes. Otherwise
    // every number keeps its cell (column and row) and takes the coordinates of the new node
    // there, the table following. A smaller grid unregisters the electrodes whose cells it no
    // longer holds (ElectrodesOutside tells how many first). A change of the measurement type
    // instead fills each cell with the electrode found at its node. Failure: the message names
    // the field, nothing changes.
    // Example: 48 electrodes numbered at 2 m; spacing 3 keeps all 48, 3 m apart, and spacing 2
    // again brings them back to their first positions; size 40 instead unregisters 41..48;
    // origin -4 with size 50 keeps them at 0..94 in cells 3..50.
    TSessionStatus DefineGrid(const TGridDefinition& definition);
    // How many electrodes DefineGrid(definition) would unregister because the smaller grid no
    // longer holds their cells; 0 when it is not smaller or the definition is refused.
    int32_t ElectrodesOutside(const TGridDefinition& definition) const;
    // The definition in force.
    TGridDefinition Definition() const;

    // ---- Node grid ----

    TNodeGrid& Grid() { return grid_; }
    const TNodeGrid& Grid() const { return grid_; }
    // The lowest number from `from` (at least 1) to 1999 that no cell shows; `from` itself when
    // every one is shown.
    int32_t NextFree(int32_t from) const;
    // The cell check of the node grid editor, run on the cell last edited when the editor moves
    // on: a trimmed number 1..1999 is written back plainly and kept, unless another cell shows it
    // too (kDuplicate: the cell gets NextFree(n), "Node < n > already defined !!!"); a blank
    // cell is emptied and kept. Anything else is refused with a message saying why ("Node <
    // 2001 > refused: electrode numbers go from 1 to 1999", "\"3.5\" refused: electrode numbers
    // go from 1 to 1999, in whole numbers") and the cell shows `previous`, the text it held
    // before the edit, again (empty when that is no usable number or another cell shows it now).
    TCellCheck CheckCell(int32_t col, int32_t row, const std::string& previous = {});
    // The grid function over the rectangle [left..right] x [top..bottom] (the window's mouse
    // drag): starting from the cell (startCol, startRow) it writes s + step, s + 2 step, ...
    // along X (alongX) or along the second axis; s is the start cell's number, or when the start
    // cell is empty its outer neighbour's along the run (0 without one). The run goes away from
    // the start cell's edge of the rectangle. Nothing is written when a number of the run would
    // leave 1..1999 ("Node already defined !!!", detail: the range); the run stops at the first
    // number another cell already shows ("Node already defined !!!"). Returns the status and
    // leaves written cells in place.
    TSessionStatus NumberRun(int32_t left, int32_t top, int32_t right, int32_t bottom,
                             int32_t startCol, int32_t startRow, bool alongX, int32_t step);
    // The grid function over every line of the rectangle: the run of NumberRun on the start
    // cell's line, then each following line (rows when alongX, else columns), going away from
    // the start's line, every line in the same direction as the first and its numbers going on
    // from the line before. Nothing is written when a number would leave 1..1999; the numbering
    // stops at the first number another cell already shows, as NumberRun does.
    // Example: a 2 x 16 rectangle numbered by column from its top-left cell with step 1 gives
    // 1..16 down the first column, then 17..32 down the second.
    TSessionStatus NumberRange(int32_t left, int32_t top, int32_t right, int32_t bottom,
                               int32_t startCol, int32_t startRow, bool alongX, int32_t step);
    // The number the node grid's editor suggests for an empty cell after the number `after`:
    // the lowest one above it that no cell shows, else the lowest from 1; nothing when all
    // 1..1999 are shown (the grid is full).
    std::optional<int32_t> SuggestNumber(int32_t after) const;
    // Empties the rectangle's cells.
    void ClearRange(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Collects the grid into the electrode table: every slot 1..2000 is unregistered, then each
    // cell showing 1..1999 registers that number at its node. Refused, the table unchanged, while
    // two cells show the same number ("Node < n > already defined !!!").
    TSessionStatus Collect();
    // Unregisters every electrode and empties the grid's cells (the window's Clear).
    void ClearElectrodes();

    // ---- Electrodes set directly (command line, Python) ----

    // Replaces the electrode table by the given electrodes (equal lengths; numbers 1..1999, each
    // once; finite coordinates within 1e8), places them on their node grid and fills the node
    // grid. Y is used by surface layouts, Z by borehole layouts (the depth); both are stored.
    //
    // The electrodes may stand off a regular grid (measured positions, UTM coordinates, a line
    // at any bearing): the grid they were laid out on is fitted (TLayoutFitter) and each
    // electrode placed on its nearest node, so that the generators make the nominal layout's
    // sequence, while the measured positions, in double precision with the elevation, serve the
    // geometric factors, the positions and every file. Refused ("Electrode layout error", detail
    // naming the electrodes) when two electrodes are nearest to one node or one stands farther
    // from its node than Settings().positionTolerance percent of the spacing. LayoutReport()
    // tells the largest deviation.
    TSessionStatus SetElectrodes(const std::vector<int32_t>& numbers, const std::vector<double>& x,
                                 const std::vector<double>& y, const std::vector<double>& z);
    // What the last placement of a layout found.
    const TLayoutReport& LayoutReport() const { return layoutReport_; }
    // The steps of the layouts below: from kSmallestStep (the sequence file keeps two decimals,
    // so closer electrodes would be written on one spot) below kLargestStep. Empty when `step`
    // fits, else what is wrong ("the spacing 1e-09 is below 0.01"); `name` names the step.
    static constexpr double kSmallestStep = 0.01;
    static constexpr double kLargestStep = 1e6;
    static std::string CheckStep(double step, const std::string& name);
    // n electrodes 1..n at X = 0, dx, 2 dx, ... (surface). Every layout refuses a step
    // CheckStep refuses, before anything changes.
    TSessionStatus SetLine(int32_t n, double dx);
    // A surface grid of nx by ny electrodes at X = i dx, Y = j dy, numbered along X first.
    TSessionStatus SetSurfaceGrid(int32_t nx, int32_t ny, double dx, double dy);
    // nb boreholes at X = 0, dx, ... with nz electrodes each at Z = 0, dz, ..., numbered down
    // the first borehole, then the next (borehole measurement type).
    TSessionStatus SetBoreholes(int32_t nb, int32_t nz, double dx, double dz);
    // Number of registered electrodes.
    int32_t ElectrodeCount() const;

    // ---- Array settings one at a time (each builds a settings value and applies it) ----

    // The type index of the measurement type's list (surface 0..8, borehole 0..1); a type
    // without the second and third spacing leaves them unused.
    TSessionStatus SetArrayType(int32_t index);
    // A caption of the window's list or a command-line alias (see TArrayCatalog); an unknown name
    // fails with the list of valid ones.
    TSessionStatus SetArrayType(std::string_view name);
    int32_t ArrayType() const;
    // Spacing k (0..2): multiple 1 for the first, 0 or 1 (unused, levels dropped) or 2..12 for
    // the second and third; levels are 1..64.
    TSessionStatus SetSpacing(int32_t k, int32_t multiple, const std::vector<int32_t>& levels);
    // 1..10 receiver channels.
    TSessionStatus SetChannels(int32_t channels);

    // ---- Compute ----

    // Computes the list for the measurement type and array settings, then (when optimize is
    // true) reorders it for the channel count. The list stays until the next Compute.
    TComputeResult Compute(bool optimize = true);
    // Statistics of the list as it stands (injections counted with the channel count in force).
    TListStatistics Statistics();
    // ---- Positions and survey duration ----

    // The plotting position, depth and geometric factor of every quadripole of the list on hand.
    TQuadripolePositions Positions() const;
    // Seconds one current injection takes in the field: the on-time times the stacks, plus the
    // instrument's switching overhead. Default 2.0; Compute and Statistics multiply it by the
    // injection count.
    double TimePerInjection() const { return timePerInjection_; }
    // Accepts a finite time above 0 and up to one hour; otherwise fails and keeps the old one.
    TSessionStatus SetTimePerInjection(double seconds);
    static constexpr double kDefaultTimePerInjection = ::kDefaultTimePerInjection;
    static constexpr double kLongestInjection = ::kLongestInjection;

    // ---- Electrode rest ----

    // Seconds an electrode rests after carrying current before it may measure potential: every
    // road that orders a list (Compute with the optimization, ComputeList, Schedule) ends by
    // reordering whole injection groups for it, keeping the measurements and the injection
    // count. 0, the default, leaves the order alone.
    double RestTime() const { return restTime_; }
    // The settings' rest (TSurveySettings::rest) alone: a finite time from 0 up to one hour;
    // otherwise fails with the settings' sentence and keeps the old one.
    TSessionStatus SetRestTime(double seconds);
    // Reorders the list on hand for the rest time, the channel count and the time per injection
    // in force, and returns its figures (with a rest of 0 the list stays and is only measured).
    // Every ordering road ends here; a list made elsewhere (the optimized design) passes through
    // it as well.
    TRestFigures OrderForRest();
    // The figures of the list on hand as it stands.
    TRestFigures RestFigures() const;
    // The measurement type a sequence file's electrodes suggest when nothing else says it:
    // borehole when some electrode has a Z other than 0 while every Y is 0 (the window writes a
    // borehole layout's depths in Z and leaves Y at 0; a surface layout has Z 0 everywhere).
    bool ElectrodesLookBorehole() const;

    // True when the list on hand no longer matches what it was computed from: the electrode
    // table, or a setting other than the time per injection, changed after the last Compute.
    // An imported list, or one given by ReplaceList, counts as matching the settings in force
    // then.
    bool ListIsStale() const;
    // Whether the electrode table is the one the list on hand was computed for.
    bool ListMatchesElectrodes() const { return computedVersion_ == tableVersion_; }
    // Replaces the list by `list` (at most 16000 quadripoles are kept) as it stands, e.g. the
    // list of a sequence file; it counts as imported.
    void ReplaceList(const std::vector<Quadripole>& list);
    // Which quadripoles of the list on hand the ordering for the channels added to join two
    // dipoles of one injection (bridges: the multi-channel optimization of Compute, the
    // schedule of ComputeList, Schedule and Design) rather than the array settings, the list or
    // the design asked for; one flag per quadripole, in list order. They stay bridges through
    // the rest ordering, a |k| limit and reciprocals; a list read from a file, replaced or
    // planned for a roll-along has none.
    // Example: 2 boreholes of 16 electrodes, diagonal, levels 1 to 6, 4 channels: Compute adds
    // bridges whose separations are none of the six levels; Compute(false) flags none.
    std::vector<bool> Bridges() const;

    // ---- Undo and redo ----

    // The survey as it stands, and the survey brought back as a snapshot holds it: electrodes,
    // cells, grid definition, settings and the list with its stale state. The position
    // tolerance, a reading option, stays as it is. Restoring an empty snapshot changes nothing.
    TSurveySnapshot Snapshot() const;
    void Restore(const TSurveySnapshot& snapshot);
    // A new survey, as a session just made holds it (no electrode, a 1 x 1 grid, the default
    // settings, no list); the position tolerance stays.
    void NewSurvey();

    // ---- Files ----

    // Reads the electrode section of a sequence text file into a scratch table; on success with
    // at least one electrode, it replaces the electrode table (the list is then stale), places
    // the electrodes on their node grid as SetElectrodes does and fills the node grid. Otherwise
    // nothing changes and the status says "Coordinate file error" with the line and what was
    // wrong: besides the file's own faults, an electrode number outside 1..1999 (naming the
    // line), a number listed twice (naming both lines), a coordinate beyond 1e8; or "Electrode
    // layout error" when the layout does not fit a grid. decimalSeparator is the regional one,
    // accepted besides the point. borehole: the measurement type to place the layout for;
    // nullopt takes the one the electrodes suggest (ElectrodesLookBorehole), which the session
    // then holds.
    TFileStatus Open(const std::string& fileName, char decimalSeparator,
                     std::optional<bool> borehole = std::nullopt);
    // Writes the sequence text file (sections: bit 1 electrodes, bit 2 quadripoles; separator
    // ',', ' ' or '\t'; decimalSeparator the regional one). Refused while two cells show the
    // same number. The file is replaced only once fully written.
    TFileStatus Save(const std::string& fileName, int32_t sections, char separator,
                     char decimalSeparator);

    // ---- Interchange: other programs' formats, mixed lists, reciprocals, scheduling ----

    // Where the list on hand comes from (kComputed also before the first Compute).
    TListOrigin ListOrigin() const { return origin_; }

    // ComputeList with the list options of the settings in force, optimized.
    TListResult ComputeList();
    // Compute with the options: a new list (or, with append and a list on hand, the computed
    // group appended to it, dropping measurements already listed, up to 16000), then the
    // quadripoles above maxK dropped, then the reciprocals appended; then the optimization step:
    // the multi-channel optimization for a computed list, the schedule (TScheduler) for an
    // appended one or one that gained reciprocals. Without options this is Compute() exactly.
    TListResult ComputeList(const TListOptions& options, bool optimize = true);

    // Schedules the list on hand for `channels` (1..10, stored as the channel count): grouped by
    // current pair, dipoles chained, bridges added where they cost no injection. Statistics
    // before and after as Compute gives them; counts.bridges the bridges added.
    // Failure: a channel count outside 1..10, nothing changes.
    TSessionStatus Schedule(int32_t channels, TListResult& result);

    // Appends the reciprocals of the list on hand (see TListOperations::AppendReciprocals); the
    // list then counts as appended. Returns the counts (added, skipped poles, left out).
    TListCounts AddReciprocals();

    // Drops the quadripoles whose |k| (the exports' double-precision factor) exceeds maxK, or
    // that have no finite k; keeps the order of the others. Returns how many were dropped.
    // Failure: maxK not a positive finite number.
    TSessionStatus DropLargeK(double maxK, int32_t& dropped);

    // The exports' geometric factor of every quadripole on hand, in double precision from the
    // coordinates (half-space with image sources for a borehole layout); nullopt where none is
    // finite. The View keeps its own factor (TSequence::KFactor).
    std::vector<std::optional<double>> ExportFactors() const;

    // Writes the electrodes and quadripoles on hand in `format`; a companion electrode file
    // beside the main one for csv, r2 and r3t. Every file is replaced atomically, and nothing is
    // written when the format refuses the survey (status.message "Cannot export as r2", ...).
    // Native writes the sequence text file as Save does, both sections, with options'
    // nativeSeparator. remoteNumber receives the number the current remote got (r2, r3t with
    // options.remote), remotePotentialNumber the potential remote's (pole-pole), 0 otherwise.
    // Positions are the measured ones in full precision; pygimli and the companions write
    // elevations (a borehole's depths negated).
    TFileStatus Export(const std::string& fileName, TInteropFormat format,
                       const TExportOptions& options, int32_t* remoteNumber = nullptr,
                       int32_t* remotePotentialNumber = nullptr);

    // Where the electrodes of a list-only file (csv, r2, r3t) come from when its companion
    // electrode file is missing: nowhere (the import is refused, naming the missing file), or
    // the table on hand, which the quadripoles must then name (a list made for the electrodes
    // already placed, asked for on purpose).
    enum class TCompanion { kRequired, kElectrodesOnHand };
    // Reads electrodes and quadripoles from a file in `format` (nullopt: detected from its
    // content) and replaces the electrode table and the list, which then counts as imported. A
    // companion electrode file beside it (csv, r2, r3t: name.electrodes.csv) gives the
    // positions; without it see TCompanion. The measurement type follows the file's layout
    // when it gives positions. Failure: "Sequence import error" with the file, the line and
    // what was wrong; nothing changes.
    // Example of a refusal: "Sequence import error" for "list.electrodes.csv", detail "the
    // electrode file of list.csv is missing: it gives the electrodes' positions".
    TFileStatus Import(const std::string& fileName, std::optional<TInteropFormat> format,
                       TCompanion companion = TCompanion::kRequired);

    // ---- Roll-along ----

    // Computes the spread's sequence as ComputeList does (array settings, options; not
    // optimized), then plans the roll-along line: the first station measures the list whole
    // (repeated measurements dropped), each later station only the quadripoles that use one of
    // the R new positions, in the spread's local numbers; both lists are scheduled for the
    // channel count without bridges, so that the line holds every measurement of the spread at
    // every station once. The session's list becomes the first station's.
    // Refused ("Roll-along error"): a borehole layout, electrodes other than 1..S standing in
    // order along X at equal gaps on one line, or a plan that Check or SetLength refuses.
    TSessionStatus RollAlong(const TRollAlongRequest& request, const TListOptions& options,
                             TRollAlongResult& result);
    // RollAlong with the settings in force: their roll-along field and list options (append
    // aside). Refused like the other when the field is not active.
    TSessionStatus RollAlong(TRollAlongResult& result);
    // The last roll-along planned, until the next Compute, ComputeList, RollAlong, Import or
    // change of the electrode table; nullptr otherwise.
    const TRollAlongResult* LastRollAlong() const;
    // Writes one of the roll-along's lists in `format` with the spread's electrodes (first,
    // following) or the whole line with its global electrodes (line), as Export writes; the
    // native format of a station's list writes `sections` (bit 1 electrodes, bit 2
    // quadripoles) as Save does, the whole line both. Fails when no roll-along is planned.
    enum class TRollAlongPart { kFirst, kFollowing, kLine };
    TFileStatus ExportRollAlong(TRollAlongPart part, const std::string& fileName,
                                TInteropFormat format, const TExportOptions& options,
                                int32_t* remoteNumber = nullptr, int32_t sections = 3);
    // The following stations' file beside the first's: "-next" before the suffix
    // ("line.txt" -> "line-next.txt", "dir/line" -> "dir/line-next").
    static std::string FollowingName(const std::string& fileName);

    // ---- Optimized design ----

    // Designs the most informative list for the electrodes on hand within the settings' design
    // budget and filters (see DesignSurvey), for their channel count; their time per injection
    // turns minutes into injections. The chosen quadripoles are scheduled for the channels and
    // become the list on hand (origin kDesigned), and the settings the session's. With the
    // settings' rest, the design reads potential only on rested electrodes
    // (TDesignOptions::restSeconds) and the list is ordered for the rest; `rest` in the result
    // is what it reached. Refused (the settings' Check() sentence, or the layout) or cancelled:
    // nothing changes.
    // Example: TSurveySettings s = session.Settings();
    //          s.design = {TDesignSetting::kInjections, 73};
    //          s.channels = 8;
    //          session.Design(s);   // a 20-electrode line: 73 injections, figure about 0.77
    TSurveyDesignResult Design(const TSurveySettings& settings,
                               const TDesignProgress& progress = {});
    // The same with the session's settings (its rest included), the budget and
    // options.channels, maxK and nonStraddling in place of theirs.
    TSurveyDesignResult Design(const TDesignBudget& budget, const TDesignOptions& options,
                               const TDesignProgress& progress = {});
    // The resolution image of the last design (empty before one, or after the electrodes
    // changed).
    const TResolutionImage& Resolution() const { return resolution_; }

  private:
    // The number the grid function counts on from: the start cell's own, or else its outer
    // neighbour's (along X when the rectangle is wider than one column), 0 without one.
    int64_t StartNumber(int32_t left, int32_t right, int32_t bottom, int32_t startCol,
                        int32_t startRow) const;
    // Writes s + step, s + 2 step, ... into `cells` in order; refuses numbers outside the usable
    // range before writing any, and stops at the first number another cell already shows.
    TSessionStatus NumberCells(const std::vector<std::pair<int32_t, int32_t>>& cells, int64_t s,
                               int32_t step);
    // The one place where a designed list is put in measuring order for the channels.
    std::vector<Quadripole> ScheduleDesign(const std::vector<Quadripole>& chosen,
                                           int32_t channels, int32_t& bridges) const;
    // Writes `survey` in `format` with its companion where the format has one, atomically.
    static TFileStatus ExportSurvey(const TSurvey& survey, const std::string& fileName,
                                    TInteropFormat format, const TExportOptions& options,
                                    int32_t* remoteNumber,
                                    int32_t* remotePotentialNumber = nullptr);
    TSurvey CurrentSurvey() const;
    void SetList(const std::vector<Quadripole>& list);
    // Records as bridges the measurements of the list on hand that `asked` does not hold,
    // besides the bridges already recorded that are still listed.
    void NoteBridges(const std::vector<Quadripole>& asked);
    // No quadripole of the list on hand is a bridge (a new list).
    void ForgetBridges() { bridges_.clear(); }
    std::vector<Quadripole> List() const;
    // Registered electrodes that no quadripole of the list on hand uses, in increasing order.
    std::vector<int32_t> Unmeasured() const;
    // Fills the durations of both lists and the gain from their injection counts.
    void Conclude(TComputeResult& result) const;

    void TableChanged();
    void FillGrid();
    // An electrode of the table standing on a node of the definition in force, at its cell.
    struct TNodeNumber {
        int32_t col, row, number;
    };
    // Every such electrode, the lowest number where two stand on one node.
    std::vector<TNodeNumber> NumbersOnNodes() const;
    // The list on hand now matches the electrodes and the settings in force.
    void ListMatches();
    // Checks numbers and coordinates of a layout; empty when usable, else what is wrong.
    static std::string CheckLayout(const std::vector<TSurveyElectrode>& electrodes);
    // Places a layout on its node grid (see SetElectrodes); nothing changes on failure, whose
    // text is returned. `remotes` stand on no node: they keep their coordinates in the table.
    std::string PlaceLayout(const std::vector<TSurveyElectrode>& electrodes, bool borehole,
                            const std::vector<int32_t>& remotes = {});
    // The electrodes of a layout but its remotes.
    static std::vector<TSurveyElectrode> OnNodes(const std::vector<TSurveyElectrode>& electrodes,
                                                 const std::vector<int32_t>& remotes);

    std::unique_ptr<TSequence> sequence_;
    TNodeGrid grid_;
    bool borehole_ = false;
    uint64_t tableVersion_ = 0;
    uint64_t computedVersion_ = 0;
    // The settings the list on hand was computed with (or imported under).
    TSurveySettings computedSettings_;
    TListOrigin origin_ = TListOrigin::kComputed;
    // The measurements the ordering added (see Bridges), potential electrodes in increasing
    // order, sorted.
    std::vector<Quadripole> bridges_;
    double timePerInjection_ = kDefaultTimePerInjection;
    TResolutionImage resolution_;
    uint64_t resolutionVersion_ = 0;
    double restTime_ = 0.0;
    double positionTolerance_ = kDefaultPositionTolerance;
    std::optional<TRollAlongResult> rollAlong_;
    uint64_t rollAlongVersion_ = 0;
    TListOptions listOptions_;
    TLayoutReport layoutReport_;
    // The layout last placed, as given, when it had to be fitted (for a change of type).
    std::vector<TSurveyElectrode> fittedLayout_;
    std::vector<int32_t> fittedRemotes_;
    uint64_t placedVersion_ = 0;  // tableVersion_ right after the last placement
    TRollAlongSetting rollAlongSetting_;
    TDesignSetting designSetting_;
    // The cells of the last snapshot, shared by the next one while they stay the same.
    mutable std::shared_ptr<const TNodeGrid> sharedGrid_;
};
