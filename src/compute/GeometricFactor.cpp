/*
 * Computes geometric factors by adding signed inverse distances over the four current-potential
 * pairs AM, AN, BM and BN. The borehole form adds each pair's distance to the mirrored electrode.
 * Of first turns a quadripole's electrode numbers into positions, and All applies Of to every
 * quadripole of a survey in list order.
 */
#include "compute/GeometricFactor.h"

#include <cmath>
#include <numbers>

namespace {

// 1 / distance from p to q, with q mirrored in Z = 0 when `image` is set; 0 when either is the
// remote; nullopt when they coincide. `flat` leaves Z out (surface layouts: a flat half-space).
std::optional<double> Inverse(const TSurveyElectrode* p, const TSurveyElectrode* q, bool image,
                              bool flat) {
    // The remote pole is tested before coincidence, so two remote poles give a term of 0 and not
    // nullopt.
    if (p == nullptr || q == nullptr) return 0.0;
    const double dx = p->X - q->X;
    const double dy = p->Y - q->Y;
    // With image set, p.Z + q.Z is the vertical gap from p to q mirrored in Z = 0: for example,
    // depths 2 and 3 give a gap of 5.
    const double dz = flat ? 0.0 : image ? p->Z + q->Z : p->Z - q->Z;
    const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (r == 0.0) return std::nullopt;
    return 1.0 / r;
}

std::optional<double> Factor(const TSurveyElectrode* a, const TSurveyElectrode* b,
                             const TSurveyElectrode* m, const TSurveyElectrode* n, bool images) {
    double g = 0.0;
    struct Pair {
        const TSurveyElectrode* current;
        const TSurveyElectrode* potential;
        double sign;
    };
    for (const Pair& pair :
         {Pair{a, m, 1.0}, Pair{a, n, -1.0}, Pair{b, m, -1.0}, Pair{b, n, 1.0}}) {
        // Direct distances drop Z only in the surface form, where images is false and so flat is
        // true; mirrored distances always use all three coordinates.
        const std::optional<double> direct = Inverse(pair.current, pair.potential, false, !images);
        // One coincident pair makes the whole factor undefined.
        if (!direct) return std::nullopt;
        g += pair.sign * *direct;
        if (images) {
            const std::optional<double> mirrored = Inverse(pair.current, pair.potential, true, false);
            if (!mirrored) return std::nullopt;
            g += pair.sign * *mirrored;
        }
    }
    // For Wenner with A, M, N, B at 0, 1, 2, 3, g = 1 - 1/2 - 1/2 + 1 = 1, so k = 2*pi.
    if (g == 0.0 || !std::isfinite(g)) return std::nullopt;
    // When every Z is 0, each mirrored term equals its direct term and g doubles, so 4*pi/g gives
    // the same value as the surface form.
    return (images ? 4.0 : 2.0) * std::numbers::pi / g;
}

}  // namespace

std::optional<double> TGeometricFactor::Surface(const TSurveyElectrode* a,
                                                const TSurveyElectrode* b,
                                                const TSurveyElectrode* m,
                                                const TSurveyElectrode* n) {
    return Factor(a, b, m, n, false);
}

std::optional<double> TGeometricFactor::Borehole(const TSurveyElectrode* a,
                                                 const TSurveyElectrode* b,
                                                 const TSurveyElectrode* m,
                                                 const TSurveyElectrode* n) {
    return Factor(a, b, m, n, true);
}

std::optional<double> TGeometricFactor::Of(const TSurvey& survey, const Quadripole& q) {
    const TSurveyElectrode* positions[4] = {};
    const int32_t numbers[4] = {q.A, q.B, q.M, q.N};
    for (int i = 0; i < 4; ++i) {
        // Number 0 leaves nullptr, which the formulas treat as the remote pole.
        if (numbers[i] == 0) continue;
        positions[i] = survey.Find(numbers[i]);
        // Any other number with no position in the survey gives no factor.
        if (positions[i] == nullptr) return std::nullopt;
    }
    return survey.Borehole ? Borehole(positions[0], positions[1], positions[2], positions[3])
                           : Surface(positions[0], positions[1], positions[2], positions[3]);
}

std::vector<std::optional<double>> TGeometricFactor::All(const TSurvey& survey) {
    std::vector<std::optional<double>> factors;
    factors.reserve(survey.Quadripoles.size());
    for (const Quadripole& q : survey.Quadripoles) factors.push_back(Of(survey, q));
    return factors;
}
