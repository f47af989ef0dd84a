// The double-precision geometric factor against values worked out by hand, on the surface and
// with image sources for buried electrodes.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "compute/GeometricFactor.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct Case {
    const char* name;
    bool borehole;
    // Positions of electrodes 1..4; quadripole numbers refer to them, 0 = remote.
    TSurveyElectrode electrodes[4];
    Quadripole q;
    std::optional<double> expected;
};

const Case kCases[] = {
    {"WennerA2",
     false,
     {{1, 0, 0, 0}, {2, 2, 0, 0}, {3, 4, 0, 0}, {4, 6, 0, 0}},
     {1, 4, 2, 3},
     4 * kPi},
    // A B M N at 0 1 3 4: 1/3 - 1/4 - 1/2 + 1/3 = -1/12.
    {"DipoleDipoleN2",
     false,
     {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 3, 0, 0}, {4, 4, 0, 0}},
     {1, 2, 3, 4},
     -24 * kPi},
    {"ReversedDipoleNegates",
     false,
     {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 3, 0, 0}, {4, 4, 0, 0}},
     {1, 2, 4, 3},
     24 * kPi},
    // B at 0, M at 1, N at 2: -1 + 1/2.
    {"PoleDipole",
     false,
     {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 2, 0, 0}, {4, 9, 9, 0}},
     {0, 1, 2, 3},
     -4 * kPi},
    {"PolePoleAcrossY",
     false,
     {{1, 0, 0, 0}, {2, 0, 3, 0}, {3, 9, 0, 0}, {4, 8, 0, 0}},
     {0, 1, 0, 2},
     6 * kPi},
    // The surface formula is a flat half-space's: the elevation is left out, so the distance
    // from (0,0,0) to (3,0,4) counts as 3.
    {"SurfaceIgnoresElevation",
     false,
     {{1, 0, 0, 0}, {2, 3, 0, 4}, {3, 9, 0, 0}, {4, 8, 0, 0}},
     {0, 1, 0, 2},
     6 * kPi},
    // Z = 0: the images coincide with the electrodes and the borehole formula is the surface one.
    {"BoreholeAtSurfaceIsWenner",
     true,
     {{1, 0, 0, 0}, {2, 2, 0, 0}, {3, 4, 0, 0}, {4, 6, 0, 0}},
     {1, 4, 2, 3},
     4 * kPi},
    // B at depth 1, N at depth 2 in one hole: 1/1 + 1/3.
    {"BuriedPolePole",
     true,
     {{1, 0, 0, 1}, {2, 0, 0, 2}, {3, 5, 0, 0}, {4, 6, 0, 0}},
     {0, 1, 0, 2},
     3 * kPi},
    // Wenner a = 1 along X at depth 1: 1 + 2/sqrt(5) - 2/sqrt(8) (direct terms 1 - 1/2 - 1/2 + 1).
    {"BuriedWenner",
     true,
     {{1, 0, 0, 1}, {2, 1, 0, 1}, {3, 2, 0, 1}, {4, 3, 0, 1}},
     {1, 4, 2, 3},
     4 * kPi / (1 + 2 / std::sqrt(5.0) - 2 / std::sqrt(8.0))},
    // Cross-hole: A (0,0,1), B (0,0,3), M (2,0,1), N (2,0,3). Direct 1/2 - 1/sqrt8 - 1/sqrt8 +
    // 1/2; images AM' = sqrt(4+4), AN' = sqrt(4+16), BM' = sqrt(4+16), BN' = sqrt(4+36).
    {"CrossHole",
     true,
     {{1, 0, 0, 1}, {2, 0, 0, 3}, {3, 2, 0, 1}, {4, 2, 0, 3}},
     {1, 2, 3, 4},
     4 * kPi /
         (1 - 2 / std::sqrt(8.0) + 1 / std::sqrt(8.0) - 2 / std::sqrt(20.0) + 1 / std::sqrt(40.0))},
    {"CoincidentElectrodes",
     false,
     {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 4, 0, 0}, {4, 6, 0, 0}},
     {3, 4, 1, 2},
     std::nullopt},
    // Symmetric array: both potential electrodes equidistant, G = 0.
    {"ZeroDenominator",
     false,
     {{1, -1, 0, 0}, {2, 1, 0, 0}, {3, 0, -1, 0}, {4, 0, 1, 0}},
     {1, 2, 3, 4},
     std::nullopt},
    {"NoPosition",
     false,
     {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 2, 0, 0}, {4, 3, 0, 0}},
     {1, 2, 3, 7},
     std::nullopt},
};

class GeometricFactorTest : public ::testing::TestWithParam<Case> {};

TEST_P(GeometricFactorTest, MatchesTheHandValue) {
    const Case& c = GetParam();
    TSurvey survey;
    survey.Borehole = c.borehole;
    for (const TSurveyElectrode& e : c.electrodes) survey.SetElectrode(e);
    const std::optional<double> k = TGeometricFactor::Of(survey, c.q);
    ASSERT_EQ(k.has_value(), c.expected.has_value());
    if (k) {
        EXPECT_LE(std::fabs(*k - *c.expected), 1e-9 * std::fabs(*c.expected)) << *k;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometricFactorTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
