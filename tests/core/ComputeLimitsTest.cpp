// The store limit, the emptying of the store, the dispatch table and degenerate settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ComputeTestSupport.h"
#include "model/Sequence.h"

namespace {

using Q = Quadripole;

// Cross-diagonal pole-pole on a line of n electrodes with levels 1..25 gives, node by node,
// (0, j, 0, j + t) for every t that stays on the line: 25 per node while the line lasts.
std::vector<Q> CrossDiagonalLine(int32_t n) {
    std::vector<Q> list;
    for (int32_t j = 1; j <= n; ++j)
        for (int32_t t = 1; t <= 25 && j + t <= n; ++t) list.push_back({0, j, 0, j + t});
    return list;
}

std::vector<int32_t> Levels(int32_t first, int32_t last) {
    std::vector<int32_t> v;
    for (int32_t t = first; t <= last; ++t) v.push_back(t);
    return v;
}

struct Truncation {
    int32_t electrodes;
    size_t untruncated;  // what the scan would build without a limit
};

class ComputeTruncation : public testing::TestWithParam<Truncation> {};

TEST_P(ComputeTruncation, KeepsTheFirst16000InScanOrder) {
    const Truncation c = GetParam();
    const std::vector<Q> all = CrossDiagonalLine(c.electrodes);
    ASSERT_EQ(all.size(), c.untruncated);

    auto sequence = std::make_unique<TSequence>();
    Place(*sequence, Line(c.electrodes), false);
    SetSpacings(*sequence, {{1, Levels(1, 25)}});
    sequence->SurfaceArrayType = kCrossDiagonalPolePole;
    sequence->NbChannels = 1;
    EXPECT_EQ(sequence->Compute(false), kMaxQuadripoles);

    const std::vector<Q> expected(all.begin(), all.begin() + std::min<size_t>(all.size(), 16000));
    EXPECT_EQ(sequence->NbQuadripoles, kMaxQuadripoles);
    EXPECT_EQ(Stored(*sequence), expected);
}

INSTANTIATE_TEST_SUITE_P(Store, ComputeTruncation,
                         testing::Values(Truncation{653, 16000},    // exactly full
                                         Truncation{654, 16025},    // one node too many
                                         Truncation{1999, 49650}),  // far beyond
                         [](const testing::TestParamInfo<Truncation>& info) {
                             return "Line" + std::to_string(info.param.electrodes);
                         });

// A full store of dipole-dipole with three spacings of 64 levels, then a short list: nothing of
// the first list survives past the new count.
TEST(ComputeStore, ClearsRecordsOfAnEarlierLongerList) {
    auto sequence = std::make_unique<TSequence>();
    Place(*sequence, Line(1999), false);
    SetSpacings(*sequence, {{1, Levels(1, 64)}, {2, Levels(1, 64)}, {3, Levels(1, 64)}});
    sequence->SurfaceArrayType = kDipoleDipole;
    sequence->Compute(false);
    ASSERT_EQ(sequence->NbQuadripoles, kMaxQuadripoles);

    Place(*sequence, Line(6), false);
    SetSpacings(*sequence, {{1, {1}}});
    sequence->Compute(false);
    ASSERT_EQ(sequence->NbQuadripoles, 3);
    for (int32_t i = 3; i < kMaxQuadripoles; ++i)
        ASSERT_EQ(sequence->Quadripoles[i], (Q{0, 0, 0, 0})) << "record " << i;

    // The same settings again give the same list.
    const std::vector<Q> first = Stored(*sequence);
    sequence->Compute(false);
    EXPECT_EQ(Stored(*sequence), first);
}

struct Dispatch {
    bool borehole;
    int32_t arrayType;
};

class ComputeDispatch : public testing::TestWithParam<Dispatch> {};

// An array type outside the table: no generator, an empty store, result 0, and no count taken.
TEST_P(ComputeDispatch, UnknownArrayTypeGivesNothing) {
    const Dispatch d = GetParam();
    auto sequence = std::make_unique<TSequence>();
    Place(*sequence, Grid(5, 5), d.borehole);
    sequence->SurfaceArrayType = kDipoleDipole;
    sequence->BoreholeArrayType = kBoreholeEquatorial;
    sequence->Compute(d.borehole);
    ASSERT_GT(sequence->NbQuadripoles, 0);
    sequence->NbChannelsUsed = 7;

    (d.borehole ? sequence->BoreholeArrayType : sequence->SurfaceArrayType) = d.arrayType;
    EXPECT_EQ(sequence->Compute(d.borehole), 0);
    EXPECT_EQ(sequence->NbQuadripoles, 0);
    EXPECT_EQ(sequence->NbChannelsUsed, 7);
    EXPECT_TRUE(std::all_of(std::begin(sequence->Quadripoles), std::end(sequence->Quadripoles),
                            [](const Q& q) {
                                return q == Q{0, 0, 0, 0};
                            }));
}

INSTANTIATE_TEST_SUITE_P(Types, ComputeDispatch,
                         testing::Values(Dispatch{false, 12}, Dispatch{false, -1}, Dispatch{true, 2},
                                         Dispatch{true, -1}));

struct AllTypes {
    bool borehole;
    int32_t arrayType;
};

std::vector<AllTypes> EveryArrayType() {
    std::vector<AllTypes> v;
    for (int32_t t = 0; t <= kWennerGamma; ++t) v.push_back({false, t});
    v.push_back({true, kBoreholeEquatorial});
    v.push_back({true, kBoreholeDiagonal});
    return v;
}

class ComputeDegenerate : public testing::TestWithParam<AllTypes> {
  protected:
    int32_t Run(TSequence& sequence) {
        const AllTypes a = GetParam();
        (a.borehole ? sequence.BoreholeArrayType : sequence.SurfaceArrayType) = a.arrayType;
        return sequence.Compute(a.borehole);
    }
};

TEST_P(ComputeDegenerate, EmptyTableGivesNothing) {
    auto sequence = std::make_unique<TSequence>();
    Place(*sequence, Grid(6, 6), GetParam().borehole);
    SetSpacings(*sequence, {{1, {1, 2}}});
    sequence->Cable.NbElectrodes = 0;  // slots registered, but the table counts none
    EXPECT_EQ(Run(*sequence), 0);
    EXPECT_EQ(sequence->NbQuadripoles, 0);
}

// A spacing multiple of 0 (never offered by the panel) makes every level distance 0 / 0: the
// positions are not numbers, no electrode matches them, and nothing is generated.
TEST_P(ComputeDegenerate, ZeroSpacingMultipleGivesNothing) {
    auto sequence = std::make_unique<TSequence>();
    Place(*sequence, Grid(6, 6), GetParam().borehole);
    SetSpacings(*sequence, {{0, {1, 2}}});
    EXPECT_EQ(Run(*sequence), 0);
    EXPECT_EQ(sequence->NbQuadripoles, 0);
}

// A single node: no pass, no partner.
TEST_P(ComputeDegenerate, SingleNodeGivesNothing) {
    auto sequence = std::make_unique<TSequence>();
    Place(*sequence, Grid(1, 1), GetParam().borehole);
    SetSpacings(*sequence, {{1, {1, 2}}});
    EXPECT_EQ(Run(*sequence), 0);
    EXPECT_EQ(sequence->NbQuadripoles, 0);
}

INSTANTIATE_TEST_SUITE_P(Types, ComputeDegenerate, testing::ValuesIn(EveryArrayType()),
                         [](const testing::TestParamInfo<AllTypes>& info) {
                             return std::string(info.param.borehole ? "Borehole" : "Surface") +
                                    std::to_string(info.param.arrayType);
                         });

struct Offset {
    float dx;
    float dy;
    bool found;
};

class ComputeTolerance : public testing::TestWithParam<Offset> {};

// Pole-dipole forward on 0, 1, 2 with the last electrode moved off its node: within 0.001 on
// both axes it is still found; farther, the quadripole is dropped.
TEST_P(ComputeTolerance, FindsElectrodesWithinOneThousandth) {
    const Offset o = GetParam();
    auto sequence = std::make_unique<TSequence>();
    Place(*sequence, Line(3), false);
    sequence->Cable.Electrodes[3].X += o.dx;
    sequence->Cable.Electrodes[3].Y += o.dy;
    SetSpacings(*sequence, {{1, {1}}});
    sequence->SurfaceArrayType = kPoleDipoleForward;
    sequence->Compute(false);
    const std::vector<Q> expected = o.found ? std::vector<Q>{{0, 1, 2, 3}} : std::vector<Q>{};
    EXPECT_EQ(Stored(*sequence), expected);
}

INSTANTIATE_TEST_SUITE_P(Offsets, ComputeTolerance,
                         testing::Values(Offset{0.0009f, 0.0f, true}, Offset{-0.0009f, 0.0f, true},
                                         Offset{0.0f, 0.0009f, true}, Offset{0.0f, -0.0009f, true},
                                         Offset{0.0009f, -0.0009f, true},
                                         Offset{0.0011f, 0.0f, false},
                                         Offset{-0.0011f, 0.0f, false},
                                         Offset{0.0f, 0.0011f, false},
                                         Offset{0.0f, -0.0011f, false}));

}  // namespace
