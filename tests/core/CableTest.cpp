// The electrode table: extents, spacing search, node counts and position lookups.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "model/Sequence.h"

namespace {

// A table as the sequence object builds it: every slot zeroed, then Init.
std::unique_ptr<TCable> FreshCable() {
    auto cable = std::make_unique<TCable>();
    for (Electrode& e : cable->Electrodes) e = Electrode{0.0f, 0.0f, 0.0f, 0};
    cable->Init();
    return cable;
}

void Register(TCable& cable, int32_t n, float x, float y, float z = 0.0f) {
    cable.Electrodes[n] = Electrode{x, y, z, n};
}

// Electrodes 1, 2, ... at the given X (Y and Z 0); NbElectrodes is `counted`, or all of them
// when `counted` is negative.
std::unique_ptr<TCable> CableAlongX(const std::vector<float>& xs, int32_t counted = -1) {
    auto cable = FreshCable();
    int32_t n = 0;
    for (const float x : xs) Register(*cable, ++n, x, 0.0f);
    cable->NbElectrodes = counted < 0 ? n : counted;
    return cable;
}

TEST(CableTest, InitAndEmptyTableAnswers) {
    auto cable = FreshCable();
    EXPECT_EQ(cable->OriginX, 0.0f);
    EXPECT_EQ(cable->OriginYZ, 0.0f);
    EXPECT_EQ(cable->SpacingX, 1.0f);
    EXPECT_EQ(cable->SpacingYZ, 1.0f);
    EXPECT_EQ(cable->NbElectrodes, 0);
    EXPECT_EQ(cable->NbNodesX, 1);
    EXPECT_EQ(cable->NbNodesYZ, 1);

    // Registered slots but NbElectrodes 0: every operation answers as for an empty table.
    Register(*cable, 1, 0.0f, 0.0f);
    Register(*cable, 2, 4.0f, 6.0f);
    cable->OriginX = 3.0f;
    cable->SpacingX = 2.0f;
    cable->NbNodesX = 7;
    EXPECT_EQ(cable->FindElectrodeXY(0.0f, 0.0f), 0);
    EXPECT_EQ(cable->FindElectrodeXZ(4.0f, 0.0f), 0);
    EXPECT_EQ(cable->MaxX(), 0.0f);
    cable->FindNbNodesX();  // origin and spacing keep their values
    EXPECT_EQ(cable->OriginX, 3.0f);
    EXPECT_EQ(cable->SpacingX, 2.0f);
    EXPECT_EQ(cable->NbNodesX, 1);
    EXPECT_EQ(cable->FindSpacingY(), 1.0f);  // the spacing search stores 1 but no origin
    EXPECT_EQ(cable->SpacingYZ, 1.0f);
    EXPECT_EQ(cable->MinX(), 0.0f);
    EXPECT_EQ(cable->OriginX, 0.0f);
}

TEST(CableTest, InitKeepsSlots) {
    auto cable = FreshCable();
    Register(*cable, 5, 1.0f, 2.0f, 3.0f);
    cable->NbElectrodes = 1;
    cable->SpacingX = 7.0f;
    cable->Init();
    EXPECT_EQ(cable->SpacingX, 1.0f);
    EXPECT_EQ(cable->NbElectrodes, 0);
    EXPECT_EQ(cable->Electrodes[5].Defined, 5);
    EXPECT_EQ(cable->Electrodes[5].Z, 3.0f);
}

struct GridCase {
    const char* name;
    std::vector<float> xs;
    float spacing;
    float origin;
    int32_t nodes;
    int32_t counted = -1;  // NbElectrodes; all electrodes when negative
};

class CableGridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(CableGridTest, DerivesOriginSpacingAndNodeCount) {
    const GridCase& c = GetParam();
    auto cable = CableAlongX(c.xs, c.counted);
    cable->FindNbNodesX();
    EXPECT_FLOAT_EQ(cable->SpacingX, c.spacing);
    EXPECT_EQ(cable->OriginX, c.origin);
    EXPECT_EQ(cable->NbNodesX, c.nodes);
    // The spacing search alone gives the same spacing and origin.
    auto again = CableAlongX(c.xs, c.counted);
    EXPECT_FLOAT_EQ(again->FindSpacingX(), c.spacing);
    EXPECT_EQ(again->OriginX, c.origin);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CableGridTest,
    ::testing::Values(GridCase{"HalfStepRefinesToOne", {0, 2, 5}, 1.0f, 0.0f, 6},
                      GridCase{"FiveMetres", {0, 10, 15, 25}, 5.0f, 0.0f, 6},
                      GridCase{"QuarterFromOffset", {0.5f, 1.0f, 1.75f}, 0.25f, 0.5f, 6},
                      GridCase{"ThirdRefinesByThreeTenths", {0, 3, 7}, 0.9f, 0.0f, 9},
                      GridCase{"ElevenColumns", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1.0f, 0.0f, 11},
                      GridCase{"UnsortedNegative", {4, -2, 0, 2}, 2.0f, -2.0f, 4},
                      GridCase{"SingleElectrode", {5}, 0.0f, 5.0f, 1},
                      GridCase{"AllAtOneX", {3, 3, 3}, 0.0f, 3.0f, 1},
                      GridCase{"WithinToleranceIsOnePosition", {0, 0.0009f}, 0.0f, 0.0f, 1},
                      // 15 halves the spacing of 2 to 1; 17 then lies on a whole step of the
                      // current spacing and refines no further.
                      GridCase{"RefinementUsesTheCurrentSpacing", {0, 10, 15, 17}, 1.0f, 0.0f, 18},
                      // Two counted: electrode 1 pairs with electrode 2 only (not with 3 at
                      // distance 1), electrode 2 with 3 gives 9; origin, refinement and maximum
                      // see electrodes 1 and 2 only: 10 / 9 refines 9 by a tenth.
                      GridCase{"OnePartnerPerSlotWhenTwoCounted", {0, 10, 1}, 0.9f, 0.0f, 12, 2},
                      // Two counted, but every registered slot starts a pairing: 20 and 23 give 3,
                      // which 10 / 3 refines to 0.9.
                      GridCase{"PairingVisitsUncountedSlots", {0, 10, 20, 23}, 0.9f, 0.0f, 12, 2},
                      // Both beyond the high sentinel: the minimum falls back to 0.
                      GridCase{"BeyondSentinel", {2e7f, 2.5e7f}, 5e6f, 0.0f, 6}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return info.param.name; });

TEST(CableTest, TinyRefinedSpacingCapsNodeCount) {
    // 0, 1.0011, 2, 3 ... 59: each refinement step shrinks the spacing again.
    std::vector<float> xs{0.0f, 1.0011f};
    for (int x = 2; x <= 59; ++x) xs.push_back(static_cast<float>(x));
    auto cable = CableAlongX(xs);
    cable->FindNbNodesX();
    EXPECT_GT(cable->SpacingX, 0.0f);
    EXPECT_LT(cable->SpacingX, 1e-3f);
    EXPECT_EQ(cable->OriginX, 0.0f);
    EXPECT_EQ(cable->NbNodesX, kMaxNodesPerAxis);
}

TEST(CableTest, ScansStopAfterNbElectrodesRegisteredSlots) {
    auto cable = FreshCable();
    Register(*cable, 3, 0.0f, 5.0f);
    Register(*cable, 10, 1.0f, -5.0f);
    Register(*cable, 11, 100.0f, -50.0f);  // a third one beyond the count
    cable->NbElectrodes = 2;
    EXPECT_EQ(cable->MaxX(), 1.0f);
    EXPECT_EQ(cable->MinY(), -5.0f);
    // The lookups are not count-limited.
    EXPECT_EQ(cable->FindElectrodeXY(100.0f, -50.0f), 11);
    EXPECT_EQ(cable->OriginYZ, -5.0f);
    cable->FindNbNodesX();
    EXPECT_EQ(cable->SpacingX, 1.0f);
    EXPECT_EQ(cable->NbNodesX, 2);
}

TEST(CableTest, SlotsFrom2000OnAreOutsideEveryScan) {
    auto cable = CableAlongX({0, 1, 2});
    Register(*cable, 1999, 3.0f, 0.0f);
    Register(*cable, 2000, -50.0f, 0.0f);
    cable->NbElectrodes = 5;
    EXPECT_EQ(cable->MinX(), 0.0f);
    EXPECT_EQ(cable->MaxX(), 3.0f);
    EXPECT_EQ(cable->FindElectrodeXY(3.0f, 0.0f), 1999);
    EXPECT_EQ(cable->FindElectrodeXY(-50.0f, 0.0f), 0);
    cable->FindNbNodesX();
    EXPECT_EQ(cable->NbNodesX, 4);
}

TEST(CableTest, SecondAxisUsesYOrZOnly) {
    auto cable = FreshCable();
    Register(*cable, 1, 0.0f, 100.0f, -3.0f);
    Register(*cable, 2, 0.0f, 7.0f, -1.0f);
    Register(*cable, 3, 0.0f, 9.0f, 2.0f);
    cable->NbElectrodes = 3;
    cable->FindNbNodesZ();
    EXPECT_EQ(cable->OriginYZ, -3.0f);
    EXPECT_EQ(cable->SpacingYZ, 1.0f);
    EXPECT_EQ(cable->NbNodesYZ, 6);
    EXPECT_EQ(cable->MaxZ(), 2.0f);
    cable->FindNbNodesY();
    EXPECT_EQ(cable->OriginYZ, 7.0f);
    EXPECT_EQ(cable->SpacingYZ, 1.0f);  // 100 lies half-way between steps of 2
    EXPECT_EQ(cable->NbNodesYZ, 94);
    EXPECT_EQ(cable->MaxY(), 100.0f);
    // X is untouched by the second axis.
    EXPECT_EQ(cable->SpacingX, 1.0f);
    EXPECT_EQ(cable->NbNodesX, 1);
}

// At 2^44 the tolerance vanishes in double precision: an electrode asked at its own position
// lies exactly on both bounds.
constexpr float kFar = 17592186044416.0f;

struct LookupCase {
    float x;
    float second;
    int32_t xy;  // expected FindElectrodeXY
    int32_t xz;  // expected FindElectrodeXZ
};

class CableLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(CableLookupTest, FindsLowestNumberWithinTolerance) {
    auto cable = FreshCable();
    Register(*cable, 7, 2.0f, 3.0f, -4.0f);
    Register(*cable, 9, 1.0f, 1.0f, 1.0f);
    Register(*cable, 4, 1.0f, 1.0f, 1.0f);
    Register(*cable, 11, kFar, -kFar, kFar);
    cable->NbElectrodes = 4;
    const LookupCase& c = GetParam();
    EXPECT_EQ(cable->FindElectrodeXY(c.x, c.second), c.xy);
    EXPECT_EQ(cable->FindElectrodeXZ(c.x, c.second), c.xz);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, CableLookupTest,
    ::testing::Values(LookupCase{2.0f, 3.0f, 7, 0}, LookupCase{2.001f, 2.999f, 7, 0},
                      // 1.999 as a float lies just below 1.999.
                      LookupCase{1.999f, 3.001f, 0, 0}, LookupCase{1.9991f, 3.001f, 7, 0},
                      LookupCase{2.0011f, 3.0f, 0, 0}, LookupCase{2.0f, 3.0011f, 0, 0},
                      LookupCase{2.0f, -4.0f, 0, 7}, LookupCase{1.9995f, -4.0008f, 0, 7},
                      LookupCase{1.0f, 1.0f, 4, 4}, LookupCase{0.0f, 0.0f, 0, 0},
                      LookupCase{kFar, -kFar, 11, 0}, LookupCase{kFar, kFar, 0, 11}));

}  // namespace
