// Electrode rest: worked examples; on random lists the promises of the ordering (the same
// quadripoles in whole groups, the same injection count, figures that a separate count of the
// written list confirms, never worse than the input); and the heuristic against the exhaustive
// search on tiny lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "compute/InjectionCount.h"
#include "compute/RestOrder.h"

namespace {

using List = std::vector<Quadripole>;

// The rest of every measurement of `list`, counted here from scratch: the injections are cut
// quadripole by quadripole, and for each potential electrode the test walks back to the latest
// injection at or before this one whose current pair holds it.
struct Recount {
    int32_t shortestInjections = std::numeric_limits<int32_t>::max();  // max: none
    int32_t shortCount = 0;
    int32_t injections = 0;
};

Recount Independent(const List& list, int32_t channels, int32_t rest) {
    std::vector<int32_t> injection(list.size());
    std::vector<std::pair<int32_t, int32_t>> current;  // per injection
    int32_t run = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const bool continues = i > 0 && run < channels && list[i].A == list[i - 1].A &&
                               list[i].B == list[i - 1].B && list[i].M == list[i - 1].N;
        if (continues) {
            ++run;
        } else {
            run = 1;
            current.push_back({list[i].A, list[i].B});
        }
        injection[i] = static_cast<int32_t>(current.size()) - 1;
    }
    Recount r;
    r.injections = static_cast<int32_t>(current.size());
    for (size_t i = 0; i < list.size(); ++i) {
        int32_t gap = std::numeric_limits<int32_t>::max();
        for (const int32_t e : {list[i].M, list[i].N}) {
            if (e == 0) continue;
            for (int32_t j = injection[i]; j >= 0; --j)
                if (current[static_cast<size_t>(j)].first == e ||
                    current[static_cast<size_t>(j)].second == e) {
                    gap = std::min(gap, injection[i] - j);
                    break;
                }
        }
        r.shortestInjections = std::min(r.shortestInjections, gap);
        if (gap < rest) ++r.shortCount;
    }
    return r;
}

// Random lists on few electrodes and few current pairs, so that groups of one pair recur and
// could be joined, with chains cut at random.
List RandomList(std::mt19937& random, int32_t electrodes, int32_t pairs, int32_t length) {
    std::uniform_int_distribution<int32_t> pick(1, electrodes);
    std::vector<std::pair<int32_t, int32_t>> currents;
    while (static_cast<int32_t>(currents.size()) < pairs) {
        const int32_t a = pick(random), b = pick(random);
        if (a != b) currents.push_back({a, b});
    }
    List list;
    std::uniform_int_distribution<size_t> pair(0, currents.size() - 1);
    while (static_cast<int32_t>(list.size()) < length) {
        const auto [a, b] = currents[pair(random)];
        int32_t m = pick(random);
        const int32_t chain = 1 + static_cast<int32_t>(random() % 4);
        for (int32_t k = 0; k < chain && static_cast<int32_t>(list.size()) < length; ++k) {
            int32_t n = pick(random);
            if (n == m) n = n % electrodes + 1;
            list.push_back({a, b, m, n});
            m = n;
        }
    }
    return list;
}

std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, int> Bag(const List& list) {
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, int> bag;
    for (const Quadripole& q : list) ++bag[{q.A, q.B, q.M, q.N}];
    return bag;
}

TEST(RestOrderTest, WorkedExamples) {
    // A reciprocal right after its pair: 2 s of rest, and no order does better.
    const List pair = {{1, 2, 3, 4}, {3, 4, 1, 2}};
    const TRestFigures measured = TRestOrder::Measure(pair, 10, 4.0, 2.0);
    ASSERT_TRUE(measured.shortestSeconds.has_value());
    EXPECT_DOUBLE_EQ(*measured.shortestSeconds, 2.0);
    EXPECT_EQ(measured.shortMeasurements, 1);
    EXPECT_EQ(measured.injections, 2);
    const TRestOrder::Result ordered = TRestOrder::Order(pair, 10, 4.0, 2.0);
    EXPECT_DOUBLE_EQ(*ordered.Figures.shortestSeconds, 2.0);
    EXPECT_EQ(ordered.Figures.shortMeasurements, 1);

    // A sweep from right to left measures where current just went; a rest longer than the
    // list turns it round.
    const List backward = {{5, 6, 7, 8}, {3, 4, 5, 6}, {1, 2, 3, 4}};
    const TRestOrder::Result swept = TRestOrder::Order(backward, 10, 10.0, 2.0);
    EXPECT_EQ(swept.List, (List{{1, 2, 3, 4}, {3, 4, 5, 6}, {5, 6, 7, 8}}));
    EXPECT_EQ(swept.Figures.shortMeasurements, 0);
    EXPECT_FALSE(swept.Figures.shortestSeconds.has_value());  // no electrode measures after current

    // No rest asked, or one already kept: the list stays; the figures are still measured.
    EXPECT_EQ(TRestOrder::Order(backward, 10, 0.0, 2.0).List, backward);
    EXPECT_EQ(TRestOrder::Order(backward, 10, 0.0, 2.0).Figures.shortMeasurements, 0);
    EXPECT_EQ(TRestOrder::Order(swept.List, 10, 60.0, 2.0).List, swept.List);

    // Rest in whole injections: 60 s at 2 s is 30, 61 s is 31, 0.5 s is 1.
    EXPECT_EQ(TRestOrder::RestInjections(60.0, 2.0), 30);
    EXPECT_EQ(TRestOrder::RestInjections(61.0, 2.0), 31);
    EXPECT_EQ(TRestOrder::RestInjections(0.5, 2.0), 1);
    EXPECT_EQ(TRestOrder::RestInjections(0.0, 2.0), 0);
    EXPECT_EQ(TRestOrder::RestInjections(0.3 * 3, 0.3), 3);  // not 4 from rounding

    // The shortest rest comes before the number of short measurements: here one order leaves a
    // single measurement 1 s after its electrode carried current, and the best leaves two, at
    // 2 s (rest 3 s, one channel, 1 s per injection).
    const List trade = {{5, 1, 6, 2}, {3, 4, 6, 5}, {5, 3, 2, 4}, {2, 3, 5, 4}};
    for (const TRestOrder::Result& result :
         {TRestOrder::Order(trade, 1, 3.0, 1.0), *TRestOrder::Exact(trade, 1, 3.0, 1.0)}) {
        EXPECT_DOUBLE_EQ(*result.Figures.shortestSeconds, 2.0);
        EXPECT_EQ(result.Figures.shortMeasurements, 2);
    }

    // An electrode both carrying current and measured in one injection has no rest at all.
    const TRestFigures same = TRestOrder::Measure(List{{1, 2, 2, 3}}, 10, 1.0, 2.0);
    EXPECT_DOUBLE_EQ(*same.shortestSeconds, 0.0);
    EXPECT_EQ(same.shortMeasurements, 1);
}

TEST(RestOrderTest, GroupsOfOnePairAreNeverJoined) {
    // With 3 channels, (1,2,3,4) and (1,2,4,5) side by side would be one injection; they are
    // kept apart, so each group stays as the count cut it.
    const List list = {{1, 2, 3, 4}, {1, 2, 9, 10}, {7, 8, 1, 2}, {1, 2, 4, 5}};
    const TRestOrder::Result ordered = TRestOrder::Order(list, 3, 20.0, 2.0);
    EXPECT_EQ(TInjectionCount::Count(ordered.List, 3).injections,
              TInjectionCount::Count(list, 3).injections);
    EXPECT_EQ(TInjectionCount::Count(ordered.List, 3).injections, 4);
    EXPECT_EQ(ordered.Order.size(), 4u);
}

TEST(RestOrderTest, RandomListsKeepTheirPromises) {
    std::mt19937 random(2022);
    for (int trial = 0; trial < 200; ++trial) {
        const int32_t electrodes = 6 + static_cast<int32_t>(random() % 20);
        const int32_t pairs = 1 + static_cast<int32_t>(random() % 12);
        const int32_t length = 1 + static_cast<int32_t>(random() % 80);
        const int32_t channels = 1 + static_cast<int32_t>(random() % 8);
        const double perInjection = 0.5 + static_cast<double>(random() % 4);
        const double rest = static_cast<double>(random() % 40);
        const List list = RandomList(random, electrodes, pairs, length);
        SCOPED_TRACE(testing::Message() << "trial " << trial << " channels " << channels
                                        << " rest " << rest << " per injection "
                                        << perInjection);

        const TRestOrder::Result ordered =
            TRestOrder::Order(list, channels, rest, perInjection);
        EXPECT_EQ(Bag(ordered.List), Bag(list));
        const int32_t restInjections = TRestOrder::RestInjections(rest, perInjection);
        const Recount in = Independent(list, channels, restInjections);
        const Recount out = Independent(ordered.List, channels, restInjections);
        EXPECT_EQ(out.injections, in.injections);
        EXPECT_EQ(ordered.Figures.injections, out.injections);
        EXPECT_EQ(ordered.Figures.shortMeasurements, out.shortCount);
        if (out.shortestInjections == std::numeric_limits<int32_t>::max()) {
            EXPECT_FALSE(ordered.Figures.shortestSeconds.has_value());
        } else {
            ASSERT_TRUE(ordered.Figures.shortestSeconds.has_value());
            EXPECT_DOUBLE_EQ(*ordered.Figures.shortestSeconds,
                             out.shortestInjections * perInjection);
        }
        EXPECT_DOUBLE_EQ(ordered.Figures.askedSeconds, rest);
        // Never worse than the list as given: the shortest rest first (up to the asked one),
        // then the short measurements.
        const int32_t capIn = std::min(in.shortestInjections, restInjections);
        const int32_t capOut = std::min(out.shortestInjections, restInjections);
        EXPECT_GE(capOut, capIn);
        if (capOut == capIn) {
            EXPECT_LE(out.shortCount, in.shortCount);
        }
        // Every group kept whole: the output is the input's groups in another order.
        ASSERT_EQ(ordered.Order.size(), static_cast<size_t>(in.injections));
        std::vector<int32_t> sorted = ordered.Order;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 0; i < sorted.size(); ++i)
            EXPECT_EQ(sorted[i], static_cast<int32_t>(i));
    }
}

TEST(RestOrderTest, HeuristicAgainstExhaustiveSearch) {
    std::mt19937 random(7);
    int cases = 0, reached = 0, sameShortest = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const int32_t channels = 1 + static_cast<int32_t>(random() % 3);
        const List list = RandomList(random, 8 + static_cast<int32_t>(random() % 6),
                                     2 + static_cast<int32_t>(random() % 5),
                                     4 + static_cast<int32_t>(random() % 8));
        const double rest = static_cast<double>(1 + random() % 5);
        const std::optional<TRestOrder::Result> exact =
            TRestOrder::Exact(list, channels, rest, 1.0, 8);
        if (!exact) continue;
        const TRestOrder::Result heuristic = TRestOrder::Order(list, channels, rest, 1.0);
        ++cases;
        const auto key = [&](const TRestFigures& f) {
            const double shortest = std::min(f.shortestSeconds.value_or(rest), rest);
            return std::pair{shortest, -f.shortMeasurements};
        };
        // The search is exhaustive: nothing beats it, and its order is a valid one.
        EXPECT_EQ(Bag(exact->List), Bag(list));
        EXPECT_EQ(exact->Figures.injections, heuristic.Figures.injections);
        EXPECT_LE(key(heuristic.Figures), key(exact->Figures)) << "trial " << trial;
        if (key(heuristic.Figures) == key(exact->Figures)) ++reached;
        if (key(heuristic.Figures).first == key(exact->Figures).first) ++sameShortest;
    }
    std::printf("heuristic equals the exhaustive search in %d of %d tiny cases; as long a "
                "shortest rest in %d\n",
                reached, cases, sameShortest);
    ASSERT_GT(cases, 100);
    EXPECT_GE(sameShortest * 100, cases * 95);
    EXPECT_GE(reached * 100, cases * 90);
}

}  // namespace
