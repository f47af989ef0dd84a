// Which quadripoles of the list the ordering for the channels added as bridges: exactly the
// measurements the array settings did not ask for, on a line and in boreholes, through the rest
// ordering and undo, and none for a list that was not ordered.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

#include "session/SurveySession.h"

namespace {

using Measurement = std::tuple<int32_t, int32_t, int32_t, int32_t>;

Measurement Of(const Quadripole& q) {
    return {q.A, q.B, std::min(q.M, q.N), std::max(q.M, q.N)};
}

int64_t Flagged(const TSurveySession& s) {
    const std::vector<bool> bridges = s.Bridges();
    return std::count(bridges.begin(), bridges.end(), true);
}

std::vector<Quadripole> ListOf(const TSurveySession& s) {
    const TSequence& seq = s.Sequence();
    return {seq.Quadripoles, seq.Quadripoles + seq.NbQuadripoles};
}

struct Layout {
    const char* name;
    std::function<void(TSurveySession&)> set;
};

const Layout kLayouts[] = {
    {"two boreholes of 16, equatorial, levels 1 to 6",
     [](TSurveySession& s) {
         ASSERT_TRUE(s.SetBoreholes(2, 16, 4.0, 1.0).ok);
         ASSERT_TRUE(s.SetArrayType(kBoreholeEquatorial).ok);
         ASSERT_TRUE(s.SetSpacing(0, 1, {1, 2, 3, 4, 5, 6}).ok);
     }},
    {"line of 32, complete pole-pole, levels 1 to 6",
     [](TSurveySession& s) {
         ASSERT_TRUE(s.SetLine(32, 1.0).ok);
         ASSERT_TRUE(s.SetArrayType(kCompletePolePole).ok);
         ASSERT_TRUE(s.SetSpacing(0, 1, {1, 2, 3, 4, 5, 6}).ok);
     }},
};

TEST(SessionBridgesTest, FlagsExactlyWhatTheSettingsDidNotAskFor) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        TSurveySession s;
        layout.set(s);
        ASSERT_TRUE(s.SetChannels(8).ok);
        s.Compute(false);
        EXPECT_EQ(s.Bridges(), std::vector<bool>(ListOf(s).size(), false));
        std::set<Measurement> asked;
        for (const Quadripole& q : ListOf(s)) asked.insert(Of(q));

        // A rest time reorders the injection groups after the optimization.
        TSurveySettings settings = s.Settings();
        settings.rest = 4.0;
        ASSERT_TRUE(s.Apply(settings).ok);
        s.Compute();
        const std::vector<Quadripole> list = ListOf(s);
        const std::vector<bool> bridges = s.Bridges();
        ASSERT_EQ(bridges.size(), list.size());
        int32_t flagged = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(bridges[i], !asked.contains(Of(list[i]))) << "quadripole " << i + 1;
            flagged += bridges[i] ? 1 : 0;
        }
        EXPECT_GT(flagged, 0);

        // Undo brings the flags back with the list; a list read in has none.
        const TSurveySnapshot optimized = s.Snapshot();
        s.Compute(false);
        EXPECT_EQ(Flagged(s), 0);
        s.Restore(optimized);
        EXPECT_EQ(s.Bridges(), bridges);
        s.ReplaceList(list);
        EXPECT_EQ(Flagged(s), 0);
    }
}

TEST(SessionBridgesTest, AppendedGroupAsksForWhatEarlierBridgesMeasured) {
    TSurveySession s;
    kLayouts[1].set(s);
    ASSERT_TRUE(s.SetChannels(8).ok);
    s.Compute();
    std::set<Measurement> bridged;
    const std::vector<Quadripole> first = ListOf(s);
    const std::vector<bool> firstBridges = s.Bridges();
    for (size_t i = 0; i < first.size(); ++i)
        if (firstBridges[i]) bridged.insert(Of(first[i]));
    ASSERT_FALSE(bridged.empty());
    // Dipole-dipole appended: its own measurements are asked for, the old bridges stay bridges
    // unless the new group asks for them, and the schedule's bridges join them.
    ASSERT_TRUE(s.SetArrayType(kDipoleDipole).ok);
    TSurveySession alone;
    ASSERT_TRUE(alone.SetLine(32, 1.0).ok);
    ASSERT_TRUE(alone.SetArrayType(kDipoleDipole).ok);
    ASSERT_TRUE(alone.SetSpacing(0, 1, {1, 2, 3, 4, 5, 6}).ok);
    alone.Compute(false);
    std::set<Measurement> asked;
    for (const Quadripole& q : first)
        if (!bridged.contains(Of(q))) asked.insert(Of(q));
    for (const Quadripole& q : ListOf(alone)) asked.insert(Of(q));
    TListOptions options;
    options.append = true;
    s.ComputeList(options);
    const std::vector<Quadripole> list = ListOf(s);
    const std::vector<bool> bridges = s.Bridges();
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(bridges[i], !asked.contains(Of(list[i]))) << "quadripole " << i + 1;
}

}  // namespace
