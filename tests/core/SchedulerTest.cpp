// Scheduling any list for a multi-channel instrument: worked examples, and its promises on
// random lists (every measurement kept, bridges new and listed, never more injections, within
// the capacity); the injection count on any list against the sequence object's.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "compute/InjectionCount.h"
#include "compute/Scheduler.h"
#include "model/Sequence.h"

namespace {

using List = std::vector<Quadripole>;

std::tuple<int32_t, int32_t, int32_t, int32_t> Key(const Quadripole& q) {
    return {q.A, q.B, std::min(q.M, q.N), std::max(q.M, q.N)};
}

TEST(SchedulerTest, WorkedExamples) {
    struct Case {
        const char* name;
        List input;
        int32_t channels;
        List expected;
        std::vector<size_t> bridges;
        int32_t before;
        int32_t after;
    };
    const Case cases[] = {
        {"GroupsAndReverses",
         {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 5, 4}, {1, 2, 5, 6}},
         8,
         {{1, 2, 3, 4}, {1, 2, 4, 5}, {1, 2, 5, 6}, {5, 6, 7, 8}},
         {},
         4,
         2},
        // Dipole-dipole of one current pair in separation order, already one chain.
        {"KeepsAChain",
         {{1, 2, 3, 4}, {1, 2, 4, 5}, {1, 2, 5, 6}},
         2,
         {{1, 2, 3, 4}, {1, 2, 4, 5}, {1, 2, 5, 6}},
         {},
         2,
         2},
        // Two separate dipoles: a bridge 4-7 joins them in one injection.
        {"BridgesWhereRoom",
         {{1, 2, 3, 4}, {1, 2, 7, 8}},
         3,
         {{1, 2, 3, 4}, {1, 2, 4, 7}, {1, 2, 7, 8}},
         {1},
         2,
         1},
        // No room for a bridge and one more measurement with 2 channels.
        {"NoBridgeWithoutRoom",
         {{1, 2, 3, 4}, {1, 2, 7, 8}},
         2,
         {{1, 2, 3, 4}, {1, 2, 7, 8}},
         {},
         2,
         2},
        // Pole-pole around the remote: (0,1) (0,2) chain through 0.
        {"PolePoleThroughRemote",
         {{0, 9, 0, 1}, {0, 9, 0, 2}},
         4,
         {{0, 9, 2, 0}, {0, 9, 0, 1}},
         {},
         2,
         1},
        // One channel: grouped by current pair, nothing bridged.
        {"OneChannelGroupsOnly",
         {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 4, 5}},
         1,
         {{1, 2, 3, 4}, {1, 2, 4, 5}, {5, 6, 7, 8}},
         {},
         3,
         3},
        {"Empty", {}, 8, {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TScheduleResult r = TScheduler::Schedule(c.input, c.channels);
        EXPECT_EQ(r.List, c.expected);
        EXPECT_EQ(r.Bridges, c.bridges);
        EXPECT_EQ(r.InjectionsBefore, c.before);
        EXPECT_EQ(r.InjectionsAfter, c.after);
    }
}

// Random lists over few electrodes and current pairs, so that dipoles repeat, chain and cross.
List RandomList(std::mt19937& random, size_t size, int32_t electrodes, int32_t pairs) {
    std::uniform_int_distribution<int32_t> electrode(0, electrodes);
    std::uniform_int_distribution<int32_t> pair(0, pairs - 1);
    List list;
    while (list.size() < size) {
        const int32_t p = pair(random);
        Quadripole q{p % 3 == 0 ? 0 : 100 + p, 200 + p, electrode(random), electrode(random)};
        if (q.M == q.N) continue;
        list.push_back(q);
    }
    return list;
}

TEST(SchedulerTest, KeepsEveryMeasurementAndNeverNeedsMoreInjections) {
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        const size_t size = 1 + random() % 200;
        const List input = RandomList(random, size, 3 + random() % 20, 1 + random() % 6);
        const int32_t channels = 1 + static_cast<int32_t>(random() % 10);
        SCOPED_TRACE("round " + std::to_string(round));
        const TScheduleResult r = TScheduler::Schedule(input, channels);

        std::multiset<std::tuple<int32_t, int32_t, int32_t, int32_t>> in, out, bridges;
        for (const Quadripole& q : input) in.insert(Key(q));
        const std::set<size_t> bridgeAt(r.Bridges.begin(), r.Bridges.end());
        ASSERT_EQ(bridgeAt.size(), r.Bridges.size());
        for (size_t i = 0; i < r.List.size(); ++i)
            (bridgeAt.count(i) ? bridges : out).insert(Key(r.List[i]));
        EXPECT_EQ(out, in);
        for (const auto& b : bridges) {
            EXPECT_EQ(in.count(b), 0u) << "a bridge repeats a measurement";
            EXPECT_EQ(bridges.count(b), 1u);
        }
        EXPECT_LE(r.List.size(), 16000u);
        EXPECT_EQ(r.InjectionsBefore, TInjectionCount::Count(input, channels).injections);
        EXPECT_EQ(r.InjectionsAfter, TInjectionCount::Count(r.List, channels).injections);
        EXPECT_LE(r.InjectionsAfter, r.InjectionsBefore);
        EXPECT_GE(r.InjectionsAfter, TScheduler::LowerBound(input, channels));
    }
}

TEST(SchedulerTest, BridgesStopAtTheCapacity) {
    // 15999 lone dipoles of one current pair: room for one bridge only.
    List input;
    for (int32_t i = 0; i < 15999; ++i) input.push_back({1, 2, 10 + 3 * i, 11 + 3 * i});
    const TScheduleResult r = TScheduler::Schedule(input, 10);
    EXPECT_EQ(r.List.size(), 16000u);
    EXPECT_EQ(r.Bridges.size(), 1u);
    EXPECT_LT(r.InjectionsAfter, r.InjectionsBefore);
}

TEST(SchedulerTest, SeparationOrderReachesTheLowerBound) {
    // Dipole-dipole on 40 electrodes, a = 1, levels 1..8, listed by level (separation) first.
    List input;
    for (int32_t n = 1; n <= 8; ++n)
        for (int32_t a = 1; a + n + 2 <= 40; ++a) input.push_back({a, a + 1, a + n + 1, a + n + 2});
    const TScheduleResult r = TScheduler::Schedule(input, 8);
    EXPECT_EQ(r.InjectionsBefore, static_cast<int32_t>(input.size()));
    EXPECT_EQ(r.InjectionsAfter, TScheduler::LowerBound(input, 8));
}

// A current pair's measurements ahead of it and behind it (a list with reciprocals) stay in
// injections of their own side where that costs no injection: an injection measuring on both
// sides cannot rest after the current passing on either. The input alternates the sides.
TEST(SchedulerTest, KeepsTheSidesOfACurrentPairApartWhereThatCostsNothing) {
    struct Case {
        const char* name;
        List ahead;   // potential dipoles beyond current pair (10, 11)
        List behind;  // and before it
        int32_t injections;
        size_t bridges;
        bool oneSided;  // every injection measures on one side
    };
    const Case cases[] = {
        // Bridged together, 5 + bridge + 2 and 3: as many injections, both mixed.
        {"one chain each side",
         {{10, 11, 12, 13}, {10, 11, 13, 14}, {10, 11, 14, 15}, {10, 11, 15, 16}, {10, 11, 16, 17}},
         {{10, 11, 3, 4}, {10, 11, 4, 5}, {10, 11, 5, 6}, {10, 11, 6, 7}, {10, 11, 7, 8}},
         2,
         0,
         true},
        // The side ahead needs its bridge to fit one injection.
        {"a bridge within a side",
         {{10, 11, 12, 13}, {10, 11, 13, 14}, {10, 11, 20, 21}, {10, 11, 21, 22}},
         {{10, 11, 3, 4}, {10, 11, 4, 5}, {10, 11, 5, 6}, {10, 11, 6, 7}, {10, 11, 7, 8}},
         2,
         1,
         true},
        // Apart, 2 injections; bridged across, 3 + bridge + 3 in one: the count wins.
        {"across where that saves",
         {{10, 11, 12, 13}, {10, 11, 13, 14}, {10, 11, 14, 15}},
         {{10, 11, 5, 6}, {10, 11, 6, 7}, {10, 11, 7, 8}},
         1,
         1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List input;
        for (size_t i = 0; i < std::max(c.ahead.size(), c.behind.size()); ++i) {
            if (i < c.ahead.size()) input.push_back(c.ahead[i]);
            if (i < c.behind.size()) input.push_back(c.behind[i]);
        }
        const TScheduleResult r = TScheduler::Schedule(input, 8);
        EXPECT_EQ(r.InjectionsAfter, c.injections);
        EXPECT_EQ(r.Bridges.size(), c.bridges);
        bool oneSided = true;
        size_t i = 0;
        while (i < r.List.size()) {
            const size_t size = TInjectionCount::RunLength(r.List, i, 8);
            int32_t ahead = 0, behind = 0;
            for (size_t k = i; k < i + size; ++k)
                for (const int32_t e : {r.List[k].M, r.List[k].N}) (e > 11 ? ahead : behind)++;
            oneSided = oneSided && (ahead == 0 || behind == 0);
            i += size;
        }
        EXPECT_EQ(oneSided, c.oneSided);
    }
}

TEST(InjectionCountTest, AgreesWithTheSequenceObject) {
    std::mt19937 random(777);
    const auto sequence = std::make_unique<TSequence>();
    for (int round = 0; round < 200; ++round) {
        const List list = RandomList(random, random() % 300, 4, 2);
        const int32_t channels = 1 + static_cast<int32_t>(random() % 10);
        std::copy(list.begin(), list.end(), sequence->Quadripoles);
        sequence->NbQuadripoles = static_cast<int32_t>(list.size());
        sequence->NbChannels = channels;
        const int32_t expected = sequence->CountInjections();
        const TInjectionCount::Result r = TInjectionCount::Count(list, channels);
        EXPECT_EQ(r.injections, expected);
        EXPECT_EQ(r.longest, sequence->NbChannelsUsed);
    }
}

}  // namespace
