// Electrode rest on the written list, through the session's roads (8 channels, 2 s per
// injection): the shortest rest reached, the measurements that fall short and the injections,
// without the rest and with it; then the time to order a full store of 16000 quadripoles.
// The goal is no shortfall and no more injections with the rest. The lists are the same in the
// smoke run: they are small.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "BenchSupport.h"
#include "compute/RestOrder.h"
#include "model/Sequence.h"
#include "session/SurveySession.h"

namespace {

constexpr int32_t kChannels = 8;
constexpr double kInjection = 2.0;

enum Case { kLineReciprocals, kLineMixed, kGridReciprocals, kGridFirstLevel, kGridThreeSpacings };

double RestOf(Case c) {
    return c == kLineReciprocals || c == kLineMixed ? 60.0 : 40.0;  // the grids: 40 s
}

// The case's list through the session's roads with the given rest.
TComputeResult Compute(TSurveySession& session, Case c, double rest) {
    session.SetChannels(kChannels);
    session.SetTimePerInjection(kInjection);
    session.SetRestTime(rest);
    TListOptions options;
    switch (c) {
        case kLineReciprocals:
            // --line 48:2 --array dd --spacing 1:1-6 --spacing 2:1-6 --spacing 3:1-6
            // --reciprocals
            session.SetLine(48, 2.0);
            session.SetArrayType("dd");
            for (int32_t k = 0; k < 3; ++k) session.SetSpacing(k, k + 1, {1, 2, 3, 4, 5, 6});
            options.reciprocals = true;
            return session.ComputeList(options).statistics;
        case kLineMixed:
            // 64 electrodes, dipole-dipole then Wenner-Schlumberger appended, levels 1 to 8.
            session.SetLine(64, 1.0);
            session.SetArrayType("dd");
            session.SetSpacing(0, 1, {1, 2, 3, 4, 5, 6, 7, 8});
            session.ComputeList({}, false);
            session.SetArrayType("ws");
            session.SetSpacing(0, 1, {1, 2, 3, 4, 5, 6, 7, 8});
            options.append = true;
            return session.ComputeList(options).statistics;
        case kGridReciprocals:
        case kGridFirstLevel:
        case kGridThreeSpacings:
            // An 8 x 8 surface grid, dipole-dipole with reciprocals: levels 1 to 6, where every
            // current dipole of a grid line measures on the whole line, so that the line's
            // injections wait on one another; level 1 only, the grid's default; and the line's
            // spacings 1 to 3 at levels 1 to 6, whose longer dipoles give the order more room.
            session.SetSurfaceGrid(8, 8, 1.0, 1.0);
            session.SetArrayType("dd");
            if (c == kGridReciprocals) session.SetSpacing(0, 1, {1, 2, 3, 4, 5, 6});
            if (c == kGridThreeSpacings)
                for (int32_t k = 0; k < 3; ++k) session.SetSpacing(k, k + 1, {1, 2, 3, 4, 5, 6});
            options.reciprocals = true;
            return session.ComputeList(options).statistics;
    }
    return {};
}

// The case's list through the session with the given rest; its figures measured against the
// case's rest in any event.
TComputeResult Run(Case c, double rest) {
    TSurveySession session;
    TComputeResult result = Compute(session, c, rest);
    session.SetRestTime(RestOf(c));
    result.rest = session.RestFigures();
    return result;
}

void Put(benchmark::State& state, const char* name, const TRestFigures& figures,
         int32_t injections) {
    const std::string suffix = name;
    state.counters["shortest_s_" + suffix] = figures.shortestSeconds.value_or(-1.0);
    state.counters["short_" + suffix] = figures.shortMeasurements;
    state.counters["injections_" + suffix] = injections;
}

void BM_RestRoads(benchmark::State& state) {
    const auto c = static_cast<Case>(state.range(0));
    TComputeResult without, with;
    double seconds = 0.0;
    int64_t runs = 0;
    for (auto _ : state) {
        without = Run(c, 0.0);
        const double t0 = ThreadSeconds();
        with = Run(c, RestOf(c));
        seconds += ThreadSeconds() - t0;
        ++runs;
    }
    state.counters["asked_s"] = RestOf(c);
    state.counters["quadripoles"] = with.optimized.quadripoles;
    Put(state, "without", without.rest, without.optimized.injections);
    Put(state, "with", with.rest, with.optimized.injections);
    state.counters["ms_road"] = runs > 0 ? seconds / runs * 1e3 : 0.0;
}

// A full store: the mixed line, 8 channels and 1 channel, in its order and shuffled, at a rest
// of 60 s and 600 s; and random quadripoles on 64 electrodes, where every electrode carries
// current every few injections: almost every group waits on others, the hardest full store
// (at 600 s no order comes near: the repair gives up early and the ladder lifts the shortest
// rest as far as it goes).
void BM_RestOrderFull(benchmark::State& state) {
    // The full size in the smoke run too: the time is the point of this benchmark.
    const std::unique_ptr<TSequence> line = MixedLine(200, 1, true);
    std::vector<Quadripole> list(line->Quadripoles, line->Quadripoles + line->NbQuadripoles);
    const auto channels = static_cast<int32_t>(state.range(0));
    const auto rest = static_cast<double>(state.range(2));
    if (state.range(1) == 1) {
        std::mt19937 random(22);
        std::shuffle(list.begin(), list.end(), random);
    } else if (state.range(1) == 2) {
        std::mt19937 random(22);
        std::uniform_int_distribution<int32_t> electrode(1, 64);
        for (Quadripole& q : list) {
            int32_t e[4];
            for (int32_t k = 0; k < 4; ++k) {
                bool again = true;
                while (again) {
                    e[k] = electrode(random);
                    again = std::find(e, e + k, e[k]) != e + k;
                }
            }
            q = {e[0], e[1], e[2], e[3]};
        }
    }
    TRestOrder::Result result;
    double seconds = 0.0;
    int64_t runs = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        result = TRestOrder::Order(list, channels, rest, kInjection);
        seconds += ThreadSeconds() - t0;
        ++runs;
        benchmark::DoNotOptimize(result.List.data());
    }
    const TRestFigures before = TRestOrder::Measure(list, channels, rest, kInjection);
    state.counters["quadripoles"] = static_cast<double>(list.size());
    Put(state, "without", before, before.injections);
    Put(state, "with", result.Figures, result.Figures.injections);
    state.counters["ms"] = runs > 0 ? seconds / runs * 1e3 : 0.0;
}

}  // namespace

BENCHMARK(BM_RestRoads)
    ->ArgName("list")
    ->Arg(kLineReciprocals)
    ->Arg(kLineMixed)
    ->Arg(kGridReciprocals)
    ->Arg(kGridFirstLevel)
    ->Arg(kGridThreeSpacings)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestOrderFull)
    ->ArgNames({"channels", "shuffled_or_random", "rest"})
    ->Args({8, 0, 60})
    ->Args({8, 1, 60})
    ->Args({1, 1, 60})
    ->Args({1, 1, 600})
    ->Args({8, 1, 600})
    ->Args({8, 2, 60})
    ->Args({8, 2, 600})
    ->Unit(benchmark::kMillisecond);
