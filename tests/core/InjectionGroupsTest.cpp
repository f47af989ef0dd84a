// The injection each quadripole belongs to, by the same rule as the injection count.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "compute/InjectionGroups.h"
#include "model/Sequence.h"

namespace {

// channels is the channel count; groups holds the injection index expected for each quadripole, in
// list order.
struct Case {
    const char* name;
    int32_t channels;
    std::vector<Quadripole> quads;
    std::vector<int32_t> groups;
};

TEST(InjectionGroupsTest, GroupsFollowTheInjectionCount) {
    std::vector<Quadripole> chained;
    std::vector<int32_t> chainedGroups;
    // Twenty-five dipoles share one A,B pair, and each N becomes the next M. With 10 channels,
    // quadripoles 0-9 form injection 0, 10-19 form injection 1 and 20-24 form injection 2.
    for (int32_t i = 0; i < 25; ++i) {
        chained.push_back({1, 2, 3 + i, 4 + i});
        chainedGroups.push_back(i / 10);
    }
    // A different B, dipoles that share no electrode, or a single channel each open a new
    // injection, while a remote A (0) still chains.
    const Case cases[] = {
        {"empty", 10, {}, {}},
        {"other B opens an injection", 10, {{1, 2, 3, 4}, {1, 2, 4, 5}, {1, 3, 5, 6}}, {0, 0, 1}},
        {"dipoles that do not chain", 10, {{1, 2, 3, 4}, {1, 2, 5, 6}}, {0, 1}},
        {"one channel", 1, {{1, 2, 3, 4}, {1, 2, 4, 5}}, {0, 1}},
        {"pole-dipole", 10, {{0, 7, 8, 9}, {0, 7, 9, 10}}, {0, 0}},
        {"runs cut at the channel count", 10, chained, chainedGroups},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = std::make_unique<TSequence>();
        s->NbChannels = c.channels;
        for (const Quadripole& q : c.quads) s->Quadripoles[s->NbQuadripoles++] = q;
        const std::vector<int32_t> groups = InjectionGroups(*s);
        EXPECT_EQ(groups, c.groups);
        // Injections are numbered from 0, so the last group plus one must equal CountInjections;
        // an empty list gives 0.
        const int32_t injections = groups.empty() ? 0 : groups.back() + 1;
        EXPECT_EQ(injections, s->CountInjections());
    }
}

}  // namespace
