// The greedy design: equal to a brute-force greedy, within its budget as the scheduler counts
// it, deterministic, and refusing what it cannot do.
#include <gtest/gtest.h>

#include <set>

#include "compute/InjectionCount.h"
#include "compute/Scheduler.h"
#include "design/SurveyDesigner.h"

namespace {

// Electrodes are numbered from 1 row by row. On the surface, electrode i of row j sits at (i, j,
// 0). With borehole set, each row j is a hole at X = 3j and i becomes the depth along Z.
TSurvey Layout(int32_t nx, int32_t ny, bool borehole = false) {
    TSurvey s;
    s.Borehole = borehole;
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i)
            s.SetElectrode({j * nx + i + 1, borehole ? 3.0 * j : double(i),
                            borehole ? 0.0 : double(j), borehole ? double(i) : 0.0});
    return s;
}

}  // namespace

TEST(SurveyDesigner, GreedyEqualsBruteForceOnSixElectrodes) {
    // Each step of the brute force adds every unused candidate in turn, inverts J'J + lambda I
    // directly and keeps the best figure; the designer's pick must reach that figure.
    const TSurvey survey = Layout(6, 1);
    TResolutionModel model;
    std::string why;
    // The model is built on its own with the same survey, so the brute force below scores lists
    // with the figure the designer optimises.
    ASSERT_TRUE(model.Build(survey, {}, 1, {}, 1.0, why)) << why;
    const int32_t steps = 10;
    // Both the lazy and the full evaluation of gains must reach the brute-force figure at every
    // step.
    for (const bool lazy : {true, false}) {
        TDesignOptions options;
        options.lazy = lazy;
        const TDesignResult r =
            DesignSurvey(survey, {TDesignBudget::kQuadripoles, double(steps)}, options, {});
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_EQ(r.list.size(), size_t{steps});
        std::vector<Quadripole> chosen;
        // Each step appends every candidate in turn to the prefix taken from the designer's own
        // list. A tie between candidates of equal figure therefore passes, since only figures are
        // compared, not picks.
        for (int32_t step = 0; step < steps; ++step) {
            double bestFigure = -1.0;
            for (const TDesignCandidate& c : model.Candidates()) {
                const Quadripole q{c.a + 1, c.b + 1, c.m + 1, c.n + 1};
                std::vector<Quadripole> trial = chosen;
                trial.push_back(q);
                bestFigure = std::max(bestFigure, model.Figure(trial));
            }
            chosen.push_back(r.list[static_cast<size_t>(step)]);
            EXPECT_NEAR(model.Figure(chosen), bestFigure, 1e-9) << "step " << step;
        }
        // The figure the designer reports must equal the one the model computes for its final
        // list.
        EXPECT_NEAR(r.figure, model.Figure(chosen), 1e-9);
    }
}

TEST(SurveyDesigner, BudgetHoldsAsTheSchedulerCountsIt) {
    struct Case {
        const char* name;
        TSurvey survey;
        TDesignBudget budget;
        int32_t channels;
        int32_t injections;  // the budget in injections
    };
    const Case cases[] = {
        {"line, 8 channels", Layout(20, 1), {TDesignBudget::kInjections, 30}, 8, 30},
        {"line, 1 channel", Layout(12, 1), {TDesignBudget::kInjections, 15}, 1, 15},
        {"boreholes, 4 channels", Layout(8, 2, true), {TDesignBudget::kInjections, 12}, 4, 12},
        {"grid, 10 channels", Layout(4, 4), {TDesignBudget::kInjections, 10}, 10, 10},
        {"minutes, 2 s each", Layout(16, 1), {TDesignBudget::kMinutes, 0.5}, 6, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDesignOptions options;
        options.channels = c.channels;
        const TDesignResult r = DesignSurvey(c.survey, c.budget, options, {});
        ASSERT_TRUE(r.ok) << r.message;
        // The budget converted to injections and the injections used must both equal the case's
        // count, so the designer fills its budget exactly.
        EXPECT_EQ(r.budget, c.injections);
        EXPECT_EQ(r.injections, c.injections);
        // Counted independently, and after the scheduler reorders the list, the injections may
        // only be at or below the budget, and no more channels than given may be used.
        EXPECT_LE(TInjectionCount::Count(r.list, c.channels).injections, c.injections);
        const TScheduleResult scheduled = TScheduler::Schedule(r.list, c.channels);
        EXPECT_LE(scheduled.InjectionsAfter, c.injections);
        EXPECT_LE(scheduled.ChannelsUsed, c.channels);
        // No measurement twice (a reversed dipole or the reciprocal is the same one).
        std::set<std::array<int32_t, 4>> seen;
        for (const Quadripole& q : r.list) {
            // Each dipole is sorted internally and the two dipoles are then put in order.
            // Reversing either dipole or swapping them (the reciprocal) thus gives the same key,
            // and a failed insert marks a repeat.
            std::array<int32_t, 2> d1{std::min(q.A, q.B), std::max(q.A, q.B)};
            std::array<int32_t, 2> d2{std::min(q.M, q.N), std::max(q.M, q.N)};
            if (d2 < d1) std::swap(d1, d2);
            EXPECT_TRUE(seen.insert({d1[0], d1[1], d2[0], d2[1]}).second);
        }
        // A partial design's figure stays strictly between 0 and 1, and there is one resolution
        // value per mesh cell.
        EXPECT_GT(r.figure, 0.0);
        EXPECT_LT(r.figure, 1.0);
        EXPECT_EQ(r.resolution.size(), r.mesh.cells.size());
    }
    // A budget of quadripoles counts quadripoles.
    const TDesignResult q =
        DesignSurvey(Layout(10, 1), {TDesignBudget::kQuadripoles, 25}, TDesignOptions{}, {});
    ASSERT_TRUE(q.ok);
    EXPECT_EQ(q.list.size(), size_t{25});
}

TEST(SurveyDesigner, DeterministicOverThreadsAndRuns) {
    // 24 electrodes: enough candidates and pairs that the scores and the Gram updates are
    // shared between two threads.
    const TSurvey survey = Layout(24, 1);
    std::vector<Quadripole> first;
    // The first run, with one thread, is stored. Two later runs with two threads must give exactly
    // the same list, across both thread counts and repeated runs.
    for (const int32_t threads : {1, 2, 2}) {
        TDesignOptions options;
        options.threads = threads;
        const TDesignResult r = DesignSurvey(survey, {TDesignBudget::kInjections, 20}, options, {});
        ASSERT_TRUE(r.ok);
        if (first.empty())
            first = r.list;
        else
            EXPECT_EQ(r.list, first);
    }
}

TEST(SurveyDesigner, FiltersRefusalsAndCancel) {
    const TSurvey survey = Layout(12, 1);
    TDesignOptions options;
    options.maxK = 60.0;
    options.nonStraddling = true;
    TDesignResult r = DesignSurvey(survey, {TDesignBudget::kQuadripoles, 40}, options, {});
    ASSERT_TRUE(r.ok);
    // The filters must drop candidates, leaving fewer than the 12·11·10·9/8 = 1485 pairings of the
    // comprehensive set.
    EXPECT_LT(r.candidates, r.comprehensive);
    EXPECT_EQ(r.comprehensive, 12 * 11 * 10 * 9 / 8);
    for (const Quadripole& q : r.list) {
        // Layout(12, 1) puts electrode e at X = e − 1, so 2π/G is recomputed from the four
        // distances and must not exceed maxK of 60, within a relative 1e-9.
        const auto k = [&](int32_t e) { return double(e - 1); };  // X of electrode e
        const double g = 1 / std::abs(k(q.A) - k(q.M)) - 1 / std::abs(k(q.A) - k(q.N)) -
                         1 / std::abs(k(q.B) - k(q.M)) + 1 / std::abs(k(q.B) - k(q.N));
        EXPECT_LE(std::abs(2 * 3.141592653589793 / g), 60.0 * (1 + 1e-9));
        const double lo = std::min(k(q.A), k(q.B)), hi = std::max(k(q.A), k(q.B));
        // In a non-straddling design, M and N both lie strictly inside the span between A and B,
        // or both outside it.
        EXPECT_EQ(k(q.M) > lo && k(q.M) < hi, k(q.N) > lo && k(q.N) < hi);
    }

    const struct {
        TSurvey survey;
        TDesignBudget budget;
        int32_t channels;
        const char* message;
    } refused[] = {
        {Layout(3, 1), {TDesignBudget::kInjections, 5}, 8, "at least 4 electrodes"},
        {survey, {TDesignBudget::kInjections, 0}, 8, "whole number from 1"},
        {survey, {TDesignBudget::kInjections, 2.5}, 8, "whole number from 1"},
        {survey, {TDesignBudget::kQuadripoles, 16001}, 8, "whole number from 1"},
        {survey, {TDesignBudget::kMinutes, 0.01}, 8, "allows no injection"},
        {survey, {TDesignBudget::kMinutes, -1}, 8, "above 0"},
        {survey, {TDesignBudget::kInjections, 5}, 11, "channel count"},
    };
    // Each refused request must fail without being flagged as cancelled, and its message must
    // contain the quoted phrase. The cases cover fewer than 4 electrodes, a zero, fractional or
    // too large count, too short or negative minutes, and 11 channels.
    for (const auto& c : refused) {
        TDesignOptions o;
        o.channels = c.channels;
        const TDesignResult bad = DesignSurvey(c.survey, c.budget, o, {});
        EXPECT_FALSE(bad.ok);
        EXPECT_FALSE(bad.cancelled);
        EXPECT_NE(bad.message.find(c.message), std::string::npos) << bad.message;
    }

    // Progress rises to 1; a stop asked half way gives no list.
    std::vector<double> seen;
    // The callback records each progress fraction and returns true to continue. The fractions must
    // never decrease and must end at exactly 1.
    r = DesignSurvey(survey, {TDesignBudget::kInjections, 10}, TDesignOptions{},
                     [&](double f) { return seen.push_back(f), true; });
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);
    // Returning false once progress reaches 0.5 stops the design, so the result is not ok and is
    // flagged as cancelled.
    r = DesignSurvey(survey, {TDesignBudget::kInjections, 10}, TDesignOptions{},
                     [](double f) { return f < 0.5; });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
}
