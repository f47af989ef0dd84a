/*
 * Appends quadripoles to a list while skipping measurements it already holds, using a
 * TMeasurementSet filled from the list at each call and updated as entries are appended.
 * Reciprocals are gathered from the list before any appending, so none of them is reciprocated
 * again. DropLargeFactors filters a survey's list in place by geometric factor.
 */
#include "compute/ListOperations.h"

#include <cmath>

#include "compute/GeometricFactor.h"
#include "model/MeasurementSet.h"
#include "model/Sequence.h"

namespace {

// Appends `candidates` to `list` past those already held by `listed`, within the capacity.
void AppendNew(std::vector<Quadripole>& list, const std::vector<Quadripole>& candidates,
               TMeasurementSet& listed, TListOperations::AppendResult& result) {
    // Checked before the capacity, so a duplicate met on a full list counts in duplicates, not
    // leftOut.
    for (const Quadripole& q : candidates) {
        if (listed.Contains(q)) {
            ++result.duplicates;
            continue;
        }
        // The loop goes on once full, so leftOut counts every remaining distinct candidate.
        if (list.size() >= static_cast<size_t>(kMaxQuadripoles)) {
            result.full = true;
            ++result.leftOut;
            continue;
        }
        list.push_back(q);
        // Recording it here makes a later repeat within the same candidates count as a duplicate.
        listed.Add(q);
        ++result.added;
    }
}

// A set holding the measurements of `list` (at most 16000 distinct ones are ever held).
void Fill(TMeasurementSet& set, const std::vector<Quadripole>& list) {
    for (const Quadripole& q : list) set.Add(q);
}

}  // namespace

TListOperations::AppendResult TListOperations::AppendDistinct(
    std::vector<Quadripole>& list, const std::vector<Quadripole>& extra) {
    AppendResult result;
    TMeasurementSet listed;
    Fill(listed, list);
    AppendNew(list, extra, listed, result);
    return result;
}

TListOperations::AppendResult TListOperations::AppendReciprocals(std::vector<Quadripole>& list) {
    AppendResult result;
    std::vector<Quadripole> reciprocals;
    reciprocals.reserve(list.size());
    for (const Quadripole& q : list) {
        if (q.A == 0 || q.B == 0 || q.M == 0 || q.N == 0)
            ++result.poles;
        else
            reciprocals.push_back({q.M, q.N, q.A, q.B});
    }
    TMeasurementSet listed;
    Fill(listed, list);
    AppendNew(list, reciprocals, listed, result);
    return result;
}

int32_t TListOperations::DropLargeFactors(TSurvey& survey, double maxK) {
    // Written as a negation so that a NaN maxK also returns 0.
    if (!(maxK > 0.0)) return 0;
    std::vector<Quadripole> kept;
    kept.reserve(survey.Quadripoles.size());
    for (const Quadripole& q : survey.Quadripoles) {
        const std::optional<double> k = TGeometricFactor::Of(survey, q);
        // An empty optional (no finite k) is dropped as well.
        if (k && std::fabs(*k) <= maxK) kept.push_back(q);
    }
    const auto dropped = static_cast<int32_t>(survey.Quadripoles.size() - kept.size());
    survey.Quadripoles = std::move(kept);
    return dropped;
}
