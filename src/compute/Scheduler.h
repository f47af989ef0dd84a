#pragma once
// Scheduling any list of quadripoles for a multi-channel instrument: imported, appended or mixed
// lists that the one-pass optimization of a computed list does not group well.

#include <cstdint>
#include <span>
#include <vector>

#include "model/Tquadripole.h"

// The scheduled list and its figures.
struct TScheduleResult {
    // Every input quadripole once (a potential dipole possibly reversed), plus the bridges.
    std::vector<Quadripole> List;
    // Positions in List of the bridging quadripoles the schedule added, ascending.
    std::vector<size_t> Bridges;
    int32_t InjectionsBefore = 0;  // of the input, as it was given
    int32_t InjectionsAfter = 0;   // of List
    int32_t ChannelsUsed = 1;      // the longest injection group of List
};

// Reorders a list so that a `channels`-channel instrument needs few current injections.
//
// The quadripoles are grouped by current pair (A, B) in the order of first appearance. Within
// a group the potential dipoles form a graph on the electrodes; it is cut into the fewest
// chains (M of each equal to N of the one before, a dipole reversed where that chains), and a
// chain is joined to the next by a bridging quadripole (A, B, end of the chain, start of the
// next) when the injection group at the chain's end has room for the bridge and one more
// measurement, so that the bridge costs no injection. A bridge never repeats a measurement of
// its group. Each side of the current pair (by electrode number: ahead of both current
// electrodes, behind both, or between) is chained on its own where that needs no more injections
// than chaining the group as one: a bridge that joins a chain ahead to one behind makes an
// injection measure on both sides, which the electrode rest (TRestOrder) cannot order well. At
// as few injections, fewer bridges are preferred. When the chained order of a group would need
// more injections than the group's quadripoles in their given order, the given order is kept
// for that group.
//
// Guarantees: no input quadripole is lost or changed beyond the order of M and N; the output
// holds at most max(16000, input length) quadripoles (bridges stop at 16000); InjectionsAfter
// <= InjectionsBefore. With one channel nothing is bridged.
//
// Example (8 channels): (1,2,3,4), (5,6,7,8), (1,2,5,4), (1,2,5,6) becomes (1,2,3,4), (1,2,4,5),
// (1,2,5,6), (5,6,7,8): 2 injections instead of 4.
class TScheduler {
  public:
    static TScheduleResult Schedule(std::span<const Quadripole> list, int32_t channels);

    // For each current pair, ceil(its quadripoles / channels), summed: no order does better
    // without adding measurements.
    static int32_t LowerBound(std::span<const Quadripole> list, int32_t channels);
};
