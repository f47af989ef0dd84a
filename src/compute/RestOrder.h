#pragma once
// Electrode rest: an electrode that has just carried current is polarised, and a potential read
// on it soon after is spoiled by the charge-up. TRestOrder reorders whole injection groups of a
// list so that every potential measurement on an electrode comes at least a rest time after the
// start of the last injection that used that electrode for current.
//
// Time is counted in injections: injection i (from 0, as TInjectionCount cuts the list) starts
// at i x the time per injection, and its measurements are read during it. The rest of a
// measurement is the smallest, over its potential electrodes, of (its injection - the last
// injection at or before it that used the electrode for current) x the time per injection; an
// electrode that never carried current before has no limit. The remote electrode (0) is left
// out.
//
// Example (10 channels, 2 s per injection): (1,2,3,4), (3,4,1,2) measures electrodes 3 and 4 in
// injection 0 and 1 and 2 in injection 1, 2 s after electrodes 1 and 2 carried current: rest 2 s.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/Tquadripole.h"

// How a list fares against a rest time.
struct TRestFigures {
    double askedSeconds = 0.0;
    // The shortest rest of any measurement, in seconds; nullopt when no potential electrode of
    // the list carried current before its measurement.
    std::optional<double> shortestSeconds;
    // Measurements (quadripoles) whose rest is below the asked time.
    int32_t shortMeasurements = 0;
    int32_t injections = 0;
};

class TRestOrder {
  public:
    // The figures of `list` as it stands.
    static TRestFigures Measure(std::span<const Quadripole> list, int32_t channels,
                                double restSeconds, double secondsPerInjection);

    // True when `a` rests better than `b` by Order's rule: the longer shortest rest (counted up
    // to the asked time; none at all is the longest) first, then fewer short measurements.
    static bool RestsBetter(const TRestFigures& a, const TRestFigures& b);

    // The rest time in whole injections: the fewest injections whose time reaches restSeconds
    // (0 when restSeconds is 0 or less).
    static int32_t RestInjections(double restSeconds, double secondsPerInjection);

    struct Result {
        // The list reordered by whole injection groups: the same quadripoles, each group's
        // quadripoles in their given order, the same injection count.
        std::vector<Quadripole> List;
        TRestFigures Figures;
        // For each injection group of List (in order), its index among the groups of the input.
        std::vector<int32_t> Order;
    };

    // Reorders the injection groups of `list` so that every measurement rests at least
    // restSeconds; where that cannot be done, the shortest rest is made as long as the search
    // finds and then the measurements that fall short as few (a measurement read right after
    // its electrode carried current is spoiled most). Two groups of the same
    // current pair are never placed so that the count would join them, so the injection count
    // and every group stay as they were. A rest of 0 or less, or a list that already rests
    // enough, is returned unchanged. Lists of 16000 quadripoles take well under a second.
    static Result Order(std::span<const Quadripole> list, int32_t channels, double restSeconds,
                        double secondsPerInjection);

    // The best order by exhaustive search (branch and bound), for lists of at most `maxGroups`
    // injection groups (nullopt beyond): the yardstick for Order on small cases.
    static std::optional<Result> Exact(std::span<const Quadripole> list, int32_t channels,
                                       double restSeconds, double secondsPerInjection,
                                       int32_t maxGroups = 10);
};
