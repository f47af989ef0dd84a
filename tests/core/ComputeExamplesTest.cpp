// Worked examples of every array type: the generated lists, in order.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <ostream>
#include <string>
#include <vector>

#include "ComputeTestSupport.h"
#include "model/Sequence.h"

void PrintTo(const Quadripole& q, std::ostream* os) {
    *os << "(" << q.A << ", " << q.B << ", " << q.M << ", " << q.N << ")";
}

namespace {

using Q = Quadripole;

struct Example {
    const char* name;
    bool borehole;
    int32_t arrayType;
    TestLayout layout;
    std::vector<SpacingSetting> spacings;
    std::vector<Q> expected;
    bool prefixOnly;  // expected is the start of the list
};

void PrintTo(const Example& ex, std::ostream* os) {
    *os << ex.name;
}

TestLayout LineWithout(int32_t nx, int32_t missing) {
    TestLayout l = Line(nx);
    l.numbers[static_cast<size_t>(missing - 1)] = 0;
    return l;
}

// A line along X on a grid whose Y step is 0: every Y offset lands back on the node itself.
TestLayout LineFlatY(int32_t nx) {
    TestLayout l = Line(nx);
    l.spacingYZ = 0.0f;
    return l;
}

// One column along Y of n electrodes, numbered 1..n upwards, rows 2 apart.
TestLayout ColumnY(int32_t n) {
    TestLayout l = Grid(1, n);
    l.spacingYZ = 2.0f;
    return l;
}

// Two boreholes of four depths: 1..4 down the first, 5..8 down the second.
TestLayout TwoBoreholes() {
    TestLayout l;
    l.nx = 2;
    l.ny = 4;
    l.numbers = {1, 5, 2, 6, 3, 7, 4, 8};
    return l;
}

// Two rows; the top row holds electrodes 1..4 on every other node, the second row none.
TestLayout SparseTopRow() {
    TestLayout l;
    l.nx = 7;
    l.ny = 2;
    l.numbers = {1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 0, 0, 0, 0};
    return l;
}

std::vector<Example> Examples() {
    const bool surface = false;
    const bool borehole = true;
    // clang-format off
    return {
        {"DipoleDipoleLevel1", surface, kDipoleDipole, Line(10), {{1, {1}}},
         {{1, 2, 3, 4}, {2, 3, 4, 5}, {3, 4, 5, 6}, {4, 5, 6, 7}, {5, 6, 7, 8}, {6, 7, 8, 9},
          {7, 8, 9, 10}},
         false},
        {"DipoleDipoleLevels12", surface, kDipoleDipole, Line(10), {{1, {1, 2}}},
         {{1, 2, 3, 4}, {1, 2, 4, 5}, {2, 3, 4, 5}, {2, 3, 5, 6}, {3, 4, 5, 6}, {3, 4, 6, 7},
          {4, 5, 6, 7}, {4, 5, 7, 8}, {5, 6, 7, 8}, {5, 6, 8, 9}, {6, 7, 8, 9}, {6, 7, 9, 10},
          {7, 8, 9, 10}},
         false},
        {"DipoleDipoleSecondSpacing", surface, kDipoleDipole, Line(10), {{1, {1}}, {2, {2}}},
         {{1, 2, 3, 4}, {1, 3, 5, 7}, {2, 3, 4, 5}, {2, 4, 6, 8}, {3, 4, 5, 6}, {3, 5, 7, 9},
          {4, 5, 6, 7}, {4, 6, 8, 10}, {5, 6, 7, 8}, {6, 7, 8, 9}, {7, 8, 9, 10}},
         false},
        {"DipoleDipoleGap", surface, kDipoleDipole, LineWithout(10, 5), {{1, {1}}},
         {{1, 2, 3, 4}, {6, 7, 8, 9}, {7, 8, 9, 10}},
         false},
        {"DipoleDipoleAlongY", surface, kDipoleDipole, ColumnY(5), {{1, {1, 2}}},
         {{1, 2, 3, 4}, {1, 2, 4, 5}, {2, 3, 4, 5}},
         false},
        {"EquatorialOneRow", surface, kDipoleDipoleEquatorial, Line(10), {{1, {1}}}, {}, false},
        {"EquatorialTwoRows", surface, kDipoleDipoleEquatorial, Grid(4, 2), {{1, {1}}},
         {{1, 5, 2, 6}, {1, 2, 5, 6}, {2, 6, 3, 7}, {2, 3, 6, 7}, {3, 7, 4, 8}, {3, 4, 7, 8}},
         false},
        {"WennerLevels123", surface, kWenner, Line(10), {{1, {1, 2, 3}}},
         {{1, 10, 4, 7}, {1, 7, 3, 5}, {1, 4, 2, 3}, {2, 8, 4, 6}, {2, 5, 3, 4}, {3, 9, 5, 7},
          {3, 6, 4, 5}, {4, 10, 6, 8}, {4, 7, 5, 6}, {5, 8, 6, 7}, {6, 9, 7, 8}, {7, 10, 8, 9}},
         false},
        {"WennerAlongYSpacing2", surface, kWenner, ColumnY(10), {{1, {1}}},
         {{1, 4, 2, 3}, {2, 5, 3, 4}, {3, 6, 4, 5}, {4, 7, 5, 6}, {5, 8, 6, 7}, {6, 9, 7, 8},
          {7, 10, 8, 9}},
         false},
        // Third spacing first, level 64 down to 1: the widest arrangement of node 1 comes first.
        {"WennerSpacingsThirdToFirst", surface, kWenner, Line(10), {{1, {1}}, {2, {2}}, {3, {3}}},
         {{1, 10, 4, 7}, {1, 7, 3, 5}, {1, 4, 2, 3}, {2, 8, 4, 6}, {2, 5, 3, 4}},
         true},
        {"WennerSchlumbergerLevel1", surface, kWennerSchlumberger, Line(10), {{1, {1}}},
         {{1, 4, 2, 3}, {2, 5, 3, 4}, {3, 6, 4, 5}, {4, 7, 5, 6}, {5, 8, 6, 7}, {6, 9, 7, 8},
          {7, 10, 8, 9}},
         false},
        {"WennerSchlumbergerLevel2", surface, kWennerSchlumberger, Line(10), {{1, {2}}},
         {{1, 6, 3, 4}, {2, 7, 4, 5}, {3, 8, 5, 6}, {4, 9, 6, 7}, {5, 10, 7, 8}},
         false},
        // Spacing 2, level 4 (n = 2): A, M, N, B at 0, 4, 6, 10 grid steps.
        {"WennerSchlumbergerSpacing2", surface, kWennerSchlumberger, Line(12), {{1, {}}, {2, {4}}},
         {{1, 11, 5, 7}, {2, 12, 6, 8}},
         false},
        // Multiple gradient, level s: B at A + (s + 2) a and the dipoles M = A + n a, N = M + a,
        // n = 1..s. Checked by hand against the sets of the open tools on a 10-electrode line:
        // OhmPi's multigrad(10, a=[1], n=[1, 2], s=[2]) (B = A + (s + 2) a, M = A + n a, keeping
        // M and N before B) gives the 12 quadripoles of level 2 below, (1,5,2,3) (1,5,3,4) ..
        // (6,10,8,9); ResIPy's mggen puts B at N + m a for every m (B moves with the dipole), and
        // pyGIMLi's "gr" scheme fixes AB at 9, 27 .. electrode steps with MN 1, 3 ..: both give
        // other sets, which is why the level here is the count of dipoles of one injection.
        {"MultipleGradientLevels12", surface, kMultipleGradient, Line(10), {{1, {1, 2}}},
         {{1, 4, 2, 3}, {1, 5, 2, 3}, {1, 5, 3, 4}, {2, 5, 3, 4}, {2, 6, 3, 4}, {2, 6, 4, 5},
          {3, 6, 4, 5}, {3, 7, 4, 5}, {3, 7, 5, 6}, {4, 7, 5, 6}, {4, 8, 5, 6}, {4, 8, 6, 7},
          {5, 8, 6, 7}, {5, 9, 6, 7}, {5, 9, 7, 8}, {6, 9, 7, 8}, {6, 10, 7, 8}, {6, 10, 8, 9},
          {7, 10, 8, 9}},
         false},
        {"MultipleGradientLevel2", surface, kMultipleGradient, Line(10), {{1, {2}}},
         {{1, 5, 2, 3}, {1, 5, 3, 4}, {2, 6, 3, 4}, {2, 6, 4, 5}, {3, 7, 4, 5}, {3, 7, 5, 6},
          {4, 8, 5, 6}, {4, 8, 6, 7}, {5, 9, 6, 7}, {5, 9, 7, 8}, {6, 10, 7, 8}, {6, 10, 8, 9}},
         false},
        // The second spacing's multiple is the dipole length: a = 2 grid steps, level 1.
        {"MultipleGradientSpacing2", surface, kMultipleGradient, Line(10), {{1, {}}, {2, {1}}},
         {{1, 7, 3, 5}, {2, 8, 4, 6}, {3, 9, 5, 7}, {4, 10, 6, 8}},
         false},
        // A gap drops the dipoles that use it and keeps the rest of the injection.
        {"MultipleGradientGap", surface, kMultipleGradient, LineWithout(10, 3), {{1, {3}}},
         {{1, 6, 4, 5}, {2, 7, 4, 5}, {2, 7, 5, 6}, {4, 9, 5, 6}, {4, 9, 6, 7}, {4, 9, 7, 8},
          {5, 10, 6, 7}, {5, 10, 7, 8}, {5, 10, 8, 9}},
         false},
        {"MultipleGradientGrid", surface, kMultipleGradient, Grid(4, 4), {{1, {1}}},
         {{1, 4, 2, 3}, {1, 13, 5, 9}, {2, 14, 6, 10}, {3, 15, 7, 11}, {4, 16, 8, 12},
          {5, 8, 6, 7}, {9, 12, 10, 11}, {13, 16, 14, 15}},
         false},
        // Wenner beta, A, B, M, N at 0, d, 2d, 3d (pyGIMLi's "wb" scheme: b = a + sep, m = b +
        // sep, n = m + sep); levels 64 down to 1 as Wenner.
        {"WennerBetaLevels12", surface, kWennerBeta, Line(10), {{1, {1, 2}}},
         {{1, 3, 5, 7}, {1, 2, 3, 4}, {2, 4, 6, 8}, {2, 3, 4, 5}, {3, 5, 7, 9}, {3, 4, 5, 6},
          {4, 6, 8, 10}, {4, 5, 6, 7}, {5, 6, 7, 8}, {6, 7, 8, 9}, {7, 8, 9, 10}},
         false},
        {"WennerBetaGrid", surface, kWennerBeta, Grid(4, 4), {{1, {1}}},
         {{1, 2, 3, 4}, {1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}, {4, 8, 12, 16},
          {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}},
         false},
        // Wenner gamma, A, M, B, N at 0, d, 2d, 3d.
        {"WennerGammaLevels12", surface, kWennerGamma, Line(10), {{1, {1, 2}}},
         {{1, 5, 3, 7}, {1, 3, 2, 4}, {2, 6, 4, 8}, {2, 4, 3, 5}, {3, 7, 5, 9}, {3, 5, 4, 6},
          {4, 8, 6, 10}, {4, 6, 5, 7}, {5, 7, 6, 8}, {6, 8, 7, 9}, {7, 9, 8, 10}},
         false},
        {"WennerGammaGrid", surface, kWennerGamma, Grid(4, 4), {{1, {1}}},
         {{1, 3, 2, 4}, {1, 9, 5, 13}, {2, 10, 6, 14}, {3, 11, 7, 15}, {4, 12, 8, 16},
          {5, 7, 6, 8}, {9, 11, 10, 12}, {13, 15, 14, 16}},
         false},
        // Along Y with rows 2 apart: the level still counts grid steps.
        {"WennerBetaAlongY", surface, kWennerBeta, ColumnY(7), {{1, {2}}},
         {{1, 3, 5, 7}},
         false},
        {"SchlumbergerReciprocalLevel1", surface, kSchlumbergerReciprocal, Line(10), {{1, {1}}},
         {{2, 3, 1, 4}, {3, 4, 2, 5}, {4, 5, 3, 6}, {5, 6, 4, 7}, {6, 7, 5, 8}, {7, 8, 6, 9},
          {8, 9, 7, 10}},
         false},
        {"SchlumbergerReciprocalLevels21", surface, kSchlumbergerReciprocal, Line(6), {{1, {1, 2}}},
         {{2, 3, 1, 4}, {3, 4, 1, 6}, {3, 4, 2, 5}, {4, 5, 3, 6}},
         false},
        {"PoleDipoleForwardLevel1", surface, kPoleDipoleForward, Line(10), {{1, {1}}},
         {{0, 1, 2, 3}, {0, 2, 3, 4}, {0, 3, 4, 5}, {0, 4, 5, 6}, {0, 5, 6, 7}, {0, 6, 7, 8},
          {0, 7, 8, 9}, {0, 8, 9, 10}},
         false},
        {"PoleDipoleForwardLevels12", surface, kPoleDipoleForward, Line(10), {{1, {1, 2}}},
         {{0, 1, 2, 3}, {0, 1, 3, 4}, {0, 2, 3, 4}, {0, 2, 4, 5}},
         true},
        {"PoleDipoleForwardGap", surface, kPoleDipoleForward, LineWithout(10, 5), {{1, {1}}},
         {{0, 1, 2, 3}, {0, 2, 3, 4}, {0, 6, 7, 8}, {0, 7, 8, 9}, {0, 8, 9, 10}},
         false},
        {"PoleDipoleReverseLevel1", surface, kPoleDipoleReverse, Line(10), {{1, {1}}},
         {{0, 10, 9, 8}, {0, 9, 8, 7}, {0, 8, 7, 6}, {0, 7, 6, 5}, {0, 6, 5, 4}, {0, 5, 4, 3},
          {0, 4, 3, 2}, {0, 3, 2, 1}},
         false},
        // Rows are scanned from the last, and the dipole runs towards decreasing Y too.
        {"PoleDipoleReverseGrid", surface, kPoleDipoleReverse, Grid(3, 3), {{1, {1}}},
         {{0, 9, 8, 7}, {0, 9, 6, 3}, {0, 8, 5, 2}, {0, 7, 4, 1}, {0, 6, 5, 4}, {0, 3, 2, 1}},
         false},
        {"CompletePolePoleLevels12", surface, kCompletePolePole, Grid(3, 3), {{1, {1, 2}}},
         {{0, 1, 0, 4}, {0, 1, 0, 7}, {0, 1, 0, 2}, {0, 1, 0, 3}, {0, 1, 0, 5}, {0, 1, 0, 8},
          {0, 1, 0, 6}, {0, 1, 0, 9}, {0, 2, 0, 5}, {0, 2, 0, 8}, {0, 2, 0, 3}, {0, 2, 0, 6}},
         true},
        {"CompletePolePoleLevel2", surface, kCompletePolePole, Grid(3, 3), {{1, {2}}},
         {{0, 1, 0, 9}},
         false},
        {"CompletePolePoleOneLine", surface, kCompletePolePole, Line(4), {{1, {1}}},
         {{0, 1, 0, 2}, {0, 2, 0, 3}, {0, 3, 0, 4}},
         false},
        // Two spacings of multiple 1 with level 1 each: the X-only offset is repeated once per
        // spacing whose level 1 is selected, and the Y-only offsets pair spacing k with every l.
        {"CompletePolePoleTwoSpacings", surface, kCompletePolePole, Grid(2, 2), {{1, {1}}, {1, {1}}},
         {{0, 1, 0, 3}, {0, 1, 0, 3}, {0, 1, 0, 2}, {0, 1, 0, 2}, {0, 1, 0, 4}, {0, 1, 0, 4},
          {0, 1, 0, 3}, {0, 1, 0, 3}, {0, 1, 0, 2}, {0, 1, 0, 2}, {0, 1, 0, 4}, {0, 1, 0, 4},
          {0, 2, 0, 4}, {0, 2, 0, 4}, {0, 2, 0, 4}, {0, 2, 0, 4}, {0, 3, 0, 4}, {0, 3, 0, 4},
          {0, 3, 0, 4}, {0, 3, 0, 4}},
         false},
        // On one row the Y-only offsets find B itself and are skipped, and the diagonal offsets
        // land on the X neighbours already listed for the node: each pair comes once.
        {"CompletePolePoleZeroYStep", surface, kCompletePolePole, LineFlatY(3), {{1, {1}}},
         {{0, 1, 0, 2}, {0, 2, 0, 3}},
         false},
        // A one-row layout whose Y step is not 0 gives the same pairs: its Y offsets stay on the
        // row. Without level 1 only the diagonal group makes pairs, here the X offsets 2 and 3.
        {"CompletePolePoleOneRowNoLevel1", surface, kCompletePolePole, Line(5), {{1, {2, 3}}},
         {{0, 1, 0, 3}, {0, 1, 0, 4}, {0, 2, 0, 4}, {0, 2, 0, 5}, {0, 3, 0, 5}},
         false},
        {"CrossDiagonalLevels12", surface, kCrossDiagonalPolePole, Grid(3, 3), {{1, {1, 2}}},
         {{0, 1, 0, 2}, {0, 1, 0, 3}, {0, 1, 0, 4}, {0, 1, 0, 7}, {0, 1, 0, 5}, {0, 1, 0, 9},
          {0, 2, 0, 3}, {0, 2, 0, 5}, {0, 2, 0, 8}, {0, 2, 0, 6}},
         true},
        {"CrossDiagonalOneLine", surface, kCrossDiagonalPolePole, Line(4), {{1, {1, 2}}},
         {{0, 1, 0, 2}, {0, 1, 0, 3}, {0, 2, 0, 3}, {0, 2, 0, 4}, {0, 3, 0, 4}},
         false},
        {"NoLevelSelected", surface, kDipoleDipole, Line(10), {{1, {}}, {2, {}}, {3, {}}}, {}, false},
        {"BoreholeEquatorial", borehole, kBoreholeEquatorial, TwoBoreholes(), {{1, {1, 2}}},
         {{1, 5, 2, 6}, {1, 5, 3, 7}, {2, 6, 3, 7}, {2, 6, 4, 8}, {3, 7, 4, 8}},
         false},
        {"BoreholeDiagonal", borehole, kBoreholeDiagonal, TwoBoreholes(), {{1, {1, 2}}},
         {{1, 5, 2, 6}, {1, 5, 3, 6}, {1, 5, 3, 7}, {2, 6, 3, 7}, {2, 6, 4, 7}, {2, 6, 4, 8},
          {3, 7, 4, 8}},
         false},
        {"BoreholeSparseTopRow", borehole, kBoreholeEquatorial, SparseTopRow(), {{1, {1}}},
         {{1, 2, 3, 4}},
         false},
        {"BoreholeSingleBorehole", borehole, kBoreholeDiagonal, Grid(1, 6), {{1, {1, 2}}}, {},
         false},
        // Only the first spacing counts for the borehole types.
        {"BoreholeFirstSpacingOnly", borehole, kBoreholeEquatorial, TwoBoreholes(),
         {{1, {}}, {1, {1}}}, {}, false},
    };
    // clang-format on
}

class ComputeExamples : public testing::TestWithParam<Example> {};

TEST_P(ComputeExamples, GeneratesTheListInOrder) {
    const Example& ex = GetParam();
    auto sequence = std::make_unique<TSequence>();
    Place(*sequence, ex.layout, ex.borehole);
    SetSpacings(*sequence, ex.spacings);
    (ex.borehole ? sequence->BoreholeArrayType : sequence->SurfaceArrayType) = ex.arrayType;

    const int32_t injections = sequence->Compute(ex.borehole);

    std::vector<Q> got = Stored(*sequence);
    if (ex.prefixOnly) {
        ASSERT_GE(got.size(), ex.expected.size());
        got.resize(ex.expected.size());
    }
    EXPECT_EQ(got, ex.expected);
    EXPECT_EQ(injections, sequence->CountInjections());
}

INSTANTIATE_TEST_SUITE_P(Arrays, ComputeExamples, testing::ValuesIn(Examples()),
                         [](const testing::TestParamInfo<Example>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

// Complete pole-pole on a line of 24 with levels 1 to 8: node i pairs with the min(8, 23 - i)
// electrodes on its right, 16 x 8 + (7 + 6 + ... + 0) = 156 measurements, each listed once
// whatever Y step the one-row grid holds.
TEST(CompletePolePoleOneRow, ListsEachPairOnceWhateverTheYStep) {
    std::vector<Q> first;
    for (const float yStep : {0.0f, 1.0f, 7.5f}) {
        auto sequence = std::make_unique<TSequence>();
        TestLayout line = Line(24);
        line.spacingYZ = yStep;
        Place(*sequence, line, false);
        SetSpacings(*sequence, {{1, {1, 2, 3, 4, 5, 6, 7, 8}}});
        sequence->SurfaceArrayType = kCompletePolePole;
        sequence->Compute(false);
        const std::vector<Q> got = Stored(*sequence);
        EXPECT_EQ(got.size(), 156u) << "Y step " << yStep;
        if (first.empty()) first = got;
        EXPECT_EQ(got, first) << "Y step " << yStep;
        // The optimization chains the pairs and may add bridging measurements, but lists none of
        // them twice.
        sequence->Optimize(false);
        std::vector<Q> optimized = Stored(*sequence);
        std::sort(optimized.begin(), optimized.end(), [](const Q& l, const Q& r) {
            return std::tie(l.A, l.B, l.M, l.N) < std::tie(r.A, r.B, r.M, r.N);
        });
        EXPECT_EQ(std::adjacent_find(optimized.begin(), optimized.end()), optimized.end())
            << "Y step " << yStep;
    }
}

}  // namespace
