// Compute with the position index gives exactly the lists of Compute with the linear lookups.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "ComputeTestSupport.h"
#include "compute/Generators.h"
#include "model/Sequence.h"

namespace {

struct ArrayKind {
    bool borehole;
    int32_t arrayType;
};

// Builds every surface type from 0 to kSchlumbergerReciprocal, then the two borehole types.
std::vector<ArrayKind> EveryArrayType() {
    std::vector<ArrayKind> v;
    for (int32_t t = 0; t <= kSchlumbergerReciprocal; ++t) v.push_back({false, t});
    v.push_back({true, kBoreholeEquatorial});
    v.push_back({true, kBoreholeDiagonal});
    return v;
}

// A random layout: a small grid with awkward steps and origins, electrodes with random numbers on
// random nodes (gaps), a few moved off their node by about the tolerance, a few coincident, and
// random spacings and levels.
void RandomSetup(TSequence& sequence, bool borehole, std::mt19937& rng) {
    // Gives a uniform draw in 0 to n-1. Every call site passes a positive n.
    const auto pick = [&](uint32_t n) {
        return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng);
    };
    const float steps[] = {1.0f, 0.5f, 0.3f, 2.5f, 0.1f, 1.7f, 0.001f};
    const float origins[] = {0.0f, -3.7f, 12.25f, 1000.1f};

    TestLayout l;
    // The grid is 1 to 8 nodes on each axis, so it has at most 64 nodes.
    l.nx = static_cast<int32_t>(1 + pick(8));
    l.ny = static_cast<int32_t>(1 + pick(8));
    l.spacingX = steps[pick(7)];
    l.spacingYZ = steps[pick(7)];
    l.originX = origins[pick(4)];
    l.originYZ = origins[pick(4)];
    // Shuffled numbers 1 to 1999. Nodes take entries from the first 64 indices, while twins take
    // indices 1000 to 1998. So a twin number never equals a node's number.
    std::vector<int32_t> numbers(1999);
    std::iota(numbers.begin(), numbers.end(), 1);
    std::shuffle(numbers.begin(), numbers.end(), rng);
    // Ranges from 50 to 100 percent. A node stays empty when its draw of 0 to 99 is at least fill.
    const uint32_t fill = 50 + pick(51);  // percent of nodes holding an electrode
    for (int32_t n = 0; n < l.nx * l.ny; ++n)
        l.numbers.push_back(pick(100) < fill ? numbers[static_cast<size_t>(n)] : 0);
    Place(sequence, l, borehole);

    TCable& c = sequence.Cable;
    for (int32_t n = 1; n <= 1999; ++n) {
        Electrode& e = c.Electrodes[n];
        if (e.Defined == 0) continue;
        // +0.0009 stays inside the 0.001 matching tolerance, while -0.0012 falls outside it. The
        // second axis follows Place: Z for a borehole layout, Y for a surface one.
        if (pick(10) == 0) e.X += pick(2) ? 0.0009f : -0.0012f;
        if (pick(10) == 0) (borehole ? e.Z : e.Y) += pick(2) ? -0.0009f : 0.0012f;
        if (pick(15) == 0) {
            // A second electrode on the same spot, under a random number.
            const int32_t twin = numbers[static_cast<size_t>(1000 + pick(999))];
            // This check prevents the same twin number from being registered twice in one setup.
            if (c.Electrodes[twin].Defined == 0) {
                c.Electrodes[twin] = Electrode{e.X, e.Y, e.Z, twin};
                // The count is kept equal to the number of defined electrodes.
                ++c.NbElectrodes;
            }
        }
    }

    std::vector<SpacingSetting> spacings;
    for (int32_t k = 0; k < kNbSpacings; ++k) {
        // The first spacing is always 1. The others are 2 to 12. Each spacing gets 0 to 3 levels,
        // and a level is 64 with probability 1/8, otherwise 1 to 10. Repeated levels just set the
        // same flag again.
        SpacingSetting s{k == 0 ? 1.0f : static_cast<float>(2 + pick(11)), {}};
        const uint32_t levels = pick(4);
        for (uint32_t i = 0; i < levels; ++i)
            s.levels.push_back(pick(8) == 0 ? 64 : static_cast<int32_t>(1 + pick(10)));
        spacings.push_back(s);
    }
    SetSpacings(sequence, spacings);
    sequence.NbChannels = static_cast<int32_t>(1 + pick(10));
}

class ComputeLookups : public testing::TestWithParam<ArrayKind> {};

TEST_P(ComputeLookups, IndexAndLinearLookupsGiveTheSameList) {
    const ArrayKind kind = GetParam();
    auto indexed = std::make_unique<TSequence>();
    auto linear = std::make_unique<TSequence>();
    // The seed is fixed per case and distinct across cases (type·2 + borehole), so any failing
    // trial can be reproduced.
    std::mt19937 rng(1000u + static_cast<uint32_t>(kind.arrayType) * 2u +
                     (kind.borehole ? 1u : 0u));
    int32_t generated = 0;
    for (int32_t trial = 0; trial < 40; ++trial) {
        // The same two objects are reused across trials. The copy that follows makes linear start
        // from exactly indexed's state, including any quadripoles left from the previous trial.
        RandomSetup(*indexed, kind.borehole, rng);
        (kind.borehole ? indexed->BoreholeArrayType : indexed->SurfaceArrayType) = kind.arrayType;
        *linear = *indexed;

        const int32_t fast = ComputeWith(*indexed, kind.borehole, LookupMode::Indexed);
        const int32_t slow = ComputeWith(*linear, kind.borehole, LookupMode::Linear);
        ASSERT_EQ(fast, slow) << "trial " << trial;
        ASSERT_EQ(indexed->NbQuadripoles, linear->NbQuadripoles) << "trial " << trial;
        ASSERT_EQ(indexed->NbChannelsUsed, linear->NbChannelsUsed) << "trial " << trial;
        // The whole store is compared, not just the first NbQuadripoles, so the emptying of
        // records past the count must also agree.
        ASSERT_TRUE(std::equal(std::begin(indexed->Quadripoles), std::end(indexed->Quadripoles),
                               std::begin(linear->Quadripoles)))
            << "trial " << trial;
        generated += indexed->NbQuadripoles;
    }
    // This guards against every trial giving an empty list, which would make the equality checks
    // above hold trivially.
    EXPECT_GT(generated, 0);  // the layouts produced something to compare
}

INSTANTIATE_TEST_SUITE_P(Types, ComputeLookups, testing::ValuesIn(EveryArrayType()),
                         [](const testing::TestParamInfo<ArrayKind>& info) {
                             return std::string(info.param.borehole ? "Borehole" : "Surface") +
                                    std::to_string(info.param.arrayType);
                         });

// A full store: both lookups stop at the same 16000th quadripole.
TEST(ComputeLookupsFull, IndexAndLinearLookupsTruncateAlike) {
    auto indexed = std::make_unique<TSequence>();
    auto linear = std::make_unique<TSequence>();
    // 1999 electrodes at an uneven 0.3 m step from -12.7. Three spacings with all 64 levels are
    // enough to fill the store.
    TestLayout l = Line(1999);
    l.spacingX = 0.3f;
    l.originX = -12.7f;
    Place(*indexed, l, false);
    std::vector<int32_t> all(64);
    std::iota(all.begin(), all.end(), 1);
    SetSpacings(*indexed, {{1, all}, {3, all}, {7, all}});
    indexed->SurfaceArrayType = kWennerSchlumberger;
    *linear = *indexed;

    EXPECT_EQ(ComputeWith(*indexed, false, LookupMode::Indexed),
              ComputeWith(*linear, false, LookupMode::Linear));
    // Requiring a full store makes sure both lookups actually hit the 16000 limit.
    ASSERT_EQ(indexed->NbQuadripoles, kMaxQuadripoles);
    EXPECT_TRUE(std::equal(std::begin(indexed->Quadripoles), std::end(indexed->Quadripoles),
                           std::begin(linear->Quadripoles)));
}

}  // namespace
