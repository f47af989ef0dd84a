#pragma once
// Roll-along: a spread of S electrodes (the instrument's cables) measured at one station, then
// moved R electrode positions along the line for the next station, and so on, so that a line
// longer than the cables is covered by one spread's sequence.
//
// Numbers: the spread's electrodes are numbered locally 1..S as the instrument sees them at every
// station; electrode e of station k (from 0) stands at the line's position e + k R (global
// numbers 1..L, L = S + (K - 1) R for K stations). 0 stays the remote pole, which does not move.
//
// Example (S = 8, R = 4, 3 stations, line of 16): a spread list holding (1,2,3,4) and (5,6,7,8)
// is measured whole at station 1; stations 2 and 3 measure only (5,6,7,8), the quadripole that
// uses one of the new positions 5..8; the line then holds (1,2,3,4), (5,6,7,8), (9,10,11,12),
// (13,14,15,16): each measurement once.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/Tquadripole.h"

// Spread, move and stations of one roll-along line.
struct TRollAlongPlan {
    int32_t spread = 0;    // S: electrodes of the spread, 2 and up
    int32_t step = 0;      // R: positions moved between stations, 1..S
    int32_t stations = 0;  // K: 1 and up

    static constexpr int32_t kLongestLine = 65535;

    // L = S + (K - 1) R, the positions of the line.
    int64_t Length() const {
        return static_cast<int64_t>(spread) + static_cast<int64_t>(stations - 1) * step;
    }
    // Empty when sound; otherwise what is wrong, in one sentence naming the value at fault.
    std::string Check() const;
    // The stations that cover a line of `length` positions exactly; fails (returns the reason,
    // with the nearest lengths that whole moves reach) when the length is shorter than the
    // spread or not reached by whole moves. Sets `stations` on success.
    std::string SetLength(int64_t length);
};

class TRollAlong {
  public:
    // The list without repeated measurements (same A and B, the same M and N either way round),
    // first occurrences kept in order.
    static std::vector<Quadripole> Distinct(std::span<const Quadripole> list);

    // The quadripoles of a spread list that use at least one of the R positions a move brings in
    // (local numbers S - R + 1 .. S), in their order: what every station after the first
    // measures.
    static std::vector<Quadripole> Following(std::span<const Quadripole> spread,
                                             const TRollAlongPlan& plan);

    // The list moved by `offset` positions (0, the remote pole, stays 0).
    static std::vector<Quadripole> Shifted(std::span<const Quadripole> list, int32_t offset);

    // The whole line in global numbers, station by station: the first station's list, then the
    // following list moved by k R for station k = 1..K - 1.
    static std::vector<Quadripole> Line(std::span<const Quadripole> first,
                                        std::span<const Quadripole> following,
                                        const TRollAlongPlan& plan);

    // The list ordered for a `channels`-channel instrument (grouped by current pair, potential
    // dipoles chained, as TScheduler does) without bridging quadripoles: a station measures
    // nothing but the spread's measurements, so the line holds each of them once.
    static std::vector<Quadripole> Scheduled(std::span<const Quadripole> list, int32_t channels);
};
