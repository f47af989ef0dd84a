// Geometric factors of generated quadripoles against the textbook factors of each array.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "ComputeTestSupport.h"
#include "model/Sequence.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kStep = 2.5f;  // grid step in metres

// One parametrised case. The borehole flag chooses both the array-type field that receives
// arrayType and the mode passed to Compute. expected must hold for each quadripole generated, so
// each case selects a single level on a single spacing.
struct KCase {
    const char* name;
    bool borehole;
    int32_t arrayType;
    TestLayout layout;
    std::vector<SpacingSetting> spacings;  // one active spacing
    double expected;                       // factor of every quadripole generated
};

// Line(n) with both grid steps set to 2.5 m, so a spacing multiple of 1 gives a dipole length of
// 2.5 m.
TestLayout SteppedLine(int32_t n) {
    TestLayout l = Line(n);
    l.spacingX = kStep;
    l.spacingYZ = kStep;
    return l;
}

// Two boreholes 4 m apart with electrodes every 2.5 m down each.
TestLayout TwoBoreholes() {
    // Two columns of six rows. Rows are filled left column then right, so column 0 (X = 0) holds
    // electrodes 1 to 6 and column 1 (X = 4) holds 7 to 12, each numbered downward.
    TestLayout l;
    l.nx = 2;
    l.ny = 6;
    l.spacingX = 4.0f;
    l.spacingYZ = kStep;
    for (int32_t i = 0; i < l.ny; ++i) {
        l.numbers.push_back(1 + i);
        l.numbers.push_back(7 + i);
    }
    return l;
}

// n: separation in dipole lengths, a: dipole length.
double DipoleDipoleK(double n, double a) {
    // The sign is negative. For example, n = 2 and a = 2.5 give -π·2·3·4·2.5 = -60π, about -188.5.
    return -kPi * n * (n + 1) * (n + 2) * a;
}
double PoleDipoleK(double n, double a) {
    // For example, n = 2 and a = 2.5 give -2π·2·3·2.5 = -30π.
    return -2 * kPi * n * (n + 1) * a;
}
double SchlumbergerK(double n, double a) {
    // For example, n = 3 and a = 2.5 give π·3·4·2.5 = 30π.
    return kPi * n * (n + 1) * a;
}
// Current pair and potential pair h apart across two boreholes b apart.
double CrossHoleK(double h, double b) {
    // For example, h = 5 and b = 4: hypot is √41 ≈ 6.403, the denominator is 0.2 - 0.1562 ≈
    // 0.0438, and the factor is about 71.7.
    return kPi / (1 / h - 1 / std::hypot(b, h));
}

std::vector<KCase> Cases() {
    const TestLayout line = SteppedLine(30);
    const double a1 = kStep;
    // a2 is the dipole length under spacing multiple 2. In the cases that use it, n is the level
    // divided by 2, so level 3 gives n = 1.5 and level 5 gives n = 2.5. Their first spacing is
    // kept with no levels, so only the second is active.
    const double a2 = 2 * kStep;
    // clang-format off
    return {
        {"Wenner1", false, kWenner, line, {{1, {1}}}, 2 * kPi * a1},
        {"Wenner4", false, kWenner, line, {{1, {4}}}, 2 * kPi * 4 * a1},
        {"WennerSchlumberger1Level3", false, kWennerSchlumberger, line, {{1, {3}}},
         SchlumbergerK(3, a1)},
        {"WennerSchlumberger2Level3", false, kWennerSchlumberger, line, {{1, {}}, {2, {3}}},
         SchlumbergerK(1.5, a2)},
        {"SchlumbergerReciprocal2Level4", false, kSchlumbergerReciprocal, line, {{1, {}}, {2, {4}}},
         SchlumbergerK(2, a2)},
        {"DipoleDipole1Level2", false, kDipoleDipole, line, {{1, {2}}}, DipoleDipoleK(2, a1)},
        {"DipoleDipole2Level5", false, kDipoleDipole, line, {{1, {}}, {2, {5}}},
         DipoleDipoleK(2.5, a2)},
        {"PoleDipoleForward2Level3", false, kPoleDipoleForward, line, {{1, {}}, {2, {3}}},
         PoleDipoleK(1.5, a2)},
        {"PoleDipoleReverse1Level2", false, kPoleDipoleReverse, line, {{1, {2}}},
         PoleDipoleK(2, a1)},
        {"CrossDiagonalPolePoleLevel3", false, kCrossDiagonalPolePole, line, {{1, {3}}},
         2 * kPi * 3 * a1},
        {"CompletePolePoleLevel1", false, kCompletePolePole, line, {{1, {1}}}, 2 * kPi * a1},
        {"BoreholeEquatorialLevel2", true, kBoreholeEquatorial, TwoBoreholes(), {{1, {2}}},
         CrossHoleK(2 * kStep, 4.0)},
    };
    // clang-format on
}

class KFactorOfGenerated : public testing::TestWithParam<KCase> {};

TEST_P(KFactorOfGenerated, MatchesTheTextbookFactor) {
    const KCase& c = GetParam();
    auto sequence = std::make_unique<TSequence>();
    Place(*sequence, c.layout, c.borehole);
    SetSpacings(*sequence, c.spacings);
    (c.borehole ? sequence->BoreholeArrayType : sequence->SurfaceArrayType) = c.arrayType;
    sequence->Compute(c.borehole);
    // Without this check, a case that generated nothing would pass the loop below without testing
    // anything.
    ASSERT_GT(sequence->NbQuadripoles, 0);
    // The tolerance is relative to the expected magnitude, and fabs keeps it positive for the
    // negative dipole factors.
    for (int32_t i = 0; i < sequence->NbQuadripoles; ++i)
        ASSERT_NEAR(static_cast<double>(sequence->KFactor(i)), c.expected,
                    1e-5 * std::fabs(c.expected))
            << "quadripole " << i;
}

// Each case is named by its name field, so a failing array shows up by name.
INSTANTIATE_TEST_SUITE_P(Arrays, KFactorOfGenerated, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<KCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
