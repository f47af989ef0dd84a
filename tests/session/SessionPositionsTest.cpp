// The session's plotting positions with their geometric factors, the time per injection and the
// durations it gives, and the measurement type guessed from a file's electrodes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "session/SurveySession.h"

namespace {

// Indexes the cable's electrodes by the electrode number as it stands, with no offset.
const Electrode& At(const TSurveySession& session, int32_t n) {
    return session.Sequence().Cable.Electrodes[n];
}

// For Wenner quadripoles on a 2 m line, the marker sits at the mean x of the four electrodes, its
// depth is 0.519 times the M–N spacing, and |k| is 2π times that spacing.
TEST(SessionPositionsTest, WennerLineSitsAtItsCentreAtTheTabulatedDepth) {
    constexpr double a = 2.0;
    TSurveySession session;
    ASSERT_TRUE(session.SetLine(12, a).ok);
    ASSERT_TRUE(session.SetArrayType("Wenner").ok);
    ASSERT_TRUE(session.SetSpacing(0, 1, {1, 2}).ok);
    session.Compute();
    const TSequence& seq = session.Sequence();
    ASSERT_GT(seq.NbQuadripoles, 0);

    const TQuadripolePositions p = session.Positions();
    ASSERT_EQ(p.x.size(), static_cast<size_t>(seq.NbQuadripoles));
    ASSERT_EQ(p.k.size(), p.x.size());
    for (int32_t i = 0; i < seq.NbQuadripoles; ++i) {
        SCOPED_TRACE(i);
        const Quadripole& q = seq.Quadripoles[i];
        // In a Wenner quadripole the M–N distance is the spacing a times the level, so it serves
        // as the reference length.
        const double spacing = std::abs(At(session, q.M).X - At(session, q.N).X);
        const double centre =
            (At(session, q.A).X + At(session, q.B).X + At(session, q.M).X + At(session, q.N).X) /
            4.0;
        EXPECT_NEAR(p.x[i], centre, 1e-9);
        EXPECT_EQ(p.y[i], 0.0);
        EXPECT_NEAR(p.depth[i] / spacing, 0.519, 0.0006);
        // The absolute value is taken because the sign of k depends on the electrode order.
        EXPECT_NEAR(std::abs(p.k[i]), 2.0 * std::numbers::pi * spacing, 1e-9);
    }
}

// Borehole markers are placed at the mean x and mean z of their four electrodes, and only the
// finiteness of k is checked.
TEST(SessionPositionsTest, BoreholeMarkersSitAtTheMeanOfTheirElectrodes) {
    TSurveySession session;
    ASSERT_TRUE(session.SetBoreholes(2, 6, 5.0, 1.0).ok);
    ASSERT_TRUE(session.SetSpacing(0, 1, {1, 2}).ok);
    session.Compute();
    const TSequence& seq = session.Sequence();
    ASSERT_GT(seq.NbQuadripoles, 0);
    const TQuadripolePositions p = session.Positions();
    ASSERT_EQ(p.depth.size(), static_cast<size_t>(seq.NbQuadripoles));
    for (int32_t i = 0; i < seq.NbQuadripoles; ++i) {
        SCOPED_TRACE(i);
        const Quadripole& q = seq.Quadripoles[i];
        double x = 0.0, z = 0.0;
        for (const int32_t n : {q.A, q.B, q.M, q.N}) {
            x += At(session, n).X / 4.0;
            z += At(session, n).Z / 4.0;
        }
        EXPECT_NEAR(p.x[i], x, 1e-9);
        EXPECT_NEAR(p.depth[i], z, 1e-9);
        EXPECT_TRUE(std::isfinite(p.k[i]));
    }
}

// Electrodes 1 m apart from x = 0, so {1, 2, 4, 4} has its electrodes at 0, 1, 3 and 3, giving x =
// 7 / 4 = 1.75, while M on N leaves depth and k as NaN.
TEST(SessionPositionsTest, UndefinedDepthAndFactorAreNaN) {
    TSurveySession session;
    ASSERT_TRUE(session.SetLine(6, 1.0).ok);
    // M on N: no potential difference, no depth and no factor; then a normal dipole-dipole.
    session.ReplaceList({{1, 2, 4, 4}, {1, 2, 3, 4}});
    const TQuadripolePositions p = session.Positions();
    ASSERT_EQ(p.depth.size(), 2u);
    EXPECT_TRUE(std::isnan(p.depth[0]));
    EXPECT_TRUE(std::isnan(p.k[0]));
    EXPECT_NEAR(p.x[0], 1.75, 1e-9);
    // The plain dipole-dipole {1, 2, 3, 4} with a = 1 and n = 1 sits at 0.416 a, with |k| = π n (n
    // + 1)(n + 2) a = 6π.
    EXPECT_NEAR(p.depth[1], 0.416, 0.0006);
    EXPECT_NEAR(std::abs(p.k[1]), 6.0 * std::numbers::pi, 1e-9);
}

// For each time per injection, every duration, whether original, optimized or current, is its
// injection count times that time.
TEST(SessionDurationTest, DurationsAreInjectionsTimesTheTimePerInjection) {
    for (const double seconds : {2.0, 0.25, 7.5, 3600.0}) {
        SCOPED_TRACE(seconds);
        TSurveySession session;
        ASSERT_TRUE(session.SetBoreholes(2, 16, 5.0, 1.0).ok);
        ASSERT_TRUE(session.SetArrayType("ddd").ok);
        ASSERT_TRUE(session.SetSpacing(0, 1, {1, 2, 3, 4}).ok);
        // The default value is not set explicitly, so the default path is checked too.
        if (seconds != TSurveySession::kDefaultTimePerInjection) {
            ASSERT_TRUE(session.SetTimePerInjection(seconds).ok);
        }
        EXPECT_EQ(session.TimePerInjection(), seconds);
        const TComputeResult result = session.Compute();
        // Optimization must strictly lower the number of injections.
        ASSERT_GT(result.original.injections, result.optimized.injections);
        EXPECT_DOUBLE_EQ(result.original.durationSeconds, result.original.injections * seconds);
        EXPECT_DOUBLE_EQ(result.optimized.durationSeconds, result.optimized.injections * seconds);
        const TListStatistics now = session.Statistics();
        EXPECT_DOUBLE_EQ(now.durationSeconds, now.injections * seconds);
    }
}

// Zero, negative, above 3600, NaN and infinite times are each refused with one message, and the 3
// s set before stays.
TEST(SessionDurationTest, RefusedTimesKeepTheOldOne) {
    TSurveySession session;
    ASSERT_TRUE(session.SetTimePerInjection(3.0).ok);
    for (const double bad : {0.0, -1.0, 3600.5, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        const TSessionStatus status = session.SetTimePerInjection(bad);
        EXPECT_FALSE(status.ok);
        EXPECT_EQ(status.message, "Time per injection: a number of seconds above 0 and up to 3600");
        EXPECT_EQ(session.TimePerInjection(), 3.0);
    }
}

// A layout looks like a borehole one only when all y are equal and z varies: a varying y turns it
// into a surface layout, and a session without electrodes answers false.
TEST(SessionPositionsTest, MeasurementTypeGuessedFromTheElectrodes) {
    struct Case {
        const char* name;
        std::vector<double> y, z;
        bool borehole;
    };
    const Case cases[] = {
        {"SurfaceLine", {0, 0, 0}, {0, 0, 0}, false},
        {"SurfaceGrid", {0, 0, 1}, {0, 0, 0}, false},
        {"BoreholeDepths", {0, 0, 0}, {0, 1, 2}, true},
        {"DepthsOffTheXZPlane", {0, 1, 0}, {0, 1, 2}, false},
        {"NoElectrode", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSurveySession session;
        std::vector<int32_t> numbers;
        std::vector<double> x;
        for (size_t i = 0; i < c.y.size(); ++i) {
            numbers.push_back(static_cast<int32_t>(i) + 1);
            x.push_back(static_cast<double>(i));
        }
        // The empty case calls no SetElectrodes, so it checks the guess on a fresh session.
        if (!numbers.empty()) {
            ASSERT_TRUE(session.SetElectrodes(numbers, x, c.y, c.z).ok);
        }
        EXPECT_EQ(session.ElectrodesLookBorehole(), c.borehole);
    }
}

}  // namespace
