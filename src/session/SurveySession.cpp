/*
 * Keeps one survey's state: an owned sequence with its cable table of electrodes and quadripole
 * list, a node grid whose cells show electrode numbers, and the settings around them. Electrodes
 * arrive either as whole layouts (SetElectrodes, SetLine, SetSurfaceGrid, SetBoreholes, Open),
 * which pass CheckLayout and PlaceLayout and then refill the grid, or as grid edits (CheckCell,
 * NumberRun, NumberRange), which Collect writes back into the table. Settings are changed by
 * taking a Settings() snapshot, editing it and handing it to Apply, which checks it before storing
 * anything. Each table change goes through TableChanged, which bumps tableVersion_. Compute stores
 * that version and the settings through ListMatches, so that ListIsStale can later tell whether
 * the list still fits.
 */
#include "session/SurveySession.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <unordered_set>
#include <utility>

#include "compute/GeometricFactor.h"
#include "compute/LayoutFit.h"
#include "compute/PlotPositions.h"
#include "compute/PositionIndex.h"
#include "compute/SurveyDuration.h"
#include "io/SequenceFileIO.h"
#include "model/NumberFormat.h"
#include "model/Survey.h"
#include "session/ArrayCatalog.h"
#include "session/EmptyListReport.h"
#include "session/SettingsText.h"

namespace {

// The one heading for every numbering failure in NumberCells; the detail and the offending number
// travel in the other arguments of Failure.
constexpr const char* kGridFunctionFailure = "Node already defined !!!";

// The message for a number shown twice, used alike by CheckCell, Collect and Save.
std::string AlreadyDefined(int32_t n) {
    return "Node < " + std::to_string(n) + " > already defined !!!";
}

// Takes int64_t so that NumberCells can test its 64-bit end numbers without narrowing them first;
// the range is 1 to kLastScannedSlot inclusive, so 0 and negatives are refused.
bool IsUsableNumber(int64_t n) {
    return n >= 1 && n <= kLastScannedSlot;
}

// The heading for PlaceLayout's problems in SetElectrodes and Open.
constexpr const char* kLayoutError = "Electrode layout error";
// Coordinates beyond this size are no survey's (UTM northings stay below 1e7).
constexpr double kLargestCoordinate = 1e8;

// Fixed decimals through printf: Fixed(0.1234, 3) is "0.123". Save builds its two-decimal
// duplicate keys with it.
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// An exact comparison of all four fields, with no tolerance; Collect uses it only to decide
// whether the table changed.
bool SameSlot(const Electrode& a, const Electrode& b) {
    return a.Defined == b.Defined && a.X == b.X && a.Y == b.Y && a.Z == b.Z;
}

}  // namespace

// worst 0 means no deviating electrode, since electrode numbers start at 1. For example,
// maxDeviation 0.0123, maxRelativeDeviation 0.05 and worst 7 give "Largest deviation from the
// nominal node: 0.012 m (5 % of the spacing), electrode 7".
std::string TLayoutReport::Text() const {
    if (worst == 0) return "Every electrode stands on its node";
    return "Largest deviation from the nominal node: " + Fixed(maxDeviation, 3) + " m (" +
           Fixed(100.0 * maxRelativeDeviation, 0) + " % of the spacing), electrode " +
           std::to_string(worst);
}

// Empty when the list is not full. Otherwise the limit, followed by the unmeasured electrodes when
// there are any.
std::string TComputeResult::FullReport() const {
    if (!full) return {};
    std::string text = "The list is full: " + std::to_string(kMaxQuadripoles) + " quadripoles";
    if (unmeasured.empty()) return text;
    // Electrodes are dropped from the end of the scan: say so as one bound when they are the
    // highest numbers, or list them otherwise.
    const bool tail =
        unmeasured.size() == 1 || std::is_sorted(unmeasured.begin(), unmeasured.end());
    // A sorted list whose first number is above 1 is reported as a bound: {41, 42, 43} gives ";
    // electrodes after 40 are not measured". A list that starts at 1 would give "after 0", so it
    // is listed instead.
    if (tail && unmeasured.front() > 1)
        return text + "; electrodes after " + std::to_string(unmeasured.front() - 1) +
               " are not measured";
    // For example, {1, 2, 5} gives "; electrodes not measured: 1 2 5".
    text += "; electrodes not measured:";
    for (const int32_t n : unmeasured) text += " " + std::to_string(n);
    return text;
}

// The grid starts as one node at origin 0 with spacing 1, so grid calls work before any layout is
// placed.
TSurveySession::TSurveySession() : sequence_(std::make_unique<TSequence>()) {
    grid_.Reset(1, 1, 0.0f, 1.0f, 0.0f, 1.0f);
}

TSurveySession::~TSurveySession() = default;

// Every change to the electrodes of the table ends here: ListIsStale and DeriveGrid compare
// tableVersion_ against the versions they stored.
void TSurveySession::TableChanged() {
    ++tableVersion_;
    // A resolution image belongs to the electrodes it was designed for.
    resolution_ = {};
}

// When the type really changes and a fitted layout is kept, the same electrodes are fitted again
// before the settings switch type.
void TSurveySession::SetBorehole(bool borehole) {
    if (borehole != borehole_ && !fittedLayout_.empty()) {
        // A fitted layout is fitted again along the other type's axes.
        const std::vector<TSurveyElectrode> layout = fittedLayout_;
        const std::vector<int32_t> remotes = fittedRemotes_;
        PlaceLayout(layout, borehole, remotes);
    }
    // The measurement type goes through the settings, so Apply also stores borehole_ from them.
    TSurveySettings settings = Settings();
    settings.SelectMeasurementType(borehole);
    Apply(settings);
}

// ---- Settings ----

TSurveySettings TSurveySession::Settings() const {
    // A snapshot built only from the sequence and the session's own fields; Apply stores exactly
    // the same fields back.
    const TSequence& seq = *sequence_;
    TSurveySettings settings;
    settings.borehole = borehole_;
    settings.surfaceArrayType = seq.SurfaceArrayType;
    settings.boreholeArrayType = seq.BoreholeArrayType;
    for (int32_t k = 0; k < kNbSpacings; ++k) {
        const Spacing& spacing = seq.Spacings[k];
        // The first spacing always reads multiple 1. Another spacing reads its stored value
        // truncated when it is above 1, and 0 (unused) otherwise: 2.0f gives 2, and 1.0f gives 0.
        TSpacingSetting& setting = settings.spacings[static_cast<size_t>(k)];
        // The store keeps an unused spacing as multiple 1 without levels.
        setting.multiple = k == 0 ? 1 : (spacing.Value > 1.0f ? static_cast<int32_t>(spacing.Value) : 0);
        // Levels are rebuilt 1-based from the stored flags, in increasing order: flags set at
        // indices 0, 1 and 2 give {1, 2, 3}.
        setting.levels.clear();
        for (int32_t t = 0; t < kNbLevels; ++t)
            if (spacing.Levels[t] == 1) setting.levels.push_back(t + 1);
    }
    settings.channels = seq.NbChannels;
    settings.timePerInjection = timePerInjection_;
    settings.rest = restTime_;
    settings.list = listOptions_;
    settings.rollAlong = rollAlongSetting_;
    settings.positionTolerance = positionTolerance_;
    settings.design = designSetting_;
    return settings;
}

// Check runs before any assignment, so a refused setting leaves the sequence and every field as
// they were.
TSessionStatus TSurveySession::Apply(const TSurveySettings& settings) {
    if (const std::string problem = settings.Check(); !problem.empty())
        return TSessionStatus::Failure(problem);
    TSequence& seq = *sequence_;
    borehole_ = settings.borehole;
    seq.SurfaceArrayType = settings.surfaceArrayType;
    seq.BoreholeArrayType = settings.boreholeArrayType;
    for (int32_t k = 0; k < kNbSpacings; ++k) {
        const TSpacingSetting& setting = settings.spacings[static_cast<size_t>(k)];
        Spacing& spacing = seq.Spacings[k];
        // The inverse of the mapping in Settings: multiple 0 is stored as 1.0f, so Settings()
        // after Apply gives back the same multiples.
        spacing.Value = setting.multiple == 0 ? 1.0f : static_cast<float>(setting.multiple);
        // All level flags are cleared first, so levels absent from the setting are dropped. Level
        // L then sets flag L - 1.
        spacing.SetLevels(0);
        for (const int32_t level : setting.levels) spacing.Levels[level - 1] = 1;
    }
    seq.NbChannels = settings.channels;
    timePerInjection_ = settings.timePerInjection;
    restTime_ = settings.rest;
    listOptions_ = settings.list;
    rollAlongSetting_ = settings.rollAlong;
    positionTolerance_ = settings.positionTolerance;
    designSetting_ = settings.design;
    return TSessionStatus::Success();
}

// Records which table and settings the current list was computed from. ListIsStale compares
// against them.
void TSurveySession::ListMatches() {
    computedVersion_ = tableVersion_;
    computedSettings_ = Settings();
}

// Reports the first problem in input order as one phrase, and "" when the layout is acceptable.
// For example, numbers {3, 3} give "electrode 3 is given twice".
std::string TSurveySession::CheckLayout(const std::vector<TSurveyElectrode>& electrodes) {
    if (electrodes.empty()) return "no electrode";
    std::vector<bool> seen(kMaxElectrodeNumber + 1, false);
    for (const TSurveyElectrode& e : electrodes) {
        const int32_t n = e.Number;
        if (!IsUsableNumber(n))
            return "electrode " + std::to_string(n) + ": numbers go from 1 to " +
                   std::to_string(kLastScannedSlot);
        // The number is checked for range before it is used as an index into `seen`.
        if (seen[static_cast<size_t>(n)])
            return "electrode " + std::to_string(n) + " is given twice";
        seen[static_cast<size_t>(n)] = true;
        // NaN and infinity fail isfinite. Any coordinate whose size is above 1e8 is refused too.
        for (const double value : {e.X, e.Y, e.Z})
            if (!std::isfinite(value) || std::fabs(value) > kLargestCoordinate)
                return "electrode " + std::to_string(n) +
                       ": a coordinate is not a finite number within 1e8";
    }
    return {};
}

// Keeps, in their order, the electrodes whose numbers are not in `remotes`.
std::vector<TSurveyElectrode> TSurveySession::OnNodes(
    const std::vector<TSurveyElectrode>& electrodes, const std::vector<int32_t>& remotes) {
    std::vector<TSurveyElectrode> on;
    for (const TSurveyElectrode& e : electrodes)
        if (std::find(remotes.begin(), remotes.end(), e.Number) == remotes.end()) on.push_back(e);
    return on;
}

// Remote electrodes are left out of the fit. The tolerance is a percentage, and dividing by 100
// gives a fraction, so 10 gives 0.1.
std::string TSurveySession::PlaceLayout(const std::vector<TSurveyElectrode>& all, bool borehole,
                                        const std::vector<int32_t>& remotes) {
    const std::vector<TSurveyElectrode> electrodes = OnNodes(all, remotes);
    const TLayoutFit fit =
        TLayoutFitter::Fit(electrodes, borehole, positionTolerance_ / 100.0);
    // A failed fit returns before the cable is touched, so the table stays as it was.
    if (!fit.ok) return fit.problem;
    TSequence& seq = *sequence_;
    TCable& cable = seq.Cable;
    // Every slot is emptied before Init and the new grid values, so no electrode of the previous
    // layout survives.
    for (Electrode& slot : cable.Electrodes) slot = Electrode{0.0f, 0.0f, 0.0f, 0};
    cable.Init();
    cable.OriginX = fit.originX;
    cable.SpacingX = fit.spacingX;
    cable.NbNodesX = fit.nodesX;
    cable.OriginYZ = fit.originYZ;
    cable.SpacingYZ = fit.spacingYZ;
    cable.NbNodesYZ = fit.nodesYZ;
    for (size_t i = 0; i < electrodes.size(); ++i) {
        const TSurveyElectrode& e = electrodes[i];
        Electrode& slot = cable.Electrodes[e.Number];
        // A regular fit keeps the given coordinates. Otherwise each electrode is set on node
        // column[i] and row[i], with the second coordinate in Z for boreholes and in Y at the
        // surface.
        if (fit.regular) {
            // On its grid already: the table holds the coordinates as the file gives them.
            slot = Electrode{static_cast<float>(e.X), static_cast<float>(e.Y),
                             static_cast<float>(e.Z), e.Number};
        } else {
            slot = Electrode{TLayoutFitter::Node(fit.originX, fit.spacingX, fit.column[i]), 0.0f,
                             0.0f, e.Number};
            (borehole ? slot.Z : slot.Y) =
                TLayoutFitter::Node(fit.originYZ, fit.spacingYZ, fit.row[i]);
        }
    }
    // Remote electrodes written by an export stand far off, on no node.
    for (const TSurveyElectrode& e : all)
        if (std::find(remotes.begin(), remotes.end(), e.Number) != remotes.end())
            cable.Electrodes[e.Number] = Electrode{static_cast<float>(e.X), static_cast<float>(e.Y),
                                                   static_cast<float>(e.Z), e.Number};
    // The count covers the remote electrodes as well as those on nodes.
    cable.NbElectrodes = static_cast<int32_t>(all.size());
    // The coordinates as given are recorded as each electrode's measured position, including for
    // slots that were moved onto nodes.
    for (const TSurveyElectrode& e : all) seq.SetMeasured(e.Number, e.X, e.Y, e.Z);
    borehole_ = borehole;
    layoutReport_ = {!fit.regular, fit.maxDeviation, fit.maxRelativeDeviation, fit.worst};
    fittedLayout_.clear();
    fittedRemotes_.clear();
    // Only an irregular fit keeps its input, which SetBorehole fits again and which makes
    // DeriveGrid keep the fitted grid.
    if (!fit.regular) {
        fittedLayout_ = all;
        fittedRemotes_ = remotes;
    }
    // placedVersion_ is taken after TableChanged, so it equals tableVersion_ only until the next
    // change of the table.
    TableChanged();
    placedVersion_ = tableVersion_;
    // The grid is refilled from the new table before returning.
    FillGrid();
    return {};
}

// Unless the fitted grid still stands, the node counts are found again from the table, the second
// axis being Z for boreholes and Y at the surface.
TGridDefinition TSurveySession::DeriveGrid() {
    // A layout fitted to its grid keeps that grid until the table changes: the extents of its
    // nodes would not give it back.
    if (!fittedLayout_.empty() && placedVersion_ == tableVersion_) return Definition();
    TCable& cable = sequence_->Cable;
    cable.FindNbNodesX();
    if (borehole_)
        cable.FindNbNodesZ();
    else
        cable.FindNbNodesY();
    return Definition();
}

// The current grid as the cable stores it, with the session's type.
TGridDefinition TSurveySession::Definition() const {
    const TCable& cable = sequence_->Cable;
    return {cable.SpacingX, cable.OriginX,   cable.NbNodesX, cable.SpacingYZ,
            cable.OriginYZ, cable.NbNodesYZ, borehole_};
}

namespace {

// The cell (from 1) of the node an axis coordinate stands on, within the table's lookup
// tolerance; 0 when it stands on none of the axis's `nodes` nodes.
int32_t NodeIndex(float value, float origin, float spacing, int32_t nodes) {
    // With zero spacing, steps is 0, so only a value within tolerance of the origin finds a node,
    // and that node is cell 1. For example, value 10.02, origin 0, spacing 5 and 4 nodes give
    // steps 2.004 and index 2, which is cell 3 when 10.02 is within tolerance of 10.
    const double steps =
        spacing != 0.0f ? (static_cast<double>(value) - origin) / static_cast<double>(spacing)
                        : 0.0;
    // A NaN or infinite step count stands on no node.
    if (!std::isfinite(steps)) return 0;
    const double index = std::round(steps);
    // Indices past either end of the axis are refused before the node coordinate is computed.
    if (index < 0.0 || index >= nodes) return 0;
    // The node's coordinate as the grid computes it.
    const auto node = static_cast<float>(static_cast<double>(origin) +
                                         index * static_cast<double>(spacing));
    // The node is computed in float as the grid does, so a value the grid itself produced compares
    // equal to it.
    if (std::fabs(static_cast<double>(value) - static_cast<double>(node)) > kPositionTolerance)
        return 0;
    return static_cast<int32_t>(index) + 1;
}

}  // namespace

// The scan runs in ascending number order, so the first electrode kept for a node is its lowest
// number. Electrodes off every node are skipped.
std::vector<TSurveySession::TNodeNumber> TSurveySession::NumbersOnNodes() const {
    const TCable& cable = sequence_->Cable;
    std::vector<TNodeNumber> found;
    std::unordered_set<uint64_t> taken;
    for (int32_t n = 1; n <= kLastScannedSlot; ++n) {
        const Electrode& e = cable.Electrodes[n];
        if (e.Defined == 0) continue;
        const int32_t col = NodeIndex(e.X, cable.OriginX, cable.SpacingX, cable.NbNodesX);
        const int32_t row = NodeIndex(borehole_ ? e.Z : e.Y, cable.OriginYZ, cable.SpacingYZ,
                                      cable.NbNodesYZ);
        if (col == 0 || row == 0) continue;
        // The lowest number shows where two electrodes share a node, as the lookups answer.
        if (!taken.insert(static_cast<uint64_t>(col) << 32 | static_cast<uint32_t>(row)).second)
            continue;
        found.push_back({col, row, n});
    }
    return found;
}

namespace {

// The electrodes on the nodes of the table's grid (cells as NumbersOnNodes gives them) moved to
// the cells they take on `definition`'s grid (see DefineGrid): the cells of the nodes they stand
// on when the new grid has a node under every one of them, otherwise the cells they have.
template <typename Cells>
void MoveToDefinition(Cells& cells, const TCable& cable, const TGridDefinition& definition) {
    // Turns a cell from 1 into its coordinate: origin + (index - 1) * spacing.
    const auto node = [](float origin, float spacing, int32_t index) {
        return static_cast<float>(static_cast<double>(origin) +
                                  (index - 1) * static_cast<double>(spacing));
    };
    const auto originX = static_cast<float>(definition.offsetX);
    const auto spacingX = static_cast<float>(definition.spacingX);
    const auto originYZ = static_cast<float>(definition.offsetYZ);
    const auto spacingYZ = static_cast<float>(definition.spacingYZ);
    // Works on a copy and stores it only when every cell found a node, so either every cell moves
    // or none does.
    Cells moved = cells;
    for (auto& cell : moved) {
        cell.col = NodeIndex(node(cable.OriginX, cable.SpacingX, cell.col), originX, spacingX,
                             definition.sizeX);
        cell.row = NodeIndex(node(cable.OriginYZ, cable.SpacingYZ, cell.row), originYZ,
                             spacingYZ, definition.sizeYZ);
        // For example, old spacing 1 with origin 0 and new spacing 2: column 3 (x 2) becomes
        // column 2, but column 2 (x 1) rounds to x 2 and fails the tolerance, so all cells keep
        // their old values.
        if (cell.col == 0 || cell.row == 0) return;
    }
    cells = std::move(moved);
}

}  // namespace

// Answers 0 for a definition that fails Check or for the other type. After a successful move every
// cell lies within the new sizes, so the count comes only from cells kept when the move fails:
// those past sizeX or sizeYZ.
int32_t TSurveySession::ElectrodesOutside(const TGridDefinition& definition) const {
    if (!definition.Check().empty() || definition.borehole != borehole_) return 0;
    std::vector<TNodeNumber> cells = NumbersOnNodes();
    MoveToDefinition(cells, sequence_->Cable, definition);
    int32_t outside = 0;
    for (const TNodeNumber& node : cells)
        if (node.col > definition.sizeX || node.row > definition.sizeYZ) ++outside;
    return outside;
}

TSessionStatus TSurveySession::DefineGrid(const TGridDefinition& definition) {
    const std::string problem = definition.Check();
    if (!problem.empty()) return TSessionStatus::Failure(problem);
    TCable& cable = sequence_->Cable;
    const auto store = [&cable, &definition] {
        cable.SpacingX = static_cast<float>(definition.spacingX);
        cable.OriginX = static_cast<float>(definition.offsetX);
        cable.NbNodesX = definition.sizeX;
        cable.SpacingYZ = static_cast<float>(definition.spacingYZ);
        cable.OriginYZ = static_cast<float>(definition.offsetYZ);
        cable.NbNodesYZ = definition.sizeYZ;
    };
    // Changing the type moves no electrode. The new grid is stored, and its cells show whatever
    // the table has at their nodes.
    if (definition.borehole != borehole_) {
        // The second axis changes meaning: the cells show what stands at their nodes.
        borehole_ = definition.borehole;
        store();
        FillGrid();
        return TSessionStatus::Success();
    }
    // The electrodes keep their cells; the table follows the nodes under them.
    std::vector<TNodeNumber> kept = NumbersOnNodes();
    MoveToDefinition(kept, cable, definition);
    store();
    // The grid is rebuilt on the new definition, and the kept numbers are then written into it
    // cell by cell.
    grid_.Reset(cable.NbNodesX, cable.NbNodesYZ, cable.OriginX, cable.SpacingX, cable.OriginYZ,
                cable.SpacingYZ);
    bool changed = false;
    for (const TNodeNumber& node : kept) {
        Electrode& e = cable.Electrodes[node.number];
        // An electrode whose cell is not a node of the new grid is removed from the table, and the
        // count drops by one.
        if (!grid_.IsNodeCell(node.col, node.row)) {
            e = Electrode{0.0f, 0.0f, 0.0f, 0};
            --cable.NbElectrodes;
            changed = true;
            continue;
        }
        grid_.SetText(node.col, node.row, std::to_string(node.number));
        const float x = grid_.NodeX(node.col);
        const float yz = grid_.NodeYZ(node.row);
        float& second = borehole_ ? e.Z : e.Y;
        // An electrode is moved onto the coordinates of its node only when they differ, and only
        // then is the table marked as changed.
        if (e.X != x || second != yz) {
            // A measured position belongs to the node it was measured at: Position() gives
            // it back only while the electrode stands there.
            e.X = x;
            second = yz;
            changed = true;
        }
    }
    if (changed) TableChanged();
    return TSessionStatus::Success();
}

// Rebuilds the cells from the table: each cell shows what the position index finds at its node
// coordinates.
void TSurveySession::FillGrid() {
    const TCable& cable = sequence_->Cable;
    grid_.Reset(cable.NbNodesX, cable.NbNodesYZ, cable.OriginX, cable.SpacingX, cable.OriginYZ,
                cable.SpacingYZ);
    const TPositionIndex index(cable, borehole_);
    grid_.Fill([&index](float x, float yz) { return index.Find(x, yz); });
}

// ---- Node grid ----

int32_t TSurveySession::NextFree(int32_t from) const {
    // The first number, from `from` but at least 1, that no cell shows. When every number from
    // there up is shown, `from` itself comes back: from 5 with 5 to the last all shown gives 5.
    for (int32_t m = std::max(from, 1); m <= kLastScannedSlot; ++m)
        if (grid_.Shows(m) == 0) return m;
    return from;
}

TCellCheck TSurveySession::CheckCell(int32_t col, int32_t row, const std::string& previous) {
    TCellCheck check;
    // Cells that are not nodes are left alone, with the default check.
    if (!grid_.IsNodeCell(col, row)) return check;
    const std::string text = grid_.Text(col, row);
    const std::string trimmed(numfmt::Trim(text));
    // A cell holding only blanks is emptied and accepted.
    if (trimmed.empty()) {
        if (!text.empty()) grid_.SetText(col, row, std::string());
        return check;
    }
    int32_t n = 0;
    const bool whole = numfmt::ParseInteger(trimmed, n);
    // Text that is not a whole number, or a number outside 1 to kLastScannedSlot, is refused, and
    // the cell goes back to its previous text.
    if (!whole || !IsUsableNumber(n)) {
        // The cell shows what it held before the edit, unless that was no usable number or
        // another cell shows it by now.
        int32_t before = 0;
        // The previous text is restored only when it was a usable number that no cell shows now.
        // Otherwise the cell is emptied.
        const bool usable = numfmt::ParseInteger(numfmt::Trim(previous), before) &&
                            IsUsableNumber(before) && grid_.Shows(before) == 0;
        grid_.SetText(col, row, usable ? std::to_string(before) : std::string());
        check.outcome = TCellCheck::kRefused;
        const std::string range =
            "electrode numbers go from 1 to " + std::to_string(kLastScannedSlot);
        // Digits beyond the 32-bit range are a number too, only a large one.
        const size_t sign = trimmed[0] == '+' || trimmed[0] == '-' ? 1 : 0;
        // A sign must be followed by at least one digit. "99999999999" fails ParseInteger but is
        // all digits, so the message quotes the text. "0" parses and gives "Node < 0 > refused". A
        // lone "+" gets the quoted message.
        const bool digits = trimmed.size() > sign &&
                            trimmed.find_first_not_of("0123456789", sign) == std::string::npos;
        if (digits) {
            check.number = n;
            check.status =
                TSessionStatus::Failure("Node < " + (whole ? std::to_string(n) : trimmed) +
                                            " > refused: " + range,
                                        {}, n);
        } else {
            check.status =
                TSessionStatus::Failure("\"" + trimmed + "\" refused: " + range + ", in whole numbers");
        }
        return check;
    }
    // From here on the number is usable, although it may still be shown elsewhere.
    check.number = n;
    // Written back plainly, so that what the cell shows is what is collected.
    grid_.SetText(col, row, std::to_string(n));
    // Shows counts this cell too, so more than 1 means another cell shows n. The cell then gets
    // the next free number: with 4 shown elsewhere and 5 free, it shows 5.
    if (grid_.Shows(n) > 1) {
        check.outcome = TCellCheck::kDuplicate;
        check.replacement = NextFree(n);
        grid_.SetText(col, row, std::to_string(check.replacement));
        check.status = TSessionStatus::Failure(AlreadyDefined(n), {}, n);
    }
    return check;
}

TSessionStatus TSurveySession::NumberRun(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                         int32_t startCol, int32_t startRow, bool alongX,
                                         int32_t step) {
    // Read before StartNumber, which also looks at the start cell.
    const bool startEmpty = grid_.Text(startCol, startRow).empty();
    const int64_t s = StartNumber(left, right, bottom, startCol, startRow);

    std::vector<std::pair<int32_t, int32_t>> run;
    // A start on the right edge runs from right to left: left 2, right 5 and start 5 give 5, 4, 3,
    // 2. Any other start runs from left to right over the whole span.
    if (alongX) {
        if (startCol == right)
            for (int32_t col = startCol; col >= left; --col) run.emplace_back(col, startRow);
        else
            for (int32_t col = left; col <= right; ++col) run.emplace_back(col, startRow);
    } else {
        if (startRow == bottom)
            for (int32_t row = startRow; row >= top; --row) run.emplace_back(startCol, row);
        else
            for (int32_t row = top; row <= bottom; ++row) run.emplace_back(startCol, row);
    }
    // A start cell that holds a number is the seed and keeps it. An empty start cell takes the
    // first number.
    if (!startEmpty) std::erase(run, std::make_pair(startCol, startRow));
    return NumberCells(run, s, step);
}

TSessionStatus TSurveySession::NumberRange(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                           int32_t startCol, int32_t startRow, bool alongX,
                                           int32_t step) {
    const bool startEmpty = grid_.Text(startCol, startRow).empty();
    const int64_t s = StartNumber(left, right, bottom, startCol, startRow);

    // Lines across the run: the start's first, then away from its edge of the rectangle.
    const int32_t lineLow = alongX ? top : left;
    const int32_t lineHigh = alongX ? bottom : right;
    const int32_t startLine = alongX ? startRow : startCol;
    std::vector<int32_t> lines{startLine};
    if (startLine == lineHigh)
        for (int32_t line = lineHigh - 1; line >= lineLow; --line) lines.push_back(line);
    else
        for (int32_t line = lineLow; line <= lineHigh; ++line)
            if (line != startLine) lines.push_back(line);
    // Each line in the direction of the first run.
    const bool backwards =
        alongX ? startCol == right && right > left : startRow == bottom && bottom > top;
    const int32_t runLow = alongX ? left : top;
    const int32_t runHigh = alongX ? right : bottom;
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const int32_t line : lines)
        for (int32_t i = 0; i <= runHigh - runLow; ++i) {
            const int32_t along = backwards ? runHigh - i : runLow + i;
            cells.emplace_back(alongX ? along : line, alongX ? line : along);
        }
    // As in NumberRun, a numbered start cell is kept as the seed.
    if (!startEmpty) std::erase(cells, std::make_pair(startCol, startRow));
    return NumberCells(cells, s, step);
}

// The seed s, after which the numbering starts at s + step. It is the start cell's number, or else
// the number of the neighbour outside the rectangle beyond the start's edge. For example, an empty
// start (5, 2) with right 5 and cell (6, 2) showing 12 gives 12, so the first number is 13. No
// node neighbour gives 0.
int64_t TSurveySession::StartNumber(int32_t left, int32_t right, int32_t bottom, int32_t startCol,
                                    int32_t startRow) const {
    if (!grid_.Text(startCol, startRow).empty()) return grid_.TrimmedNumber(startCol, startRow);
    // A range wider than one column looks sideways for the neighbour. A single column looks up or
    // down.
    if (right > left) {
        const int32_t col = startCol == right ? startCol + 1 : startCol - 1;
        return grid_.IsNodeCell(col, startRow) ? grid_.TrimmedNumber(col, startRow) : 0;
    }
    const int32_t row = startRow == bottom ? startRow + 1 : startRow - 1;
    return grid_.IsNodeCell(startCol, row) ? grid_.TrimmedNumber(startCol, row) : 0;
}

TSessionStatus TSurveySession::NumberCells(const std::vector<std::pair<int32_t, int32_t>>& cells,
                                           int64_t s, int32_t step) {
    // The numbers go monotonically, so the two ends decide whether every one is usable.
    const auto k = static_cast<int64_t>(cells.size());
    // The numbers are computed in 64 bits. For example, s 10, step -1 and 3 cells give first 9 and
    // last 7, both of which must be usable before any cell is written.
    const int64_t first = s + step;
    const int64_t last = s + static_cast<int64_t>(step) * k;
    if (k > 0 && (!IsUsableNumber(first) || !IsUsableNumber(last))) {
        // The detail is given only when a number passes the top. A number below 1 gets the bare
        // heading.
        const bool beyond = std::max(first, last) > kLastScannedSlot;
        return TSessionStatus::Failure(
            kGridFunctionFailure,
            beyond ? "Electrode numbers go from 1 to " + std::to_string(kLastScannedSlot) : "");
    }
    // Cells are written one by one. On a duplicate, writing stops there, and the cells already
    // written keep their new numbers.
    for (const auto& [col, row] : cells) {
        s += step;
        const auto number = static_cast<int32_t>(s);
        // A number the cell itself already shows is not a duplicate of itself.
        const int32_t own = grid_.Number(col, row) == number ? 1 : 0;
        if (grid_.Shows(number) - own > 0)
            return TSessionStatus::Failure(kGridFunctionFailure, {}, number);
        grid_.SetText(col, row, std::to_string(number));
    }
    return TSessionStatus::Success();
}

// The first number after `after` that no cell shows, wrapping round to 1 through `after`. For
// example, after 10 with 11 and up all shown and 3 free gives 3. Nothing comes back when every
// number is shown.
std::optional<int32_t> TSurveySession::SuggestNumber(int32_t after) const {
    for (int32_t m = std::max(after + 1, 1); m <= kLastScannedSlot; ++m)
        if (grid_.Shows(m) == 0) return m;
    for (int32_t m = 1; m <= std::min(after, kLastScannedSlot); ++m)
        if (grid_.Shows(m) == 0) return m;
    return std::nullopt;
}

void TSurveySession::ClearRange(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    grid_.ClearRange(left, top, right, bottom, nullptr);
}

// A number shown twice refuses the whole collection before the table is touched.
TSessionStatus TSurveySession::Collect() {
    if (const int32_t n = grid_.FirstDuplicate(); n != 0)
        return TSessionStatus::Failure(AlreadyDefined(n), {}, n);
    TCable& cable = sequence_->Cable;
    // Zero-initialised, so every slot that no cell names ends up empty.
    Electrode collected[kMaxElectrodeNumber + 1] = {};
    int32_t count = 0;
    for (int32_t col = 1; col <= grid_.NodesX(); ++col) {
        const float x = grid_.NodeX(col);
        for (int32_t row = 1; row <= grid_.NodesYZ(); ++row) {
            const int32_t n = grid_.Number(col, row);
            // Cells without a usable number, blank or not, add nothing.
            if (!IsUsableNumber(n)) continue;
            Electrode& slot = collected[n];
            slot.Defined = n;
            slot.X = x;
            (borehole_ ? slot.Z : slot.Y) = grid_.NodeYZ(row);
            ++count;
        }
    }
    // A changed count alone is enough to mark the table as changed.
    bool changed = cable.NbElectrodes != count;
    for (int32_t n = 1; n <= kMaxElectrodeNumber; ++n) {
        const Electrode before = cable.Electrodes[n];
        // Read before the slot is overwritten, so the old measured position can be stored again.
        const TPoint3 measured = sequence_->Position(n);
        if (!SameSlot(before, collected[n])) changed = true;
        cable.Electrodes[n] = collected[n];
        // An electrode still on the node it stood on keeps its measured position.
        const float beforeYZ = borehole_ ? before.Z : before.Y;
        const float afterYZ = borehole_ ? collected[n].Z : collected[n].Y;
        // Only an electrode that keeps its number on the same node, within tolerance on both axes,
        // has its measured position recorded again.
        if (before.Defined == n && collected[n].Defined == n &&
            std::fabs(before.X - collected[n].X) <= kPositionTolerance &&
            std::fabs(beforeYZ - afterYZ) <= kPositionTolerance)
            sequence_->SetMeasured(n, measured.X, measured.Y, measured.Z);
    }
    cable.NbElectrodes = count;
    if (changed) TableChanged();
    return TSessionStatus::Success();
}

// Slot 0 is cleared too. The grid's cells are emptied as well, so grid and table agree.
void TSurveySession::ClearElectrodes() {
    for (int32_t n = 0; n <= kMaxElectrodeNumber; ++n)
        sequence_->Cable.Electrodes[n] = Electrode{0.0f, 0.0f, 0.0f, 0};
    sequence_->Cable.NbElectrodes = 0;
    grid_.ClearRange(1, 1, grid_.NodesX(), grid_.NodesYZ(), nullptr);
    TableChanged();
}

// ---- Electrodes set directly ----

TSessionStatus TSurveySession::SetElectrodes(const std::vector<int32_t>& numbers,
                                             const std::vector<double>& x,
                                             const std::vector<double>& y,
                                             const std::vector<double>& z) {
    // All three coordinate vectors must match the number of numbers, since they are read in
    // parallel by index.
    if (x.size() != numbers.size() || y.size() != numbers.size() || z.size() != numbers.size())
        return TSessionStatus::Failure("Electrode error",
                                       "the numbers and coordinates differ in length");
    std::vector<TSurveyElectrode> layout;
    layout.reserve(numbers.size());
    // Each number is paired with the coordinates at the same index.
    for (size_t i = 0; i < numbers.size(); ++i) layout.push_back({numbers[i], x[i], y[i], z[i]});
    if (const std::string problem = CheckLayout(layout); !problem.empty())
        return TSessionStatus::Failure("Electrode error", problem);
    // No remote electrodes are passed here, so every electrode is fitted to nodes.
    if (const std::string problem = PlaceLayout(layout, borehole_); !problem.empty())
        return TSessionStatus::Failure(kLayoutError, problem);
    return TSessionStatus::Success();
}

std::string TSurveySession::CheckStep(double step, const std::string& name) {
    // NaN fails isfinite. Zero and negative steps are refused.
    if (!std::isfinite(step) || step <= 0.0) return "the " + name + " must be a finite number above 0";
    // Printed with the stream's default format, so 0.001 reads "0.001".
    const auto text = [](double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    };
    if (step < kSmallestStep)
        return "the " + name + " " + text(step) + " is below " + text(kSmallestStep) +
               " (the sequence file keeps two decimals)";
    if (step >= kLargestStep)
        return "the " + name + " " + text(step) + " is not below " + text(kLargestStep);
    return {};
}

namespace {

// A layout of `rows` by `columns` electrodes, within the numbers there are.
TSessionStatus CheckLayoutSize(int32_t rows, int32_t columns) {
    // The product is taken in 64 bits, so 100000 by 100000 is refused rather than overflowing.
    if (rows < 1 || columns < 1 || static_cast<int64_t>(rows) * columns > kLastScannedSlot)
        return TSessionStatus::Failure(
            "Electrode error",
            "the layout must hold 1 to " + std::to_string(kLastScannedSlot) + " electrodes");
    return TSessionStatus::Success();
}

}  // namespace

TSessionStatus TSurveySession::SetLine(int32_t n, double dx) {
    // Only the spacing is checked here. The row step 1.0 is a placeholder for the single row,
    // where every Y is 0.
    if (const std::string p = CheckStep(dx, "spacing"); !p.empty())
        return TSessionStatus::Failure("Electrode error", p);
    return SetSurfaceGrid(n, 1, dx, 1.0);
}

// Both steps are checked before the size.
TSessionStatus TSurveySession::SetSurfaceGrid(int32_t nx, int32_t ny, double dx, double dy) {
    for (const auto& [step, name] : {std::pair{dx, "step along X"}, std::pair{dy, "step along Y"}})
        if (const std::string p = CheckStep(step, name); !p.empty())
            return TSessionStatus::Failure("Electrode error", p);
    if (const TSessionStatus size = CheckLayoutSize(nx, ny); !size.ok) return size;
    std::vector<int32_t> numbers;
    std::vector<double> x, y, z;
    // Numbering is row by row: electrode j * nx + i + 1 stands at (i * dx, j * dy, 0). With nx 3
    // and ny 2, electrode 4 stands at (0, dy).
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i) {
            numbers.push_back(j * nx + i + 1);
            x.push_back(i * dx);
            y.push_back(j * dy);
            z.push_back(0.0);
        }
    // Set before SetElectrodes, so PlaceLayout fits along the surface axes.
    borehole_ = false;
    return SetElectrodes(numbers, x, y, z);
}

TSessionStatus TSurveySession::SetBoreholes(int32_t nb, int32_t nz, double dx, double dz) {
    for (const auto& [step, name] :
         {std::pair{dx, "step between boreholes"}, std::pair{dz, "step along the boreholes"}})
        if (const std::string p = CheckStep(step, name); !p.empty())
            return TSessionStatus::Failure("Electrode error", p);
    if (const TSessionStatus size = CheckLayoutSize(nb, nz); !size.ok) return size;
    std::vector<int32_t> numbers;
    std::vector<double> x, y, z;
    // Numbering runs down each borehole in turn: electrode b * nz + k + 1 stands at (b * dx, 0, k
    // * dz). With nz 4, electrode 6 stands at (dx, 0, dz).
    for (int32_t b = 0; b < nb; ++b)
        for (int32_t k = 0; k < nz; ++k) {
            numbers.push_back(b * nz + k + 1);
            x.push_back(b * dx);
            y.push_back(0.0);
            z.push_back(k * dz);
        }
    // Set before SetElectrodes, so PlaceLayout fits along the borehole axes.
    borehole_ = true;
    return SetElectrodes(numbers, x, y, z);
}

// Counts the defined slots themselves, independently of NbElectrodes.
int32_t TSurveySession::ElectrodeCount() const {
    int32_t count = 0;
    for (int32_t n = 1; n <= kMaxElectrodeNumber; ++n)
        if (sequence_->Cable.Electrodes[n].Defined != 0) ++count;
    return count;
}

// ---- Array settings ----

TSessionStatus TSurveySession::SetArrayType(int32_t index) {
    // Goes through the settings, so Apply's check covers the index.
    TSurveySettings settings = Settings();
    settings.SelectArrayType(index);
    return Apply(settings);
}

TSessionStatus TSurveySession::SetArrayType(std::string_view name) {
    int32_t index = 0;
    // The name is looked up for the current type, using borehole_.
    if (const std::string problem = settingstext::ParseArrayType(name, borehole_, index);
        !problem.empty())
        return TSessionStatus::Failure(problem);
    return SetArrayType(index);
}

int32_t TSurveySession::ArrayType() const {
    // The array type of whichever type is current.
    return borehole_ ? sequence_->BoreholeArrayType : sequence_->SurfaceArrayType;
}

TSessionStatus TSurveySession::SetSpacing(int32_t k, int32_t multiple,
                                          const std::vector<int32_t>& levels) {
    // The index counts from 0.
    if (k < 0 || k >= kNbSpacings)
        return TSessionStatus::Failure("Spacing: there are three spacings");
    TSurveySettings settings = Settings();
    TSpacingSetting& spacing = settings.spacings[static_cast<size_t>(k)];
    // Spacing 0 is always in use. Another spacing with a multiple of 1 or less is marked unused,
    // and its levels are dropped: k 1 with multiple 1 gives multiple 0 and no levels.
    const bool unused = k > 0 && multiple <= 1;
    spacing.multiple = unused ? 0 : multiple;
    spacing.levels = unused ? std::vector<int32_t>{} : levels;
    return Apply(settings);
}

TSessionStatus TSurveySession::SetChannels(int32_t channels) {
    TSurveySettings settings = Settings();
    settings.channels = channels;
    return Apply(settings);
}

// ---- Compute ----

TComputeResult TSurveySession::Compute(bool optimize) {
    // A roll-along result from an earlier list is dropped, since the list is about to be rebuilt.
    rollAlong_.reset();
    TSequence& seq = *sequence_;
    TComputeResult result;
    // Compute answers the injection count. The quadripoles and channels are read back from the
    // sequence.
    const int32_t injections = seq.Compute(borehole_);
    result.original = {seq.NbQuadripoles, injections, seq.NbChannelsUsed};
    result.full = seq.NbQuadripoles >= kMaxQuadripoles;
    // The explanation is built only for an empty list.
    if (seq.NbQuadripoles == 0) result.emptyReport = ExplainEmptyList(Settings(), seq.Cable.NbElectrodes);
    result.unmeasured = Unmeasured();
    origin_ = TListOrigin::kComputed;

    // Bridges noted for an earlier list are forgotten before a new optimisation can note its own.
    ForgetBridges();
    if (optimize) {
        // A copy of the list as computed, taken before Optimize rewrites it, so NoteBridges can
        // compare the two.
        const std::vector<Quadripole> asked = List();
        const int32_t steps = seq.Optimize(borehole_);
        NoteBridges(asked);
        result.optimized = {seq.NbQuadripoles, steps, seq.NbChannelsUsed};
        // After optimisation, the list is reordered for rest. Without it, the rest figures of the
        // list as it stands are only measured.
        result.rest = OrderForRest();
    } else {
        result.optimized = result.original;
        result.rest = RestFigures();
    }
    Conclude(result);
    // Recorded last, after every step that changes the list.
    ListMatches();
    return result;
}

void TSurveySession::Conclude(TComputeResult& result) const {
    // Durations come from injections and the time per injection.
    result.original.durationSeconds = SurveySeconds(result.original.injections, timePerInjection_);
    result.optimized.durationSeconds =
        SurveySeconds(result.optimized.injections, timePerInjection_);
    // For example, 60 original injections and 20 optimized give a gain of 3.0. No optimized
    // injection gives 0.
    result.gain = result.optimized.injections == 0
                      ? 0.0
                      : static_cast<double>(result.original.injections) /
                            static_cast<double>(result.optimized.injections);
}

std::vector<int32_t> TSurveySession::Unmeasured() const {
    const TSequence& seq = *sequence_;
    std::vector<bool> used(kElectrodeSlots, false);
    for (int32_t i = 0; i < seq.NbQuadripoles; ++i) {
        const Quadripole& q = seq.Quadripoles[i];
        // Numbers outside the slot range, including 0, mark nothing.
        for (const int32_t n : {q.A, q.B, q.M, q.N})
            if (n > 0 && n < kElectrodeSlots) used[static_cast<size_t>(n)] = true;
    }
    std::vector<int32_t> unmeasured;
    // Ascending, which FullReport relies on for its bound.
    for (int32_t n = 1; n <= kLastScannedSlot; ++n)
        if (seq.Cable.Electrodes[n].Defined != 0 && !used[static_cast<size_t>(n)])
            unmeasured.push_back(n);
    return unmeasured;
}

TListStatistics TSurveySession::Statistics() {
    // Counted from the list as it stands now, which optimisation or reordering may have changed.
    const int32_t injections = sequence_->CountInjections();
    return {sequence_->NbQuadripoles, injections, sequence_->NbChannelsUsed,
            SurveySeconds(injections, timePerInjection_)};
}

bool TSurveySession::ListIsStale() const {
    // An empty list is never stale. Otherwise, either a table change or a change of list settings
    // makes it stale.
    return sequence_->NbQuadripoles > 0 &&
           (computedVersion_ != tableVersion_ || !SameListSettings(computedSettings_, Settings()));
}

// ---- Files ----

TFileStatus TSurveySession::Open(const std::string& fileName, char decimalSeparator,
                                 std::optional<bool> borehole) {
    // Read into a scratch table, so that a file in error leaves the layout as it was.
    auto scratch = std::make_unique<TCable>();
    std::vector<TCoordinateReader::Point> points;
    // Parse errors come back as they are, before anything is checked here.
    const TSequenceFileIO::ReadResult read =
        TSequenceFileIO::ReadElectrodes(fileName, decimalSeparator, *scratch, &points);
    if (!read.status.ok) return read.status;
    // Every electrode line names an electrode of its own, one the layout can look up.
    std::vector<int64_t> lineOf(kMaxElectrodeNumber + 1, 0);
    std::vector<TSurveyElectrode> layout;
    for (const TCoordinateReader::Point& p : points) {
        // Range is checked before the number indexes lineOf.
        if (!IsUsableNumber(p.number))
            return TFileStatus::Failure(TSequenceFileIO::kReadError, fileName, p.line,
                                        "the electrode number " + std::to_string(p.number) +
                                            " lies outside 1 to " +
                                            std::to_string(kLastScannedSlot));
        // 0 marks a number not yet seen. Otherwise it holds the first line, so both lines can be
        // named.
        int64_t& first = lineOf[static_cast<size_t>(p.number)];
        if (first != 0)
            return TFileStatus::Failure(TSequenceFileIO::kReadError, fileName, p.line,
                                        "electrode " + std::to_string(p.number) +
                                            " is listed twice (lines " + std::to_string(first) +
                                            " and " + std::to_string(p.line) + ")");
        first = p.line;
        for (const double c : {p.x, p.y, p.z})
            if (!std::isfinite(c) || std::fabs(c) > kLargestCoordinate)
                return TFileStatus::Failure(TSequenceFileIO::kReadError, fileName, p.line,
                                            "a coordinate of electrode " +
                                                std::to_string(p.number) +
                                                " is not a finite number within 1e8");
        layout.push_back({p.number, p.x, p.y, p.z});
    }
    // A file without electrode lines is refused before any placement.
    if (layout.empty())
        return TFileStatus::Failure(TSequenceFileIO::kReadError, fileName, 0,
                                    "no electrode line was found");
    // Sorted by number, so the layout's order does not depend on the file's line order.
    std::sort(layout.begin(), layout.end(),
              [](const TSurveyElectrode& l, const TSurveyElectrode& r) {
                  return l.Number < r.Number;
              });
    // The type as given, or else inferred: borehole when every Y is 0 and some Z is not. For
    // example, points (x, 0, -z) give borehole.
    const bool type = borehole.value_or(
        std::all_of(layout.begin(), layout.end(), [](const auto& e) { return e.Y == 0.0; }) &&
        std::any_of(layout.begin(), layout.end(), [](const auto& e) { return e.Z != 0.0; }));
    if (const std::string problem = PlaceLayout(layout, type); !problem.empty())
        return TFileStatus::Failure(kLayoutError, fileName, 0, problem);
    return TFileStatus::Success(fileName);
}

TFileStatus TSurveySession::Save(const std::string& fileName, int32_t sections, char separator,
                                 char decimalSeparator) {
    // A number shown twice refuses the save before anything is written.
    if (const int32_t n = grid_.FirstDuplicate(); n != 0)
        return TFileStatus::Failure(AlreadyDefined(n), fileName);
    // When the lowest bit of sections is set, the positions to be written are checked for
    // collisions at two decimals.
    if ((sections & 1) != 0) {
        // The file holds two decimals: electrodes closer than that would read back as one.
        std::map<std::string, int32_t> written;
        for (int32_t n = 1; n <= kLastScannedSlot; ++n) {
            if (sequence_->Cable.Electrodes[n].Defined == 0) continue;
            const TPoint3 p = sequence_->Position(n);
            // For example, (1.004, 0, 0) and (1.001, 0, 0) both give "1.00,0.00,0.00".
            const std::string key = Fixed(p.X, 2) + "," + Fixed(p.Y, 2) + "," + Fixed(p.Z, 2);
            // The scan is ascending, so the map holds the lower number, and the message names it
            // first.
            const auto [it, fresh] = written.emplace(key, n);
            if (!fresh)
                return TFileStatus::Failure(
                    "Cannot save the sequence text file", fileName, 0,
                    "its coordinates have two decimals, which cannot keep electrodes " +
                        std::to_string(it->second) + " and " + std::to_string(n) +
                        " apart (the spacing is below 0.01 m); export to another format, which "
                        "keeps full precision");
        }
    }
    return TSequenceFileIO::Write(*sequence_, fileName, sections, separator, decimalSeparator);
}

// ---- Positions and survey duration ----

TQuadripolePositions TSurveySession::Positions() const {
    // Plot positions and geometric factors are both worked out for the current type.
    TPlotPositions plotted = TPlotPositions::Of(*sequence_, borehole_);
    TQuadripolePositions positions;
    positions.x = std::move(plotted.X);
    positions.y = std::move(plotted.Y);
    positions.depth = std::move(plotted.Depth);
    const TSurvey survey = TSurvey::FromSequence(*sequence_, borehole_);
    positions.k.reserve(survey.Quadripoles.size());
    // A quadripole without a geometric factor gets NaN, so k stays aligned with the positions.
    for (const Quadripole& q : survey.Quadripoles)
        positions.k.push_back(
            TGeometricFactor::Of(survey, q).value_or(std::numeric_limits<double>::quiet_NaN()));
    return positions;
}

TSessionStatus TSurveySession::SetTimePerInjection(double seconds) {
    // Goes through Apply, so a refused value leaves the time as it was.
    TSurveySettings settings = Settings();
    settings.timePerInjection = seconds;
    return Apply(settings);
}

TSessionStatus TSurveySession::SetRestTime(double seconds) {
    // Goes through Apply, so a refused value leaves the rest as it was.
    TSurveySettings settings = Settings();
    settings.rest = seconds;
    return Apply(settings);
}

TRestFigures TSurveySession::RestFigures() const {
    const TSequence& seq = *sequence_;
    // Clamped to 0 through kMaxQuadripoles, so the span never covers more than the array holds.
    const int32_t count = std::clamp(seq.NbQuadripoles, int32_t{0}, kMaxQuadripoles);
    return TRestOrder::Measure({seq.Quadripoles, static_cast<size_t>(count)}, seq.NbChannels,
                               restTime_, timePerInjection_);
}

TRestFigures TSurveySession::OrderForRest() {
    // Without rest there is nothing to order for, so only the figures are measured.
    if (restTime_ <= 0.0) return RestFigures();
    TSequence& seq = *sequence_;
    const int32_t count = std::clamp(seq.NbQuadripoles, int32_t{0}, kMaxQuadripoles);
    TRestOrder::Result ordered =
        TRestOrder::Order({seq.Quadripoles, static_cast<size_t>(count)}, seq.NbChannels,
                          restTime_, timePerInjection_);
    // The reordered list is written back over the sequence's array.
    std::copy(ordered.List.begin(), ordered.List.end(), seq.Quadripoles);
    return ordered.Figures;
}

// No defined electrode, or any defined electrode with a nonzero Y, gives false. The answer is true
// only when every Y is 0 and some Z is not, the same rule Open uses to infer the type.
bool TSurveySession::ElectrodesLookBorehole() const {
    bool deep = false;
    for (int32_t n = 1; n < kElectrodeSlots; ++n) {
        const Electrode& e = sequence_->Cable.Electrodes[n];
        if (e.Defined == 0) continue;
        if (e.Y != 0.0f) return false;
        if (e.Z != 0.0f) deep = true;
    }
    return deep;
}
