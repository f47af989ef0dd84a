// The constant-time measurement set used as the optimization's duplicate test.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "model/MeasurementSet.h"

namespace {

struct Lookup {
    Quadripole added;
    Quadripole asked;
    bool held;
};

class MeasurementSetLookupTest : public ::testing::TestWithParam<Lookup> {};

TEST_P(MeasurementSetLookupTest, MatchesTheInjectionAndTheUnorderedPotentialPair) {
    const Lookup& c = GetParam();
    TMeasurementSet set;
    set.Add(c.added);
    EXPECT_EQ(set.Contains(c.asked), c.held);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasurementSetLookupTest,
    ::testing::Values(
        Lookup{{1, 2, 3, 4}, {1, 2, 3, 4}, true}, Lookup{{1, 2, 3, 4}, {1, 2, 4, 3}, true},
        Lookup{{1, 2, 3, 4}, {2, 1, 3, 4}, false}, Lookup{{1, 2, 3, 4}, {1, 3, 3, 4}, false},
        Lookup{{1, 2, 3, 4}, {1, 2, 3, 5}, false}, Lookup{{0, 7, 0, 9}, {0, 7, 9, 0}, true},
        Lookup{{0, 7, 9, 0}, {0, 7, 9, 9}, false},
        Lookup{{INT_MIN, INT_MAX, -1, 0}, {INT_MIN, INT_MAX, 0, -1}, true},
        Lookup{{INT_MIN, INT_MAX, -1, 0}, {INT_MAX, INT_MIN, 0, -1}, false}));

// A full sequence's worth of measurements, many sharing the injection and the pair of numbers:
// every one is found, none of their near neighbours is, and Clear forgets them all.
TEST(MeasurementSetTest, HoldsAFullSequenceExactly) {
    TMeasurementSet set;
    for (int32_t i = 0; i < 16000; ++i) EXPECT_TRUE(set.Add({i % 7, i % 5, i, i + 1}));
    for (int32_t i = 0; i < 16000; ++i) set.Add({i % 7, i % 5, i + 1, i});  // same ones again
    EXPECT_EQ(set.Size(), 16000);
    for (int32_t i = 0; i < 16000; ++i) {
        ASSERT_TRUE(set.Contains({i % 7, i % 5, i + 1, i}));
        ASSERT_FALSE(set.Contains({i % 7, i % 5, i, i + 2}));
        ASSERT_FALSE(set.Contains({i % 7 + 7, i % 5, i, i + 1}));
    }
    set.Clear();
    EXPECT_EQ(set.Size(), 0);
    EXPECT_FALSE(set.Contains({0, 0, 0, 1}));
}

// Filled to its capacity, the set refuses a new measurement and still answers lookups (one slot
// always stays free, so a search for a missing measurement ends).
TEST(MeasurementSetTest, RefusesMoreThanItsCapacity) {
    TMeasurementSet set;
    for (int32_t i = 0; i < TMeasurementSet::kCapacity; ++i) ASSERT_TRUE(set.Add({1, 2, i, -i}));
    EXPECT_FALSE(set.Add({3, 4, 5, 6}));
    EXPECT_TRUE(set.Add({1, 2, 0, 0}));  // already held
    EXPECT_FALSE(set.Contains({3, 4, 5, 6}));
    EXPECT_TRUE(set.Contains({1, 2, -100, 100}));
    EXPECT_EQ(set.Size(), TMeasurementSet::kCapacity);
}

}  // namespace
