// Appending lists (mixed arrays), reciprocals and the geometric-factor limit.

#include <gtest/gtest.h>

#include <vector>

#include "compute/ListOperations.h"

namespace {

using List = std::vector<Quadripole>;

// A potential pair written in reverse under the same current pair counts as listed, but swapping
// the current electrodes makes a new measurement; repeats inside the extra list are kept once and
// counted as duplicates.
TEST(ListOperationsTest, AppendDistinctDropsListedMeasurements) {
    struct Case {
        const char* name;
        List list;
        List extra;
        List expected;
        int32_t added;
        int32_t duplicates;
    };
    const Case cases[] = {
        {"ReversedDipoleIsListed",
         {{1, 2, 3, 4}},
         {{1, 2, 4, 3}, {1, 2, 4, 5}},
         {{1, 2, 3, 4}, {1, 2, 4, 5}},
         1,
         1},
        {"OtherCurrentPairIsNew",
         {{1, 2, 3, 4}},
         {{2, 1, 3, 4}},
         {{1, 2, 3, 4}, {2, 1, 3, 4}},
         1,
         0},
        {"RepeatsWithinTheExtra", {}, {{1, 2, 3, 4}, {1, 2, 3, 4}}, {{1, 2, 3, 4}}, 1, 1},
    };
    // Each case is taken by value, since AppendDistinct appends into c.list and that copy is what
    // gets compared with the expected list.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = TListOperations::AppendDistinct(c.list, c.extra);
        EXPECT_EQ(c.list, c.expected);
        EXPECT_EQ(r.added, c.added);
        EXPECT_EQ(r.duplicates, c.duplicates);
        EXPECT_FALSE(r.full);
    }
}

// 15999 entries leave room for one more under a cap of 16000: 5 6 7 8 fills it, 5 6 8 9 is left
// out, and 1 2 3 4 (the entry for i = 0) still counts as a duplicate.
TEST(ListOperationsTest, AppendStopsAtTheCapacityAndSaysSo) {
    List list;
    for (int32_t i = 0; i < 15999; ++i) list.push_back({1, 2, 3 + i, 4 + i});
    const auto r =
        TListOperations::AppendDistinct(list, {{5, 6, 7, 8}, {5, 6, 8, 9}, {1, 2, 3, 4}});
    EXPECT_EQ(list.size(), 16000u);
    EXPECT_EQ(list.back(), (Quadripole{5, 6, 7, 8}));
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.duplicates, 1);
    EXPECT_TRUE(r.full);
    EXPECT_EQ(r.leftOut, 1);
}

// The two entries with electrode 0 are poles and get no reciprocal, so only 5 6 7 8 gains one,
// with its pairs swapped.
TEST(ListOperationsTest, ReciprocalsSkipPolesAndListedOnes) {
    List list{{1, 2, 3, 4}, {3, 4, 1, 2}, {0, 2, 3, 4}, {1, 2, 0, 5}, {5, 6, 7, 8}};
    const auto r = TListOperations::AppendReciprocals(list);
    // (1,2,3,4) and (3,4,1,2) are each other's reciprocal already.
    EXPECT_EQ(
        list,
        (List{{1, 2, 3, 4}, {3, 4, 1, 2}, {0, 2, 3, 4}, {1, 2, 0, 5}, {5, 6, 7, 8}, {7, 8, 5, 6}}));
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.duplicates, 2);
    EXPECT_EQ(r.poles, 2);
    EXPECT_FALSE(r.full);
}

TEST(ListOperationsTest, DropsFactorsAboveTheLimit) {
    TSurvey s;
    for (int32_t i = 1; i <= 6; ++i) s.SetElectrode({i, static_cast<double>(i - 1), 0, 0});
    // Wenner a = 1: 2*pi; dipole-dipole n = 3: -pi*3*4*5 = -60*pi (about 188.5); pole-pole at 1 m:
    // 2*pi; an electrode without position: no factor.
    s.Quadripoles = {{1, 4, 2, 3}, {1, 2, 5, 6}, {0, 1, 0, 2}, {1, 2, 3, 9}};
    struct Case {
        double limit;
        int32_t dropped;
        size_t kept;
    };
    // Factors compare by size, so the -60*pi dipole-dipole goes at 100 and 188 but stays at 189;
    // the row with the unplaced electrode goes at every nonzero limit, 2*pi exceeds 6, and a limit
    // of 0 drops nothing.
    for (const Case c : {Case{100.0, 2, 2}, Case{188.0, 2, 2}, Case{189.0, 1, 3}, Case{6.0, 4, 0},
                         Case{0.0, 0, 4}}) {
        TSurvey copy = s;
        EXPECT_EQ(TListOperations::DropLargeFactors(copy, c.limit), c.dropped) << c.limit;
        EXPECT_EQ(copy.Quadripoles.size(), c.kept) << c.limit;
    }
}

}  // namespace
