// Snapshots of a survey, for undo and redo.

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "session/SurveySession.h"

// Everything Restore puts back; the two comparison methods each read only part of it.
struct TSurveySnapshot::State {
    TCable cable;
    std::vector<MeasuredPosition> measured;
    std::vector<Quadripole> list;
    int32_t channelsUsed = 0;
    TSurveySettings settings;
    // Shared between snapshots while the cells do not change: a large grid is kept once.
    std::shared_ptr<const TNodeGrid> grid;
    // The list matched the electrode table then (its settings are compared anew).
    bool listMatchedTable = true;
    TSurveySettings computedSettings;
    TListOrigin origin = TListOrigin::kComputed;
    std::vector<Quadripole> bridges;
    TLayoutReport layoutReport;
    std::vector<TSurveyElectrode> fittedLayout;
    std::vector<int32_t> fittedRemotes;
    // Whether the placement matched the electrode table when the snapshot was taken.
    bool placedCurrent = false;
    // Kept only while they belonged to the electrodes of the snapshot.
    std::optional<TRollAlongResult> rollAlong;
    TResolutionImage resolution;
};

namespace {

// Compares every entry of the Electrodes array, undefined ones included.
bool SameCable(const TCable& a, const TCable& b) {
    if (a.OriginX != b.OriginX || a.OriginYZ != b.OriginYZ || a.SpacingX != b.SpacingX ||
        a.SpacingYZ != b.SpacingYZ || a.NbElectrodes != b.NbElectrodes ||
        a.NbNodesX != b.NbNodesX || a.NbNodesYZ != b.NbNodesYZ)
        return false;
    return std::equal(std::begin(a.Electrodes), std::end(a.Electrodes), std::begin(b.Electrodes),
                      [](const Electrode& l, const Electrode& r) {
                          return l.Defined == r.Defined && l.X == r.X && l.Y == r.Y && l.Z == r.Z;
                      });
}

bool SameMeasured(const MeasuredPosition& l, const MeasuredPosition& r) {
    return l.Number == r.Number && l.NodeX == r.NodeX && l.NodeY == r.NodeY &&
           l.NodeZ == r.NodeZ && l.X == r.X && l.Y == r.Y && l.Z == r.Z;
}

}  // namespace

TSurveySnapshot::TSurveySnapshot() = default;

// The same state, or both empty, counts as equal and one empty does not. Bridges, layout results,
// the roll-along and resolution are left out of the comparison.
bool TSurveySnapshot::SameSurvey(const TSurveySnapshot& other) const {
    if (state_ == other.state_) return true;
    if (!state_ || !other.state_) return false;
    const State& a = *state_;
    const State& b = *other.state_;
    return SameCable(a.cable, b.cable) &&
           std::equal(a.measured.begin(), a.measured.end(), b.measured.begin(), b.measured.end(),
                      SameMeasured) &&
           a.list == b.list && a.channelsUsed == b.channelsUsed && a.settings == b.settings &&
           *a.grid == *b.grid && a.listMatchedTable == b.listMatchedTable &&
           a.computedSettings == b.computedSettings && a.origin == b.origin;
}

// A looser test than SameSurvey: settings and channels are ignored, undefined electrodes'
// coordinates don't count, and two grids that show no cell count as equal.
bool TSurveySnapshot::SameWork(const TSurveySnapshot& other) const {
    if (state_ == other.state_) return true;
    if (!state_ || !other.state_) return false;
    const State& a = *state_;
    const State& b = *other.state_;
    const bool sameElectrodes = std::equal(
        std::begin(a.cable.Electrodes), std::end(a.cable.Electrodes),
        std::begin(b.cable.Electrodes), [](const Electrode& l, const Electrode& r) {
            return l.Defined == r.Defined &&
                   (l.Defined == 0 || (l.X == r.X && l.Y == r.Y && l.Z == r.Z));
        });
    const bool sameCells = *a.grid == *b.grid ||
                           (a.grid->CountShown() == 0 && b.grid->CountShown() == 0);
    return sameElectrodes && sameCells && a.list == b.list &&
           std::equal(a.measured.begin(), a.measured.end(), b.measured.begin(), b.measured.end(),
                      SameMeasured);
}

TSurveySnapshot TSurveySession::Snapshot() const {
    auto state = std::make_shared<TSurveySnapshot::State>();
    const TSequence& seq = *sequence_;
    state->cable = seq.Cable;
    state->measured.assign(std::begin(seq.Measured), std::end(seq.Measured));
    state->list = List();
    state->channelsUsed = seq.NbChannelsUsed;
    state->settings = Settings();
    // An unchanged grid reuses the last shared copy, so a run of snapshots keeps one grid.
    if (!sharedGrid_ || !(*sharedGrid_ == grid_))
        sharedGrid_ = std::make_shared<const TNodeGrid>(grid_);
    state->grid = sharedGrid_;
    // Records whether the list was computed for the current table version.
    state->listMatchedTable = computedVersion_ == tableVersion_;
    state->computedSettings = computedSettings_;
    state->origin = origin_;
    state->bridges = bridges_;
    state->layoutReport = layoutReport_;
    state->fittedLayout = fittedLayout_;
    state->fittedRemotes = fittedRemotes_;
    state->placedCurrent = placedVersion_ == tableVersion_;
    // The roll-along is kept only while LastRollAlong still counts it as current.
    if (const TRollAlongResult* rollAlong = LastRollAlong()) state->rollAlong = *rollAlong;
    state->resolution = resolution_;
    TSurveySnapshot snapshot;
    snapshot.state_ = std::move(state);
    return snapshot;
}

void TSurveySession::Restore(const TSurveySnapshot& snapshot) {
    // An empty snapshot changes nothing.
    if (snapshot.Empty()) return;
    const TSurveySnapshot::State& state = *snapshot.state_;
    TSequence& seq = *sequence_;
    seq.Cable = state.cable;
    std::copy(state.measured.begin(), state.measured.end(), std::begin(seq.Measured));
    SetList(state.list);
    seq.NbChannelsUsed = state.channelsUsed;
    // Valid when it was taken, so Apply takes it whole.
    Apply(state.settings);
    grid_ = *state.grid;
    sharedGrid_ = state.grid;
    // A version of its own, so that nothing computed for another table counts as current; the
    // list, the placement and the results that belonged to the snapshot's table do again.
    TableChanged();
    // Set one version behind to mark the list as stale when it did not match back then.
    computedVersion_ = state.listMatchedTable ? tableVersion_ : tableVersion_ - 1;
    computedSettings_ = state.computedSettings;
    origin_ = state.origin;
    bridges_ = state.bridges;
    layoutReport_ = state.layoutReport;
    fittedLayout_ = state.fittedLayout;
    fittedRemotes_ = state.fittedRemotes;
    placedVersion_ = state.placedCurrent ? tableVersion_ : tableVersion_ - 1;
    rollAlong_ = state.rollAlong;
    // rollAlong_ may be an empty optional here; the version only makes any stored plan current
    // again.
    rollAlongVersion_ = tableVersion_;
    resolution_ = state.resolution;
    resolutionVersion_ = tableVersion_;
}

void TSurveySession::NewSurvey() {
    // A default-built session gives the default state, restored through the same path as undo.
    const TSurveySession fresh;
    Restore(fresh.Snapshot());
}
