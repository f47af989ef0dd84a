// The session's optimized design: the list on hand, its statistics, the resolution image, and
// refusals or a cancel that change nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "compute/Scheduler.h"
#include "session/SurveySession.h"

TEST(SessionDesign, LeavesTheScheduledListAndItsResolution) {
    TSurveySession session;
    ASSERT_TRUE(session.SetLine(16, 2.0).ok);
    ASSERT_TRUE(session.SetTimePerInjection(3.0).ok);
    TDesignOptions options;
    options.channels = 6;
    // One minute at 3 s per injection: 20 injections.
    const TSurveyDesignResult r = session.Design({TDesignBudget::kMinutes, 1.0}, options);
    ASSERT_TRUE(r.status.ok) << r.status.Text();
    EXPECT_EQ(r.budget, 20);
    EXPECT_EQ(r.electrodes, 16);
    // Ordered picks of four distinct electrodes, 16 × 15 × 14 × 13 = 43680, divided by 8, so 5460
    // comprehensive quadripoles are expected.
    EXPECT_EQ(r.comprehensive, 16 * 15 * 14 * 13 / 8);
    // The budget is an upper bound, so the schedule may need fewer than 20 injections.
    EXPECT_LE(r.statistics.injections, 20);
    EXPECT_EQ(r.statistics.quadripoles, session.Sequence().NbQuadripoles);
    EXPECT_DOUBLE_EQ(r.statistics.durationSeconds, 3.0 * r.statistics.injections);
    EXPECT_EQ(session.Statistics().injections, r.statistics.injections);
    EXPECT_EQ(session.Sequence().NbChannels, 6);
    EXPECT_EQ(session.ListOrigin(), TListOrigin::kDesigned);
    EXPECT_FALSE(session.ListIsStale());
    const TResolutionImage& image = session.Resolution();
    ASSERT_FALSE(image.value.empty());
    EXPECT_FALSE(image.threeD);
    double mean = 0.0;
    for (size_t i = 0; i < image.value.size(); ++i) {
        mean += image.value[i];
        EXPECT_GE(image.x[i], 0.0);
        // Sixteen electrodes 2 m apart span 15 × 2 = 30 m, so every cell centre must fall within 0
        // to 30.
        EXPECT_LE(image.x[i], 30.0);
        EXPECT_GT(image.depth[i], 0.0);
    }
    // The result's figure must equal the mean of the image values.
    EXPECT_NEAR(mean / image.value.size(), r.figure, 1e-12);

    // Refused and cancelled designs leave list, channels and image alone.
    const std::vector<Quadripole> before(session.Sequence().Quadripoles,
                                         session.Sequence().Quadripoles + r.statistics.quadripoles);
    const auto unchanged = [&] {
        EXPECT_EQ(session.Sequence().NbQuadripoles, r.statistics.quadripoles);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), session.Sequence().Quadripoles));
        EXPECT_EQ(session.Sequence().NbChannels, 6);
        EXPECT_EQ(session.Resolution().value, image.value);
    };
    // Eight channels instead of six, so a refused or cancelled design that leaked its options
    // would show up as NbChannels 8.
    options.channels = 8;
    TSurveyDesignResult bad = session.Design({TDesignBudget::kInjections, -3}, options);
    EXPECT_FALSE(bad.status.ok);
    EXPECT_EQ(bad.status.Text(),
              "Design budget: the budget in injections is a whole number from 1 to 16000");
    unchanged();
    bad =
        session.Design({TDesignBudget::kInjections, 50}, options, [](double f) { return f < 0.7; });
    EXPECT_TRUE(bad.cancelled);
    EXPECT_EQ(bad.status.message, "The design was cancelled");
    unchanged();

    // New electrodes: the image goes; three electrodes make no quadripole.
    ASSERT_TRUE(session.SetLine(3, 1.0).ok);
    EXPECT_TRUE(session.Resolution().value.empty());
    bad = session.Design({TDesignBudget::kInjections, 5}, options);
    EXPECT_FALSE(bad.status.ok);
    EXPECT_NE(bad.status.detail.find("at least 4 electrodes"), std::string::npos);
}

// A surface grid gives a three-dimensional image, and two boreholes give a two-dimensional one.
TEST(SessionDesign, GridAndBoreholesGetTheirOwnCells) {
    TSurveySession session;
    ASSERT_TRUE(session.SetSurfaceGrid(4, 3, 1.0, 1.0).ok);
    TDesignOptions options;
    options.channels = 4;
    TSurveyDesignResult r = session.Design({TDesignBudget::kInjections, 8}, options);
    ASSERT_TRUE(r.status.ok) << r.status.Text();
    EXPECT_TRUE(session.Resolution().threeD);
    EXPECT_LE(r.statistics.injections, 8);
    ASSERT_TRUE(session.SetBoreholes(2, 6, 3.0, 1.0).ok);
    r = session.Design({TDesignBudget::kQuadripoles, 30}, options);
    ASSERT_TRUE(r.status.ok) << r.status.Text();
    // The quadripole budget counts the asked-for measurements, and the bridges come on top, so 30
    // plus the reported bridges are in the list.
    EXPECT_EQ(r.statistics.quadripoles, 30 + r.bridges);
    EXPECT_FALSE(session.Resolution().threeD);
}

TEST(SessionDesign, TheSettingsDesignAndStayWithTheList) {
    // The budget, the filters and the channel count come from the settings value; done, the
    // session holds that value; refused or cancelled, the one it had.
    TSurveySession session;
    ASSERT_TRUE(session.SetLine(14, 1.0).ok);
    TSurveySettings settings = session.Settings();
    settings.channels = 4;
    settings.design = {TDesignSetting::kQuadripoles, 25, 200.0, true};
    const TSurveyDesignResult r = session.Design(settings);
    ASSERT_TRUE(r.status.ok) << r.status.Text();
    // After a successful design the session keeps exactly the settings value it was given.
    EXPECT_EQ(session.Settings(), settings);
    EXPECT_EQ(r.budget, 25);
    // The filters in the settings leave fewer candidates than the comprehensive count.
    EXPECT_LT(r.candidates, r.comprehensive);

    const auto listOf = [&] {
        const TSequence& seq = session.Sequence();
        return std::vector<Quadripole>(seq.Quadripoles, seq.Quadripoles + seq.NbQuadripoles);
    };
    const std::vector<Quadripole> list = listOf();
    const TSurveySettings held = session.Settings();
    TSurveySettings refused = held;
    refused.design = {TDesignSetting::kMinutes, 0.0};
    // Channels are set to 8 in both failing settings, so any leak would make Settings differ from
    // held.
    refused.channels = 8;
    EXPECT_EQ(session.Design(refused).status.Text(),
              "Design budget: the budget in minutes is a number above 0");
    TSurveySettings cancelled = held;
    cancelled.design = {TDesignSetting::kInjections, 30};
    cancelled.channels = 8;
    EXPECT_TRUE(session.Design(cancelled, [](double f) { return f < 0.5; }).cancelled);
    // Neither the refused nor the cancelled design replaces the held settings or the list.
    EXPECT_EQ(session.Settings(), held);
    EXPECT_EQ(listOf(), list);
}
