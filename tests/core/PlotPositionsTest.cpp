// Plotting positions: the median depth of investigation against the published table, the
// horizontal midpoint, borehole means, and the cases without a depth.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "compute/PlotPositions.h"
#include "model/Sequence.h"

namespace {

constexpr float kA = 2.5f;  // electrode spacing a
constexpr float kStart = 10.0f;

// A sequence with electrodes 1..9 along X at kStart + (n - 1) * a, and the given quadripoles.
std::unique_ptr<TSequence> OnLine(const std::vector<Quadripole>& quads) {
    auto s = std::make_unique<TSequence>();
    for (int32_t n = 1; n <= 9; ++n)
        s->Cable.Electrodes[n] = Electrode{kStart + kA * static_cast<float>(n - 1), 0.0f, 0.0f, n};
    s->Cable.NbElectrodes = 9;
    for (const Quadripole& q : quads) s->Quadripoles[s->NbQuadripoles++] = q;
    return s;
}

struct PublishedCase {
    const char* array;
    Quadripole q;       // electrode n sits at (n - 1) a
    double depthOverA;  // published to three decimals
    double xOverA;      // horizontal position from the first electrode
};

TEST(PlotPositionsTest, SurfaceDepthsMatchThePublishedTable) {
    const PublishedCase cases[] = {
        {"Wenner", {1, 4, 2, 3}, 0.519, 1.5},
        {"dipole-dipole n=1", {1, 2, 3, 4}, 0.416, 1.5},
        {"dipole-dipole n=2", {1, 2, 4, 5}, 0.697, 2.0},
        {"dipole-dipole n=6", {1, 2, 8, 9}, 1.730, 4.0},
        {"pole-dipole n=1, remote A", {0, 1, 2, 3}, 0.519, 0.75},
        {"Wenner-Schlumberger n=2", {1, 6, 3, 4}, 0.925, 2.5},
        {"pole-pole", {0, 1, 0, 2}, 0.866, 0.5},
        {"dipole-dipole n=1, potential dipole reversed", {1, 2, 4, 3}, 0.416, 1.5},
    };
    for (const PublishedCase& c : cases) {
        SCOPED_TRACE(c.array);
        const auto s = OnLine({c.q});
        const TPlotPositions p = TPlotPositions::Of(*s, false);
        ASSERT_EQ(p.Size(), 1);
        ASSERT_TRUE(p.HasDepth(0));
        EXPECT_NEAR(p.Depth[0] / kA, c.depthOverA, 0.0006);
        EXPECT_NEAR(p.X[0], kStart + c.xOverA * kA, 1e-9);
        EXPECT_EQ(p.Y[0], 0.0);
    }
}

TEST(PlotPositionsTest, PolePoleDepthIsSolvedToAMillionth) {
    // One pair at distance r: (1/r)(1 - (1 + 4z^2/r^2)^-1/2) = 1/(2r) gives z = r sqrt(3) / 2.
    for (const double r : {0.01, 1.0, 7.3, 2500.0}) {
        const Electrode b{0.0f, 0.0f, 0.0f, 1};
        const Electrode n{static_cast<float>(r), 0.0f, 0.0f, 2};
        const double expected = static_cast<double>(n.X) * std::sqrt(3.0) / 2.0;
        EXPECT_NEAR(TPlotPositions::MedianDepth(nullptr, &b, nullptr, &n), expected,
                    1e-6 * expected)
            << "r = " << r;
    }
}

TEST(PlotPositionsTest, DepthIsUndefinedWhenTheTotalVanishes) {
    auto s = OnLine({{1, 4, 2, 2}, {0, 0, 0, 0}});
    // A and B on the X axis, M and N straddling it: every distance equal, the signed sum is 0.
    s->Cable.Electrodes[7] = Electrode{11.25f, 1.25f, 0.0f, 7};
    s->Cable.Electrodes[8] = Electrode{11.25f, -1.25f, 0.0f, 8};
    s->Quadripoles[s->NbQuadripoles++] = Quadripole{1, 2, 7, 8};
    const TPlotPositions p = TPlotPositions::Of(*s, false);
    ASSERT_EQ(p.Size(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(p.HasDepth(i)) << "entry " << i;
    EXPECT_DOUBLE_EQ(p.X[0], kStart + 1.25 * kA);  // M on N: the position is still defined
    EXPECT_TRUE(std::isnan(p.X[1]));               // no electrode at all
    EXPECT_DOUBLE_EQ(p.X[2], 11.25);
}

TEST(PlotPositionsTest, BoreholePositionIsTheMeanOfTheElectrodesPresent) {
    auto s = std::make_unique<TSequence>();
    // Two boreholes, at X = 0 and X = 6, electrodes every metre from Z = 1.
    for (int32_t n = 1; n <= 8; ++n)
        s->Cable.Electrodes[n] =
            Electrode{n <= 4 ? 0.0f : 6.0f, 0.0f, static_cast<float>((n - 1) % 4 + 1), n};
    struct Case {
        Quadripole q;
        double x, z;
    } const cases[] = {
        {{1, 2, 5, 6}, 3.0, 1.5},  // equatorial pair across the two holes
        {{1, 2, 7, 8}, 3.0, 2.5},  // diagonal
        {{0, 4, 0, 8}, 3.0, 4.0},  // remote electrodes are left out
        {{0, 3, 7, 8}, 4.0, 3.0 + 1.0 / 3.0},
    };
    for (const Case& c : cases) s->Quadripoles[s->NbQuadripoles++] = c.q;
    const TPlotPositions p = TPlotPositions::Of(*s, true);
    ASSERT_EQ(p.Size(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(p.X[i], cases[i].x);
        EXPECT_DOUBLE_EQ(p.Depth[i], cases[i].z);
        EXPECT_DOUBLE_EQ(p.Y[i], 0.0);
    }
}

TEST(PlotPositionsTest, SurfaceGridUsesBothHorizontalAxes) {
    auto s = std::make_unique<TSequence>();
    s->Cable.Electrodes[1] = Electrode{0.0f, 0.0f, 0.0f, 1};
    s->Cable.Electrodes[2] = Electrode{2.0f, 0.0f, 0.0f, 2};
    s->Cable.Electrodes[3] = Electrode{4.0f, 4.0f, 0.0f, 3};
    s->Cable.Electrodes[4] = Electrode{6.0f, 4.0f, 0.0f, 4};
    s->Quadripoles[s->NbQuadripoles++] = Quadripole{1, 2, 3, 4};
    const TPlotPositions p = TPlotPositions::Of(*s, false);
    EXPECT_DOUBLE_EQ(p.X[0], 3.0);
    EXPECT_DOUBLE_EQ(p.Y[0], 2.0);
    EXPECT_TRUE(p.HasDepth(0));
}

}  // namespace
