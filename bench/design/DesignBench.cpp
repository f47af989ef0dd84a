// The optimized design against the standard arrays on the same resolution model, with the time
// each design takes (wall clock: the design uses every core).
//
//   rovorad_design_bench            every case at full size
//   rovorad_design_bench --smoke    small layouts, a few seconds, to show it still works
//
// Each row: the layout, the list (a design at a budget or a standard survey computed and
// optimized for 8 channels), its quadripoles, its injections as the scheduler counts them for 8
// channels, its figure (mean relative resolution) and the seconds taken. A design with an
// electrode rest (2 s per injection) names the shortest rest reached and the measurements short;
// the same layout and budget without it, measured against that rest, stand beside it.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compute/RestOrder.h"
#include "design/ResolutionModel.h"
#include "session/SurveySession.h"

namespace {

constexpr int32_t kChannels = 8;

struct Layout {
    const char* name;
    int32_t kind;  // 0 line, 1 grid, 2 boreholes
    int32_t n1, n2;
    double d1, d2;
};

void Place(TSurveySession& session, const Layout& layout) {
    if (layout.kind == 0) session.SetLine(layout.n1, layout.d1);
    if (layout.kind == 1) session.SetSurfaceGrid(layout.n1, layout.n2, layout.d1, layout.d2);
    if (layout.kind == 2) session.SetBoreholes(layout.n1, layout.n2, layout.d1, layout.d2);
}

TSurvey SurveyOf(const TSurveySession& session) {
    const TSequence& seq = session.Sequence();
    return TSurvey::FromSequence(seq, session.Borehole());
}

std::vector<Quadripole> ListOf(const TSurveySession& session) {
    const TSequence& seq = session.Sequence();
    return {seq.Quadripoles, seq.Quadripoles + seq.NbQuadripoles};
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void Row(const char* layout, const std::string& list, int32_t quadripoles, int32_t injections,
         double figure, double seconds) {
    std::printf("%-22s %-52s %8d %6d %8.3f %9.2f\n", layout, list.c_str(), quadripoles,
                injections, figure, seconds);
    std::fflush(stdout);
}

// A standard survey: array type and up to three spacings with levels lo..hi, optimized for the
// channels. Returns its figure; `injections` its count.
double Standard(const Layout& layout, const char* array, std::vector<int32_t> multiples,
                int32_t levels, const TResolutionModel& model, int32_t& injections) {
    TSurveySession session;
    Place(session, layout);
    session.SetArrayType(array);
    std::vector<int32_t> list;
    for (int32_t l = 1; l <= levels; ++l) list.push_back(l);
    for (size_t k = 0; k < multiples.size(); ++k)
        session.SetSpacing(static_cast<int32_t>(k), multiples[k], list);
    session.SetChannels(kChannels);
    const TComputeResult r = session.Compute(true);
    injections = r.optimized.injections;
    const double figure = model.Figure(ListOf(session));
    std::string name = std::string(array) + " spacings";
    for (const int32_t m : multiples) name += " " + std::to_string(m);
    name += " levels 1-" + std::to_string(levels);
    Row(layout.name, name, r.optimized.quadripoles, injections, figure, 0.0);
    return figure;
}

double Design(const Layout& layout, TDesignBudget budget, bool lazy, const char* note = "",
              bool progress = false, double rest = 0.0) {
    TSurveySession session;
    Place(session, layout);
    session.SetTimePerInjection(2.0);
    session.SetRestTime(rest);
    TDesignOptions options;
    options.channels = kChannels;
    options.lazy = lazy;
    int last = -1;
    const auto report = [&](double f) {
        const int percent = static_cast<int>(f * 100);
        if (progress && percent / 10 != last / 10) {
            std::fprintf(stderr, "  %s: %d %%\n", layout.name, percent);
            last = percent;
        }
        return true;
    };
    const TSurveyDesignResult r = session.Design(budget, options, report);
    if (!r.status.ok) {
        std::printf("%s: %s\n", layout.name, r.status.Text().c_str());
        return 0.0;
    }
    char name[160];
    std::snprintf(name, sizeof name, "design %s %.0f%s%s",
                  budget.kind == TDesignBudget::kQuadripoles ? "quadripoles" : "injections",
                  budget.value, lazy ? "" : " full", note);
    if (rest > 0.0) {
        const TRestFigures& f = r.rest;
        std::snprintf(name + std::strlen(name), sizeof name - std::strlen(name),
                      " rest %.0f s: shortest %.0f s, %d short", rest,
                      f.shortestSeconds.value_or(0.0), f.shortMeasurements);
    }
    Row(layout.name, name, r.statistics.quadripoles, r.statistics.injections, r.figure, r.seconds);
    return r.figure;
}

// The design blind to the rest and the design that keeps it, side by side: the first's list
// is ordered for the rest afterwards, as a reordering is all it could get.
void DesignRested(const Layout& layout, double injections, double rest) {
    TSurveySession session;
    Place(session, layout);
    TDesignOptions options;
    options.channels = kChannels;
    const TSurveyDesignResult blind =
        session.Design({TDesignBudget::kInjections, injections}, options);
    if (!blind.status.ok) return;
    const TRestOrder::Result ordered = TRestOrder::Order(ListOf(session), kChannels, rest, 2.0);
    char name[160];
    std::snprintf(name, sizeof name, "design injections %.0f, ordered for %.0f s: %.0f s, %d short",
                  injections, rest, ordered.Figures.shortestSeconds.value_or(0.0),
                  ordered.Figures.shortMeasurements);
    Row(layout.name, name, blind.statistics.quadripoles, ordered.Figures.injections, blind.figure,
        blind.seconds);
    Design(layout, {TDesignBudget::kInjections, injections}, true, "", false, rest);
}

TResolutionModel ModelOf(const Layout& layout) {
    TSurveySession session;
    Place(session, layout);
    TResolutionModel model;
    std::string why;
    model.Build(SurveyOf(session), {}, 0, {}, 1.0, why);
    return model;
}

}  // namespace

int main(int argc, char** argv) {
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    std::printf("%-22s %-52s %8s %6s %8s %9s\n", "layout", "list", "quads", "inj", "figure",
                "seconds");
    if (smoke) {
        const Layout line{"line 12", 0, 12, 1, 1.0, 1.0};
        int32_t injections = 0;
        const TResolutionModel model = ModelOf(line);
        Standard(line, "dd", {1, 2}, 4, model, injections);
        Design(line, {TDesignBudget::kInjections, double(injections)}, true);
        Design({"grid 4x4", 1, 4, 4, 1.0, 1.0}, {TDesignBudget::kInjections, 10}, true);
        Design({"boreholes 2x6", 2, 2, 6, 3.0, 1.0}, {TDesignBudget::kInjections, 10}, true);
        DesignRested({"grid 4x4", 1, 4, 4, 1.0, 1.0}, 30, 20.0);
        return 0;
    }

    const Layout line20{"line 20", 0, 20, 1, 1.0, 1.0};
    {
        const TResolutionModel model = ModelOf(line20);
        int32_t dd = 0, ws = 0;
        const double ddFigure = Standard(line20, "dd", {1, 2, 3}, 6, model, dd);
        Standard(line20, "ws", {1, 2, 3}, 6, model, ws);
        Design(line20, {TDesignBudget::kInjections, 73}, true);
        Design(line20, {TDesignBudget::kInjections, 73}, false);
        const double at53 = Design(line20, {TDesignBudget::kInjections, double(dd)}, true);
        std::printf("  line 20: design / dd at %d injections = %.2f\n", dd, at53 / ddFigure);
        Design(line20, {TDesignBudget::kQuadripoles, 285}, true);
    }
    const Layout line32{"line 32", 0, 32, 1, 1.0, 1.0};
    {
        const TResolutionModel model = ModelOf(line32);
        int32_t dd = 0;
        const double ddFigure = Standard(line32, "dd", {1, 2, 3}, 6, model, dd);
        const double at = Design(line32, {TDesignBudget::kInjections, double(dd)}, true);
        std::printf("  line 32: design / dd at %d injections = %.2f\n", dd, at / ddFigure);
    }
    for (const double dx : {1.0, 6.0}) {
        char name[40];
        std::snprintf(name, sizeof name, "boreholes 2x12 dx %.0f", dx);
        const Layout holes{name, 2, 2, 12, dx, 1.0};
        const TResolutionModel model = ModelOf(holes);
        int32_t injections = 0;
        Standard(holes, "dde", {1}, 12, model, injections);
        Standard(holes, "ddd", {1}, 12, model, injections);
        Design(holes, {TDesignBudget::kInjections, double(injections)}, true);
        Design(holes, {TDesignBudget::kInjections, 51}, true);
    }
    Design({"grid 6x6", 1, 6, 6, 1.0, 1.0}, {TDesignBudget::kInjections, 60}, true);
    DesignRested(line32, 150, 40.0);
    DesignRested({"grid 6x6", 1, 6, 6, 1.0, 1.0}, 80, 40.0);
    DesignRested({"boreholes 2x12 dx 4", 2, 2, 12, 4.0, 1.0}, 51, 40.0);
    Design({"line 48", 0, 48, 1, 1.0, 1.0}, {TDesignBudget::kInjections, 150}, true, "", true);
    Design({"line 64", 0, 64, 1, 1.0, 1.0}, {TDesignBudget::kInjections, 200}, true, "", true);
    std::printf("peak memory: %.0f MB\n", PeakMegabytes());
    return 0;
}
