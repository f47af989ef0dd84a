#pragma once
// Where each quadripole of a sequence is drawn: its horizontal position and the depth it
// samples (surface layouts), or its place in the X-Z section (borehole layouts).
//
//   TPlotPositions p = TPlotPositions::Of(sequence, false);
//   // Wenner A, M, N, B at 0, 2, 4, 6 m along X: p.X[0] == 3, p.Y[0] == 0,
//   // p.Depth[0] == 0.519 * 2 (to three digits), p.HasDepth(0) is true.

#include <cstdint>
#include <vector>

#include "model/Sequence.h"

class TSequence;

class TPlotPositions {
  public:
    // One entry per quadripole 0..NbQuadripoles-1 of the sequence.
    // Surface: X, Y are the midpoint between the centre of the current electrodes present and the
    // centre of the potential electrodes present (an electrode number 0 is absent), Depth the
    // median depth of investigation (MedianDepth below), NaN where it is undefined.
    // Borehole: X, Y and Depth are the mean X, Y and Z of the electrodes present.
    // A quadripole without any electrode present has NaN everywhere.
    std::vector<double> X;
    std::vector<double> Y;
    std::vector<double> Depth;

    static TPlotPositions Of(const TSequence& sequence, bool borehole);

    int32_t Size() const { return static_cast<int32_t>(X.size()); }
    bool HasDepth(int32_t index) const;

    // Median depth of investigation of Edwards (1977) for current electrodes a, b and potential
    // electrodes m, n, each nullptr when absent. Every pair of a current electrode C and a
    // potential electrode P at distance r > 0 contributes, with sign + for (A, M) and (B, N) and
    // - for (A, N) and (B, M), F_r(z) = (1/r)(1 - (1 + 4z^2/r^2)^(-1/2)); the median depth is
    // the smallest z where the signed sum reaches half its limit (the signed sum of 1/r), solved
    // to 1e-9 relative. NaN when that limit is 0 (nothing to halve: no depth).
    // Examples: pole-pole (b, n only) at distance r gives r * sqrt(3) / 2; Wenner of spacing a
    // gives 0.519 a.
    static double MedianDepth(const Electrode* a, const Electrode* b, const Electrode* m,
                              const Electrode* n);
    static double MedianDepth(const TPoint3* a, const TPoint3* b, const TPoint3* m,
                              const TPoint3* n);
};
