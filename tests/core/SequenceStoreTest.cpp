// The sequence object: defaults, injection count, geometric factor and depth levels.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/Sequence.h"

namespace {

constexpr long double kPi = 3.14159265358979323846264338327950288L;

TEST(SequenceStoreTest, ConstructionGivesDefaults) {
    auto seq = std::make_unique<TSequence>();
    EXPECT_EQ(seq->Cable.NbElectrodes, 0);
    EXPECT_EQ(seq->Cable.SpacingX, 1.0f);
    EXPECT_EQ(seq->Cable.SpacingYZ, 1.0f);
    EXPECT_EQ(seq->Cable.OriginX, 0.0f);
    EXPECT_EQ(seq->Cable.NbNodesYZ, 1);
    for (const Electrode& e : seq->Cable.Electrodes) {
        EXPECT_EQ(e.X, 0.0f);
        EXPECT_EQ(e.Y, 0.0f);
        EXPECT_EQ(e.Z, 0.0f);
        EXPECT_EQ(e.Defined, 0);
    }
    EXPECT_EQ(seq->NbQuadripoles, 0);
    EXPECT_EQ(seq->SurfaceArrayType, 2);
    EXPECT_EQ(seq->BoreholeArrayType, 0);
    EXPECT_EQ(seq->Spacings[0].Value, 1.0f);
    EXPECT_EQ(seq->Spacings[0].Levels[0], 1);
    EXPECT_EQ(seq->Spacings[0].CountLevels(), 1);
    for (int s = 1; s < kNbSpacings; ++s) {
        EXPECT_EQ(seq->Spacings[s].Value, 0.0f);
        EXPECT_EQ(seq->Spacings[s].CountLevels(), 0);
    }
    EXPECT_EQ(seq->NbChannels, 10);
    EXPECT_EQ(seq->NbChannelsUsed, 1);
    // The table is the object's first part.
    EXPECT_EQ(static_cast<void*>(&seq->Cable), static_cast<void*>(seq.get()));
}

struct InjectionCase {
    const char* name;
    std::vector<Quadripole> quadripoles;
    int32_t channels;
    int32_t injections;
    int32_t used;
};

// n quadripoles injecting between a and b whose dipoles chain: (a, b, m, m+1), (a, b, m+1, m+2)...
std::vector<Quadripole> Chain(int32_t a, int32_t b, int32_t m, int n) {
    std::vector<Quadripole> list;
    for (int i = 0; i < n; ++i) list.push_back(Quadripole{a, b, m + i, m + i + 1});
    return list;
}

class InjectionTest : public ::testing::TestWithParam<InjectionCase> {};

TEST_P(InjectionTest, GroupsChainedDipolesUpToTheChannelCount) {
    const InjectionCase& c = GetParam();
    auto seq = std::make_unique<TSequence>();
    seq->NbChannels = c.channels;
    seq->NbChannelsUsed = 99;
    for (const Quadripole& q : c.quadripoles) seq->Quadripoles[seq->NbQuadripoles++] = q;
    // A record past the end that would chain must not be looked at.
    seq->Quadripoles[seq->NbQuadripoles] = Quadripole{1, 2, 99, 100};
    if (!c.quadripoles.empty())
        seq->Quadripoles[seq->NbQuadripoles] = Quadripole{
            c.quadripoles.back().A, c.quadripoles.back().B, c.quadripoles.back().N, 1000};
    EXPECT_EQ(seq->CountInjections(), c.injections);
    EXPECT_EQ(seq->NbChannelsUsed, c.used);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, InjectionTest,
    ::testing::Values(
        InjectionCase{"Empty", {}, 10, 0, 1},
        InjectionCase{"OneChannel", Chain(1, 2, 3, 4), 1, 4, 1},
        InjectionCase{"TwentyFiveChained", Chain(1, 2, 3, 25), 10, 3, 10},
        InjectionCase{"ExactlyTheChannelCount", Chain(1, 2, 3, 10), 10, 1, 10},
        InjectionCase{"NotChained", {{1, 2, 3, 4}, {1, 2, 5, 6}}, 10, 2, 1},
        InjectionCase{"OtherB", {{1, 2, 3, 4}, {1, 2, 4, 5}, {1, 3, 5, 6}}, 10, 2, 2},
        InjectionCase{"OtherA", {{1, 2, 3, 4}, {7, 2, 4, 5}}, 10, 2, 1},
        InjectionCase{"ChainRestartsAfterBreak",
                      {{1, 2, 3, 4}, {1, 2, 4, 5}, {1, 2, 7, 8}, {1, 2, 8, 9}, {1, 2, 9, 10}},
                      10,
                      2,
                      3},
        InjectionCase{"PoleDipole", {{0, 7, 8, 9}, {0, 7, 9, 10}}, 10, 1, 2},
        InjectionCase{"PolePole", {{0, 7, 0, 9}, {0, 7, 9, 0}, {0, 7, 0, 11}}, 10, 1, 3}),
    [](const ::testing::TestParamInfo<InjectionCase>& info) { return info.param.name; });

// Electrodes placed by number at (x, y, z), then one quadripole whose factor is checked.
struct Placed {
    int32_t n;
    float x, y, z;
};

struct FactorCase {
    const char* name;
    std::vector<Placed> electrodes;
    Quadripole quadripole;
    long double factor;
};

class KFactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(KFactorTest, MatchesTheArraysFactor) {
    const FactorCase& c = GetParam();
    auto seq = std::make_unique<TSequence>();
    for (const Placed& p : c.electrodes) seq->Cable.Electrodes[p.n] = Electrode{p.x, p.y, p.z, p.n};
    seq->Cable.NbElectrodes = static_cast<int32_t>(c.electrodes.size());
    seq->Quadripoles[0] = Quadripole{1, 1, 1, 1};
    seq->Quadripoles[3] = c.quadripole;
    seq->NbQuadripoles = 4;
    const long double k = seq->KFactor(3);
    // Distances and terms are rounded to 32-bit floats, so the factor is close, not exact.
    EXPECT_NEAR(static_cast<double>(k), static_cast<double>(c.factor),
                std::fabs(static_cast<double>(c.factor)) * 1e-6)
        << c.name;
}

// Electrodes 1..4 along X at the given positions, quadripole (A, B, M, N) by position index.
std::vector<Placed> AlongX(std::initializer_list<float> xs) {
    std::vector<Placed> list;
    int32_t n = 0;
    for (const float x : xs) list.push_back(Placed{++n, x, 0.0f, 0.0f});
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Arrays, KFactorTest,
    ::testing::Values(
        // Wenner, a = 2: A, M, N, B at 0, 2, 4, 6 -> 2 pi a.
        FactorCase{"WennerA2", AlongX({0, 6, 2, 4}), {1, 2, 3, 4}, 4 * kPi},
        FactorCase{"WennerA5", AlongX({10, 25, 15, 20}), {1, 2, 3, 4}, 10 * kPi},
        // Dipole-dipole, a = 1.5, n = 3: B, A, M, N -> pi n (n+1) (n+2) a.
        FactorCase{
            "DipoleDipoleN3", AlongX({1.5f, 0, 6, 7.5f}), {1, 2, 3, 4}, kPi * 3 * 4 * 5 * 1.5L},
        FactorCase{"DipoleDipoleN1", AlongX({1, 0, 2, 3}), {1, 2, 3, 4}, kPi * 1 * 2 * 3},
        // Pole-pole (0, B, 0, N) -> 2 pi r, here with all three coordinates: r = 13.
        FactorCase{"PolePole3D", {{2, 1, 2, 3}, {4, 4, 6, 15}}, {0, 2, 0, 4}, 26 * kPi},
        // Pole-dipole, a = 2, n = 2: N nearer to B than M -> +2 pi n (n+1) a; reversed: negative.
        FactorCase{"PoleDipoleNNearer", AlongX({0, 0, 6, 4}), {0, 2, 3, 4}, 2 * kPi * 2 * 3 * 2},
        FactorCase{"PoleDipoleMNearer", AlongX({0, 0, 4, 6}), {0, 2, 3, 4}, -2 * kPi * 2 * 3 * 2},
        // Schlumberger, A and B at -L and L, M and N at -l and l: pi (L^2 - l^2) / (2 l).
        FactorCase{"Schlumberger", AlongX({-10, 10, -1, 1}), {1, 2, 3, 4}, kPi * 99 / 2},
        // Borehole: electrodes down two holes, Z counts like X.
        FactorCase{"WennerDownHole",
                   {{1, 0, 0, 0}, {2, 0, 0, -9}, {3, 0, 0, -3}, {4, 0, 0, -6}},
                   {1, 2, 3, 4},
                   6 * kPi},
        // A coincident pair contributes 0: A and M both at 0, N at 1, B at 3:
        // G = 0 - 1/1 - 1/3 + 1/2 = -5/6.
        FactorCase{"CoincidentPairVanishes", AlongX({0, 3, 0, 1}), {1, 2, 3, 4}, -12 * kPi / 5},
        FactorCase{"AllZero", {}, {0, 0, 0, 0}, 1},
        FactorCase{"MEqualsN", AlongX({0, 3, 1, 2}), {1, 2, 3, 3}, 1},
        FactorCase{"AllCoincident", AlongX({5, 5, 5, 5}), {1, 2, 3, 4}, 1}),
    [](const ::testing::TestParamInfo<FactorCase>& info) { return info.param.name; });

TEST(SequenceStoreTest, KFactorUsesTheStatedTwoPi) {
    // Terms 1/2, 1/4, 1/4, 1/2 are exact, so the factor is the constant over 0.5 exactly.
    auto seq = std::make_unique<TSequence>();
    for (int32_t n = 1; n <= 4; ++n) seq->Cable.Electrodes[n] = Electrode{0, 0, 0, n};
    seq->Cable.Electrodes[2].X = 6.0f;
    seq->Cable.Electrodes[3].X = 2.0f;
    seq->Cable.Electrodes[4].X = 4.0f;
    seq->Quadripoles[0] = Quadripole{1, 2, 3, 4};
    seq->NbQuadripoles = 1;
    EXPECT_EQ(seq->KFactor(0), 6.283185307179586L / 0.5L);
}

TEST(SequenceStoreTest, LevelFlags) {
    Spacing s{};
    s.SetLevels(64);
    EXPECT_EQ(s.CountLevels(), 64);
    s.SetLevels(3);
    EXPECT_EQ(s.CountLevels(), 3);
    EXPECT_EQ(s.Levels[2], 1);
    EXPECT_EQ(s.Levels[3], 0);
    s.Levels[10] = 2;  // only flags equal to 1 count
    EXPECT_EQ(s.CountLevels(), 3);
    s.SetLevels(0);
    EXPECT_EQ(s.CountLevels(), 0);
    for (const uint8_t flag : s.Levels) EXPECT_EQ(flag, 0);
    s.SetLevels(63);
    EXPECT_EQ(s.CountLevels(), 63);
    EXPECT_EQ(s.Levels[63], 0);
}

}  // namespace
