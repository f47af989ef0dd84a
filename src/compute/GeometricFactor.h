#pragma once
// The geometric factor of a quadripole in double precision from the electrode coordinates, for
// the interchange formats (the sequence view keeps its own single-precision factor).

#include <optional>
#include <vector>

#include "model/Survey.h"

// Geometric factors, k, such that the apparent resistivity is k * (potential / current).
//
// Surface layout (homogeneous half-space with a flat surface, every electrode on it; X and Y
// enter the distances, the elevation Z is left out):
//   k = 2*pi / (1/AM - 1/AN - 1/BM + 1/BN)
// Borehole layout (half-space with image sources mirrored in the surface Z = 0):
//   k = 4*pi / (1/AM + 1/AM' - 1/AN - 1/AN' - 1/BM - 1/BM' + 1/BN + 1/BN')
// where XY' is the distance from X to the image of Y, that is with Y's Z negated. Z is the depth
// as the layout gives it, positive downwards; an electrode at Z = 0 is on the surface, where the
// borehole formula gives the surface one. Borehole distances use all three coordinates.
//
// Sign convention: k takes the sign of the denominator, so a normal array (M nearer to A, N
// nearer to B) has k > 0, and reversing M and N (or A and B) negates it. A term with the remote
// pole (absent electrode) vanishes. A pair of coincident electrodes, or a zero denominator,
// gives no factor (nullopt): the measurement has no finite k.
//
// Examples: Wenner with A, M, N, B at 0, a, 2a, 3a: 2*pi*a. Pole-pole with B, N at distance d:
// 2*pi*d. The same Wenner buried at depth h on the borehole formula: 4*pi / (1/a + 1/r1 - 1/(2a)
// - 1/r2 - ...), with r1, r2 the distances to the images.
class TGeometricFactor {
  public:
    // Factor of quadripole q of the survey, with the formula of its layout. nullopt when an
    // electrode has no position, two electrodes coincide or the denominator is 0.
    static std::optional<double> Of(const TSurvey& survey, const Quadripole& q);

    // The same for a whole survey, one entry per quadripole.
    static std::vector<std::optional<double>> All(const TSurvey& survey);

    // The formulas on positions; nullptr stands for the remote pole.
    static std::optional<double> Surface(const TSurveyElectrode* a, const TSurveyElectrode* b,
                                         const TSurveyElectrode* m, const TSurveyElectrode* n);
    static std::optional<double> Borehole(const TSurveyElectrode* a, const TSurveyElectrode* b,
                                          const TSurveyElectrode* m, const TSurveyElectrode* n);
};
