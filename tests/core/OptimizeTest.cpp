// The multi-channel optimization on hand-made lists: the reordering rules one by one, the
// duplicate tests, the empty records and the store's capacity.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Sequence.h"

namespace {

using List = std::vector<Quadripole>;

std::string Text(const List& list) {
    std::string text;
    for (const Quadripole& q : list) {
        text += "(" + std::to_string(q.A) + "," + std::to_string(q.B) + "," + std::to_string(q.M) +
                "," + std::to_string(q.N) + ")";
    }
    return text;
}

void Load(TSequence& sequence, const List& list, int32_t channels) {
    sequence.NbQuadripoles = static_cast<int32_t>(list.size());
    for (size_t i = 0; i < list.size(); ++i) sequence.Quadripoles[i] = list[i];
    sequence.NbChannels = channels;
}

List Listed(const TSequence& sequence) {
    return List(sequence.Quadripoles, sequence.Quadripoles + sequence.NbQuadripoles);
}

struct Case {
    const char* name;
    List input;
    int32_t channels;
    bool borehole;
    List expected;
    int32_t injections;
    int32_t channelsUsed;
};

class OptimizeCaseTest : public ::testing::TestWithParam<Case> {};

TEST_P(OptimizeCaseTest, ReordersCountsAndKeepsTheChannelCount) {
    const Case& c = GetParam();
    const auto sequence = std::make_unique<TSequence>();
    Load(*sequence, c.input, c.channels);

    const int32_t injections = sequence->Optimize(c.borehole);

    EXPECT_EQ(Text(Listed(*sequence)), Text(c.expected));
    EXPECT_EQ(injections, c.injections);
    EXPECT_EQ(sequence->NbChannelsUsed, c.channelsUsed);
    EXPECT_EQ(sequence->NbChannels, c.channels);
}

const List kThreeFar = {{10, 11, 9, 12}, {10, 11, 8, 13}, {10, 11, 7, 14}};

INSTANTIATE_TEST_SUITE_P(
    Lists, OptimizeCaseTest,
    ::testing::Values(
        Case{"BridgesBetweenDipoles",
             kThreeFar,
             10,
             false,
             {{10, 11, 9, 12}, {10, 11, 12, 8}, {10, 11, 8, 13}, {10, 11, 13, 7}, {10, 11, 7, 14}},
             1,
             5},
        Case{"BridgeOnlyWhileTheGroupHasRoom",
             kThreeFar,
             3,
             false,
             {{10, 11, 9, 12}, {10, 11, 12, 8}, {10, 11, 8, 13}, {10, 11, 7, 14}},
             2,
             3},
        Case{"NoRoomForABridgeWithTwoChannels", kThreeFar, 2, false, kThreeFar, 3, 1},
        Case{"LookAheadBringsTheChainingOneForward",
             {{1, 2, 3, 4}, {1, 2, 5, 6}, {1, 2, 4, 5}},
             10,
             false,
             {{1, 2, 3, 4}, {1, 2, 4, 5}, {1, 2, 5, 6}},
             1,
             3},
        Case{"LookAheadReversesThenBridges",
             {{1, 2, 3, 4}, {1, 2, 7, 8}, {1, 2, 5, 4}},
             10,
             false,
             {{1, 2, 3, 4}, {1, 2, 4, 5}, {1, 2, 5, 7}, {1, 2, 7, 8}},
             1,
             4},
        Case{"ReversedRepeatIsDropped",
             {{1, 2, 3, 4}, {1, 2, 4, 3}},
             10,
             false,
             {{1, 2, 3, 4}},
             1,
             1},
        Case{"PolePoleAlternatesWithBridges",
             {{0, 1, 0, 2}, {0, 1, 0, 3}, {0, 1, 0, 4}, {0, 1, 0, 5}},
             10,
             false,
             {{0, 1, 2, 0}, {0, 1, 0, 3}, {0, 1, 3, 4}, {0, 1, 4, 0}, {0, 1, 0, 5}},
             1,
             5},
        Case{"OtherInjectionUntouchedWithoutBoreholeFlag",
             {{1, 2, 3, 4}, {5, 6, 7, 8}},
             10,
             false,
             {{1, 2, 3, 4}, {5, 6, 7, 8}},
             2,
             1},
        Case{"BoreholeFlagBridgesIntoTheNextInjection",
             {{1, 2, 3, 4}, {5, 6, 7, 8}},
             10,
             true,
             {{1, 2, 3, 4}, {1, 2, 4, 7}, {5, 6, 7, 8}},
             2,
             2},
        Case{"BridgeOfAnotherBIsNoDuplicate",
             {{1, 3, 5, 7}, {1, 2, 3, 5}, {1, 2, 7, 8}},
             10,
             false,
             {{1, 3, 5, 7}, {1, 2, 3, 5}, {1, 2, 5, 7}, {1, 2, 7, 8}},
             2,
             3},
        Case{"AlreadyChainedIsUnchanged",
             {{1, 2, 3, 4}, {1, 2, 4, 5}, {1, 2, 5, 6}},
             10,
             false,
             {{1, 2, 3, 4}, {1, 2, 4, 5}, {1, 2, 5, 6}},
             1,
             3},
        Case{"OneChannelChangesNothing",
             {{1, 2, 3, 4}, {1, 2, 5, 6}, {1, 2, 4, 5}, {0, 1, 0, 2}},
             1,
             true,
             {{1, 2, 3, 4}, {1, 2, 5, 6}, {1, 2, 4, 5}, {0, 1, 0, 2}},
             4,
             1},
        Case{"EmptyListStaysEmpty", {}, 10, true, {}, 0, 1},
        // The look-ahead stops at (5, 6, 1, 2), so (1, 2, 4, 9) is not brought forward.
        Case{"LookAheadNeverPassesAnotherInjection",
             {{1, 2, 3, 4}, {1, 2, 7, 8}, {5, 6, 1, 2}, {1, 2, 4, 9}},
             10,
             false,
             {{1, 2, 3, 4}, {1, 2, 4, 7}, {1, 2, 7, 8}, {5, 6, 1, 2}, {1, 2, 4, 9}},
             3,
             3},
        // The look-ahead skips the empty record; the empty record then stands as prev for the
        // quadripole moved behind it, which therefore opens a new group.
        Case{"EmptyRecordsArePassedOverButStayPrev",
             {{1, 2, 3, 4}, {1, 2, 7, 8}, {0, 0, 0, 0}, {1, 2, 4, 9}},
             10,
             false,
             {{1, 2, 3, 4}, {1, 2, 4, 9}, {1, 2, 7, 8}},
             2,
             2},
        // Same with the borehole flag: a bridge from the empty prev would be the empty record
        // (0, 0, 0, 7); none is built.
        Case{"NoBridgeFromAnEmptyPrev",
             {{1, 2, 3, 4}, {1, 2, 7, 8}, {0, 0, 0, 0}, {1, 2, 4, 9}},
             10,
             true,
             {{1, 2, 3, 4}, {1, 2, 4, 9}, {1, 2, 7, 8}},
             2,
             2},
        Case{"EmptyFirstRecordIsPassedOver",
             {{0, 0, 0, 0}, {1, 2, 3, 4}, {1, 2, 4, 5}},
             10,
             false,
             {{1, 2, 3, 4}, {1, 2, 4, 5}},
             1,
             2},
        Case{"OnlyEmptyRecordsGiveAnEmptyList",
             {{0, 0, 0, 0}, {3, 3, 1, 2}, {0, 0, 0, 0}},
             10,
             true,
             {},
             0,
             1},
        // The bridge of a pole measurement, (0, 1, 6, 3) here, has no duplicate test.
        Case{"PoleBridgeIsAppendedWithoutDuplicateTest",
             {{0, 1, 6, 3}, {0, 1, 3, 6}, {0, 1, 0, 3}},
             10,
             false,
             {{0, 1, 6, 3}, {0, 1, 6, 3}, {0, 1, 3, 0}},
             2,
             2},
        // The bridge (1, 2, 4, 7) into the next injection repeats the first quadripole: dropped.
        Case{"DipoleBridgeIsNotRepeated",
             {{1, 2, 4, 7}, {1, 2, 9, 4}, {5, 6, 7, 8}},
             10,
             true,
             {{1, 2, 4, 7}, {1, 2, 7, 9}, {1, 2, 9, 4}, {5, 6, 7, 8}},
             2,
             3},
        // The first entry of a new injection is normalized; within a group a pole measurement
        // chaining on a pole written (0, B, N, 0) keeps its (0, B, 0, N) form.
        Case{"PoleMeasurementsAreNormalizedWhenTheyOpenAGroup",
             {{0, 5, 0, 6}, {0, 7, 0, 8}, {0, 7, 0, 9}},
             10,
             false,
             {{0, 5, 6, 0}, {0, 7, 8, 0}, {0, 7, 0, 9}},
             2,
             2}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A list of `count` distinct quadripoles, none chaining on the one before and each of its own
// injection, after the given head.
List DistinctAfter(List head, int32_t count) {
    for (int32_t i = static_cast<int32_t>(head.size()); i < count; ++i)
        head.push_back({100 + i, 20000 + i, 3 * i + 1, 3 * i + 2});
    return head;
}

// From the guard on the pass works as for one channel, so the list is unchanged; the instrument
// still has 10 channels, and the count of the 16000 chained quadripoles says so: 1600 injections.
TEST(OptimizeCapacityTest, FullStoreKeepsTheChannelCountForTheInjectionCount) {
    const auto sequence = std::make_unique<TSequence>();
    List chained;
    for (int32_t i = 0; i < kMaxQuadripoles; ++i) chained.push_back({1, 2, 3 + i, 4 + i});
    Load(*sequence, chained, 10);

    EXPECT_EQ(sequence->Optimize(false), kMaxQuadripoles / 10);
    EXPECT_EQ(sequence->NbChannels, 10);
    EXPECT_EQ(sequence->NbChannelsUsed, 10);
    EXPECT_EQ(Listed(*sequence), chained);
}

// A bridge at the first step makes the output one longer than the input; the pass ends when
// the output holds 16000 and the last input quadripole is dropped.
TEST(OptimizeCapacityTest, PassEndsWhenTheOutputIsFull) {
    const auto sequence = std::make_unique<TSequence>();
    const List input = DistinctAfter({{1, 2, 3, 4}, {1, 2, 5, 6}}, kMaxQuadripoles);
    Load(*sequence, input, 10);

    // The first three chain in one injection, each of the others has its own.
    EXPECT_EQ(sequence->Optimize(false), kMaxQuadripoles - 2);

    ASSERT_EQ(sequence->NbQuadripoles, kMaxQuadripoles);
    EXPECT_EQ(sequence->NbChannels, 10);
    const List output = Listed(*sequence);
    EXPECT_EQ(Text({output[0], output[1], output[2]}), "(1,2,3,4)(1,2,4,5)(1,2,5,6)");
    EXPECT_EQ(output.back(), input[kMaxQuadripoles - 2]);
}

// A long pole-pole list gains one bridge every second step until input count + output length
// - j reaches 16000; from then on no bridge is built, so the output ends at 15999 entries.
TEST(OptimizeCapacityTest, BridgingStopsWhenTheListNearsTheCapacity) {
    const auto sequence = std::make_unique<TSequence>();
    constexpr int32_t kCount = 12000;
    List poles;
    for (int32_t i = 0; i < kCount; ++i) poles.push_back({0, 1, 0, 2 + i});
    Load(*sequence, poles, 10);

    const int32_t injections = sequence->Optimize(false);

    EXPECT_EQ(sequence->NbQuadripoles, 15999);
    EXPECT_EQ(sequence->NbChannels, 10);
    // Counted with the instrument's 10 channels, not one injection per quadripole.
    EXPECT_LT(injections, 15999);
    EXPECT_EQ(injections, sequence->CountInjections());
    const List output = Listed(*sequence);
    EXPECT_EQ(Text({output[0], output[1], output[2], output[3]}),
              "(0,1,2,0)(0,1,0,3)(0,1,3,4)(0,1,4,0)");
    const Quadripole last{0, 1, 2 + kCount - 1, 0};
    EXPECT_EQ(output.back(), last);
    // The tail holds the remaining pole measurements one by one, without bridges.
    const Quadripole beforeLast{0, 1, 2 + kCount - 2, 0};
    EXPECT_EQ(output[output.size() - 2], beforeLast);
}

TEST(OptimizeCapacityTest, ListJustBelowTheGuardKeepsItsChannels) {
    const auto sequence = std::make_unique<TSequence>();
    // 8001 + output length - j stays at 8002, far below 16000, although input and output
    // together hold more than 16000.
    List chained;
    for (int32_t i = 0; i < 8001; ++i) chained.push_back({1, 2, 3 + i, 4 + i});
    Load(*sequence, chained, 10);

    EXPECT_EQ(sequence->Optimize(false), 801);
    EXPECT_EQ(sequence->NbChannels, 10);
    EXPECT_EQ(sequence->NbChannelsUsed, 10);
}

}  // namespace
