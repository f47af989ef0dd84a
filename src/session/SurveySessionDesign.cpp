// The survey session's optimized design: the greedy selection over the electrodes on hand, its
// schedule for the channels, and the resolution image it leaves.

#include <chrono>

#include "compute/RestOrder.h"
#include "compute/Scheduler.h"
#include "compute/SurveyDuration.h"
#include "model/Survey.h"
#include "session/SurveySession.h"

std::vector<Quadripole> TSurveySession::ScheduleDesign(const std::vector<Quadripole>& chosen,
                                                       int32_t channels,
                                                       int32_t& bridges) const {
    // Injections come out of the design as a current pair with its chain; the scheduler merges
    // what shares a current pair and bridges where that costs nothing, never needing more
    // injections than the design counted. The electrode rest then reorders whole injection
    // groups (Design orders the list once it is on hand), as on every ordering road.
    const TScheduleResult scheduled = TScheduler::Schedule(chosen, channels);
    bridges = static_cast<int32_t>(scheduled.Bridges.size());
    return scheduled.List;
}

TSurveyDesignResult TSurveySession::Design(const TDesignBudget& budget,
                                           const TDesignOptions& options,
                                           const TDesignProgress& progress) {
    TSurveySettings settings = Settings();
    settings.channels = options.channels;
    settings.design.budget = budget.kind == TDesignBudget::kInjections ? TDesignSetting::kInjections
                             : budget.kind == TDesignBudget::kMinutes  ? TDesignSetting::kMinutes
                                                                       : TDesignSetting::kQuadripoles;
    settings.design.value = budget.value;
    settings.design.maxK = options.maxK;
    settings.design.nonStraddling = options.nonStraddling;
    return Design(settings, progress);
}

TSurveyDesignResult TSurveySession::Design(const TSurveySettings& settings,
                                           const TDesignProgress& progress) {
    TSurveyDesignResult result;
    if (const std::string problem = settings.Check(); !problem.empty()) {
        result.status = TSessionStatus::Failure(problem);
        return result;
    }
    const auto start = std::chrono::steady_clock::now();
    const TDesignSetting& asked = settings.design;
    const TDesignBudget budget{asked.budget == TDesignSetting::kInjections ? TDesignBudget::kInjections
                               : asked.budget == TDesignSetting::kMinutes
                                   ? TDesignBudget::kMinutes
                                   : TDesignBudget::kQuadripoles,
                               asked.value};
    TDesignOptions used;
    used.channels = settings.channels;
    used.secondsPerInjection = settings.timePerInjection;
    used.maxK = asked.maxK;
    used.nonStraddling = asked.nonStraddling;
    used.restSeconds = settings.rest;
    TSurvey survey = CurrentSurvey();
    survey.Borehole = settings.borehole;
    const TDesignResult designed = DesignSurvey(survey, budget, used, progress);
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!designed.ok) {
        result.cancelled = designed.cancelled;
        result.status = TSessionStatus::Failure(
            designed.cancelled ? "The design was cancelled" : "Design error",
            designed.cancelled ? std::string() : designed.message);
        return result;
    }
    // Accepted: the settings and the list on hand change together.
    Apply(settings);
    int32_t bridges = 0;
    std::vector<Quadripole> list = ScheduleDesign(designed.list, used.channels, bridges);
    if (settings.rest > 0.0) {
        // With a budget of injections the design builds them in an order that rests; the
        // scheduler's grouping by current pair can undo that without saving an injection. The
        // design's own order is kept where it needs no more injections and rests better once
        // both are ordered. (A budget of quadripoles builds no injections to keep.)
        TRestOrder::Result scheduled =
            TRestOrder::Order(list, used.channels, settings.rest, settings.timePerInjection);
        list = std::move(scheduled.List);
        if (budget.kind != TDesignBudget::kQuadripoles) {
            TRestOrder::Result built = TRestOrder::Order(designed.list, used.channels,
                                                         settings.rest, settings.timePerInjection);
            if (built.Figures.injections <= scheduled.Figures.injections &&
                TRestOrder::RestsBetter(built.Figures, scheduled.Figures)) {
                list = std::move(built.List);
                bridges = 0;
            }
        }
    }
    SetList(list);
    ForgetBridges();
    NoteBridges(designed.list);
    origin_ = TListOrigin::kDesigned;
    ListMatches();
    // Where the rest is asked, the list was ordered above.
    result.rest = settings.rest > 0.0 ? RestFigures() : OrderForRest();

    result.statistics = Statistics();
    result.electrodes = designed.electrodes;
    result.comprehensive = designed.comprehensive;
    result.candidates = designed.candidates;
    result.budget = designed.budget;
    result.bridges = bridges;
    result.figure = designed.figure;

    TResolutionImage image;
    const TDesignMesh& mesh = designed.mesh;
    image.threeD = mesh.threeD;
    for (size_t i = 0; i < mesh.cells.size(); ++i) {
        const TDesignCell& c = mesh.cells[i];
        image.x.push_back(mesh.originX + c.u * mesh.axisUX + c.v * mesh.axisVX);
        image.y.push_back(mesh.originY + c.u * mesh.axisUY + c.v * mesh.axisVY);
        image.depth.push_back(c.depth);
        image.sizeX.push_back(c.du);
        image.sizeY.push_back(c.dv);
        image.sizeDepth.push_back(c.ddepth);
        image.value.push_back(designed.resolution[i]);
    }
    resolution_ = std::move(image);
    resolutionVersion_ = tableVersion_;
    result.status = TSessionStatus::Success();
    return result;
}
