#pragma once
// Operations on a whole quadripole list beyond computing it: appending another list (mixed
// arrays), appending reciprocals and dropping quadripoles whose geometric factor is too large.

#include <cstdint>
#include <vector>

#include "model/Survey.h"

// Example: list (1,2,3,4); AppendDistinct(list, {(1,2,4,3), (1,2,4,5)}) adds (1,2,4,5) only:
// {added 1, duplicates 1, full false}. AppendReciprocals then adds (3,4,1,2) and (4,5,1,2).
class TListOperations {
  public:
    struct AppendResult {
        int32_t added = 0;       // quadripoles appended
        int32_t duplicates = 0;  // dropped: the measurement was already in the list
        int32_t poles = 0;       // dropped: a pole quadripole has no reciprocal (reciprocals)
        // True when the list reached 16000 quadripoles and something was left out for that.
        bool full = false;
        int32_t leftOut = 0;  // quadripoles left out for want of room
    };

    // Appends each quadripole of `extra` in order unless the list already holds its measurement
    // (same A, B and the same unordered M, N; those appended before count too), up to 16000.
    static AppendResult AppendDistinct(std::vector<Quadripole>& list,
                                       const std::vector<Quadripole>& extra);

    // Appends the reciprocal (M, N, A, B) of every quadripole of the list as it was on entry,
    // unless its measurement is already listed, up to 16000. A quadripole with the remote pole
    // (any of A, B, M, N equal to 0) has no reciprocal in the same wiring: counted in `poles`.
    static AppendResult AppendReciprocals(std::vector<Quadripole>& list);

    // Removes the quadripoles whose |k| exceeds maxK (k of the survey's layout, TGeometricFactor),
    // and those that have no finite k; keeps the order of the others. Returns how many were
    // removed. A maxK that is not a positive number removes nothing.
    static int32_t DropLargeFactors(TSurvey& survey, double maxK);
};
