/*
 * Builds the measurement list of a roll-along line from the quadripoles of one spread.
 * TRollAlongPlan checks the spread, move and station count, and can derive the number of stations
 * from a line length. Distinct removes repeated measurements by key, and Following keeps the
 * quadripoles that touch the positions a move brings in. Shifted renumbers a list, Line joins the
 * first station's list with shifted copies of the following list, and Scheduled orders a list
 * through TScheduler and drops the bridging entries.
 */
#include "rollalong/RollAlong.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "compute/Scheduler.h"

namespace {

// One measurement: the current pair as given and the potential dipole either way round (a
// reversed dipole measures the same voltage with the other sign).
auto Key(const Quadripole& q) {
    // A and B stay in their given order, while M and N are sorted. So (1,2,3,4) and (1,2,4,3)
    // share a key, but (2,1,3,4) does not.
    return std::make_tuple(q.A, q.B, std::min(q.M, q.N), std::max(q.M, q.N));
}

}  // namespace

std::string TRollAlongPlan::Check() const {
    if (spread < 2) return "the spread holds at least 2 electrodes";
    if (step < 1 || step > spread)
        return "the move goes from 1 to the spread's " + std::to_string(spread) + " electrodes";
    if (stations < 1) return "there is at least one station";
    if (Length() > kLongestLine)
        return "the line of " + std::to_string(Length()) + " positions is longer than " +
               std::to_string(kLongestLine);
    return {};
}

std::string TRollAlongPlan::SetLength(int64_t length) {
    // When the spread or move is invalid, Check's reason is returned, because the number of moves
    // below cannot be computed with such values.
    if (spread < 2 || step < 1 || step > spread) return Check().empty() ? "" : Check();
    if (length < spread)
        return "the line of " + std::to_string(length) + " positions is shorter than the spread of " +
               std::to_string(spread);
    // For example, S = 8 and R = 4 with length 16 give 2 moves, reaching 16, so there are 3
    // stations. Length 15 gives 1 move, reaching 12, and the message names 12 and 16.
    const int64_t moves = (length - spread) / step;
    const int64_t reached = spread + moves * step;
    if (reached != length)
        return "whole moves of " + std::to_string(step) + " from a spread of " +
               std::to_string(spread) + " cover " + std::to_string(reached) + " or " +
               std::to_string(reached + step) + " positions, not " + std::to_string(length);
    // This keeps the station count within int32 before it is narrowed.
    if (moves + 1 > kLongestLine) return "too many stations";
    stations = static_cast<int32_t>(moves + 1);
    // Check still rejects a line longer than kLongestLine.
    return Check();
}

std::vector<Quadripole> TRollAlong::Distinct(std::span<const Quadripole> list) {
    std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> seen;
    std::vector<Quadripole> distinct;
    distinct.reserve(list.size());
    for (const Quadripole& q : list)
        if (seen.insert(Key(q)).second) distinct.push_back(q);
    return distinct;
}

std::vector<Quadripole> TRollAlong::Following(std::span<const Quadripole> spread,
                                              const TRollAlongPlan& plan) {
    // For example, S = 8 and R = 4 give new positions 5..8.
    const int32_t firstNew = plan.spread - plan.step + 1;
    std::vector<Quadripole> following;
    for (const Quadripole& q : spread) {
        const int32_t e[4] = {q.A, q.B, q.M, q.N};
        // The remote pole 0 is below firstNew, so it never counts as a new position.
        if (std::any_of(std::begin(e), std::end(e), [&](int32_t n) { return n >= firstNew; }))
            following.push_back(q);
    }
    return following;
}

std::vector<Quadripole> TRollAlong::Shifted(std::span<const Quadripole> list, int32_t offset) {
    std::vector<Quadripole> moved(list.begin(), list.end());
    for (Quadripole& q : moved)
        for (int32_t* n : {&q.A, &q.B, &q.M, &q.N})
            if (*n != 0) *n += offset;
    return moved;
}

std::vector<Quadripole> TRollAlong::Line(std::span<const Quadripole> first,
                                         std::span<const Quadripole> following,
                                         const TRollAlongPlan& plan) {
    std::vector<Quadripole> line(first.begin(), first.end());
    // The max guards the reserve against a station count below 1.
    line.reserve(first.size() + following.size() * static_cast<size_t>(std::max(plan.stations - 1, 0)));
    for (int32_t k = 1; k < plan.stations; ++k) {
        // Station k is placed k * R positions along the line.
        const std::vector<Quadripole> moved = Shifted(following, k * plan.step);
        line.insert(line.end(), moved.begin(), moved.end());
    }
    return line;
}

std::vector<Quadripole> TRollAlong::Scheduled(std::span<const Quadripole> list, int32_t channels) {
    const TScheduleResult scheduled = TScheduler::Schedule(list, channels);
    std::vector<Quadripole> kept;
    kept.reserve(scheduled.List.size());
    size_t bridge = 0;
    for (size_t i = 0; i < scheduled.List.size(); ++i) {
        // A single cursor walks the bridges, so this relies on Bridges holding ascending indices
        // into List.
        if (bridge < scheduled.Bridges.size() && scheduled.Bridges[bridge] == i) {
            ++bridge;
            continue;
        }
        kept.push_back(scheduled.List[i]);
    }
    return kept;
}
