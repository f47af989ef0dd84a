// Roll-along lines: the stations' lists against the same array computed on the whole line.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "session/SurveySession.h"

namespace {

using Key = std::tuple<int32_t, int32_t, int32_t, int32_t>;

// One measurement: the scheduler may turn a potential dipole round.
Key Measurement(const Quadripole& q) {
    return {q.A, q.B, std::min(q.M, q.N), std::max(q.M, q.N)};
}

struct Case {
    const char* array;
    std::vector<int32_t> levels;
    int32_t spread;
    int32_t step;
    int32_t stations;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.array << " S=" << c.spread << " R=" << c.step << " K=" << c.stations;
}

class RollAlongProperties : public testing::TestWithParam<Case> {};

// The union over the stations, in global numbers, is exactly what the same array gives on the
// whole line restricted to the quadripoles that fit inside one station's spread, each once; the
// later stations' list touches the new positions only; the totals add up.
TEST_P(RollAlongProperties, UnionIsTheLineWithinTheSpreadsEachOnce) {
    const Case c = GetParam();
    TSurveySession session;
    ASSERT_TRUE(session.SetLine(c.spread, 2.0).ok);
    ASSERT_TRUE(session.SetArrayType(c.array).ok);
    ASSERT_TRUE(session.SetSpacing(0, 1, c.levels).ok);
    ASSERT_TRUE(session.SetChannels(8).ok);
    TRollAlongResult result;
    const TSessionStatus status =
        session.RollAlong({c.spread, c.step, c.stations, 0}, {}, result);
    ASSERT_TRUE(status.ok) << status.message << ": " << status.detail;

    // Independently: the array on the whole line, kept where it fits in a station's spread.
    const int32_t length = c.spread + (c.stations - 1) * c.step;
    TSurveySession whole;
    ASSERT_TRUE(whole.SetLine(length, 2.0).ok);
    ASSERT_TRUE(whole.SetArrayType(c.array).ok);
    ASSERT_TRUE(whole.SetSpacing(0, 1, c.levels).ok);
    whole.Compute(false);
    std::set<Key> expected;
    const TSequence& w = whole.Sequence();
    for (int32_t i = 0; i < w.NbQuadripoles; ++i) {
        const Quadripole& q = w.Quadripoles[i];
        int32_t low = length, high = 1;
        for (const int32_t n : {q.A, q.B, q.M, q.N})
            if (n != 0) low = std::min(low, n), high = std::max(high, n);
        for (int32_t k = 0; k < c.stations; ++k)
            if (low >= 1 + k * c.step && high <= c.spread + k * c.step) {
                expected.insert(Measurement(q));
                break;
            }
    }
    ASSERT_FALSE(expected.empty());

    const std::vector<Quadripole>& line = result.line.Quadripoles;
    std::set<Key> measured;
    for (const Quadripole& q : line) measured.insert(Measurement(q));
    EXPECT_EQ(measured.size(), line.size()) << "a measurement is repeated";
    EXPECT_EQ(measured, expected);

    const int32_t firstNew = c.spread - c.step + 1;
    for (const Quadripole& q : result.following) {
        EXPECT_TRUE(q.A >= firstNew || q.B >= firstNew || q.M >= firstNew || q.N >= firstNew);
        EXPECT_LE(std::max({q.A, q.B, q.M, q.N}), c.spread);
    }

    ASSERT_EQ(result.stations.size(), static_cast<size_t>(c.stations));
    int32_t quadripoles = 0, injections = 0;
    for (const TStationSummary& s : result.stations) {
        const std::vector<Quadripole>& list = s.station == 1 ? result.first : result.following;
        EXPECT_EQ(s.statistics.quadripoles, static_cast<int32_t>(list.size()));
        EXPECT_EQ(s.firstPosition, 1 + (s.station - 1) * c.step);
        quadripoles += s.statistics.quadripoles;
        injections += s.statistics.injections;
    }
    EXPECT_EQ(result.total.quadripoles, quadripoles);
    EXPECT_EQ(result.total.quadripoles, static_cast<int32_t>(line.size()));
    EXPECT_EQ(result.total.injections, injections);
    EXPECT_DOUBLE_EQ(result.total.durationSeconds, injections * session.TimePerInjection());
    // A multi-channel order: fewer injections than quadripoles where dipoles chain.
    EXPECT_LE(result.stations[0].statistics.injections, result.stations[0].statistics.quadripoles);

    // The global electrodes stand where the spread's would after the moves.
    ASSERT_EQ(result.line.Electrodes.size(), static_cast<size_t>(length));
    EXPECT_DOUBLE_EQ(result.line.Electrodes.back().X, 2.0 * (length - 1));
    // The session's list is the first station's.
    EXPECT_EQ(session.Sequence().NbQuadripoles, static_cast<int32_t>(result.first.size()));
}

// R = S/4, S/2 and S - 1 on several arrays, a pole array among them.
INSTANTIATE_TEST_SUITE_P(
    Spreads, RollAlongProperties,
    testing::Values(Case{"dd", {1, 2, 3, 4, 5, 6}, 24, 6, 5}, Case{"dd", {1, 2, 3}, 24, 12, 4},
                    Case{"dd", {1, 2}, 16, 15, 3}, Case{"mg", {1, 2, 3, 4, 5, 6}, 32, 8, 4},
                    Case{"mg", {1, 3, 6}, 32, 16, 3}, Case{"w", {1, 2, 3, 4}, 20, 19, 3},
                    Case{"wb", {1, 2, 3}, 16, 4, 6}, Case{"pdf", {1, 2, 3}, 16, 8, 3},
                    Case{"ws", {1, 2, 3, 4}, 24, 6, 2}, Case{"dd", {1}, 8, 4, 1}));

// Counted by hand: dipole-dipole level 1 on 8 electrodes moved by 4 over 3 stations (a line of
// 16): the spread gives (1,2,3,4) .. (5,6,7,8), 5 quadripoles; the later stations measure the
// 4 that use electrode 5 or above; 5 + 4 + 4 = 13, as dipole-dipole level 1 on 16 electrodes.
TEST(RollAlong, CountedByHandAndPlannedFromTheLength) {
    TSurveySession session;
    ASSERT_TRUE(session.SetLine(8, 1.0).ok);
    ASSERT_TRUE(session.SetChannels(1).ok);
    TRollAlongResult result;
    ASSERT_TRUE(session.RollAlong({8, 4, 0, 16}, {}, result).ok);
    EXPECT_EQ(result.plan.stations, 3);
    EXPECT_EQ(result.first.size(), 5u);
    EXPECT_EQ(result.following,
              (std::vector<Quadripole>{{2, 3, 4, 5}, {3, 4, 5, 6}, {4, 5, 6, 7}, {5, 6, 7, 8}}));
    EXPECT_EQ(result.total.quadripoles, 13);
    EXPECT_EQ(result.total.injections, 13);  // one channel
    EXPECT_EQ(result.line.Quadripoles.back(), (Quadripole{13, 14, 15, 16}));
    ASSERT_NE(session.LastRollAlong(), nullptr);
    session.Compute();
    EXPECT_EQ(session.LastRollAlong(), nullptr);
}

// With a rest time the stations' injection groups are reordered: the same measurements, the same
// injection counts.
TEST(RollAlong, RestTimeReordersWithoutChangingTheMeasurements) {
    const auto roll = [](double rest) {
        TSurveySession session;
        EXPECT_TRUE(session.SetLine(24, 1.0).ok);
        EXPECT_TRUE(session.SetArrayType("mg").ok);
        EXPECT_TRUE(session.SetSpacing(0, 1, {2, 4, 6}).ok);
        EXPECT_TRUE(session.SetChannels(6).ok);
        EXPECT_TRUE(session.SetRestTime(rest).ok);
        TRollAlongResult result;
        EXPECT_TRUE(session.RollAlong({24, 6, 3, 0}, {}, result).ok);
        return result;
    };
    const TRollAlongResult plain = roll(0.0);
    const TRollAlongResult rested = roll(20.0);
    std::multiset<Key> a, b;
    for (const Quadripole& q : plain.line.Quadripoles) a.insert(Measurement(q));
    for (const Quadripole& q : rested.line.Quadripoles) b.insert(Measurement(q));
    EXPECT_EQ(a, b);
    EXPECT_EQ(plain.total.injections, rested.total.injections);
}

TEST(RollAlong, Refusals) {
    struct Refused {
        TRollAlongRequest request;
        const char* detail;  // a part of the reason
    };
    const std::vector<Refused> cases = {
        {{8, 9, 2, 0}, "the move goes from 1"},
        {{8, 4, 0, 0}, "number of stations or the line's length"},
        {{8, 3, 0, 16}, "cover 14 or 17 positions, not 16"},
        {{8, 4, 0, 6}, "shorter than the spread"},
        {{10, 4, 2, 0}, "electrodes 1 to 10 in order along X"},
        {{1, 1, 2, 0}, "at least 2 electrodes"},
    };
    TSurveySession session;
    ASSERT_TRUE(session.SetLine(8, 1.0).ok);
    for (const Refused& r : cases) {
        TRollAlongResult result;
        const TSessionStatus status = session.RollAlong(r.request, {}, result);
        EXPECT_FALSE(status.ok);
        EXPECT_EQ(status.message, "Roll-along error");
        EXPECT_NE(status.detail.find(r.detail), std::string::npos) << status.detail;
    }
    // A grid and a borehole layout are no line.
    ASSERT_TRUE(session.SetSurfaceGrid(4, 2, 1.0, 1.0).ok);
    TRollAlongResult result;
    EXPECT_FALSE(session.RollAlong({8, 4, 2, 0}, {}, result).ok);
    ASSERT_TRUE(session.SetBoreholes(2, 4, 1.0, 1.0).ok);
    EXPECT_FALSE(session.RollAlong({8, 4, 2, 0}, {}, result).ok);
    EXPECT_EQ(session.LastRollAlong(), nullptr);
}

}  // namespace
