// The scheduler of any list on one dipole-dipole survey listed in three orders: position order
// (by current dipole, then separation), separation order (by separation, then position) and a
// random order. Counters: injections before and after, the lower bound (for each current pair,
// ceil(its measurements / channels)), the bridges added and the time of one schedule.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "compute/Scheduler.h"

namespace {

constexpr int32_t kChannels = 8;

enum Order { kPosition, kSeparation, kRandom };

// Dipole-dipole, a = 1, levels 1..16 on a line of 200 electrodes (40 and 6 in a smoke run).
std::vector<Quadripole> DipoleDipole(Order order) {
    const int32_t electrodes = SmokeRun() ? 40 : 200;
    const int32_t levels = SmokeRun() ? 6 : 16;
    std::vector<Quadripole> list;
    if (order == kSeparation) {
        for (int32_t n = 1; n <= levels; ++n)
            for (int32_t a = 1; a + n + 2 <= electrodes; ++a)
                list.push_back({a, a + 1, a + n + 1, a + n + 2});
    } else {
        for (int32_t a = 1; a + 3 <= electrodes; ++a)
            for (int32_t n = 1; n <= levels && a + n + 2 <= electrodes; ++n)
                list.push_back({a, a + 1, a + n + 1, a + n + 2});
    }
    if (order == kRandom) {
        std::mt19937 random(2024);
        std::shuffle(list.begin(), list.end(), random);
    }
    return list;
}

void BM_Schedule(benchmark::State& state) {
    const std::vector<Quadripole> list = DipoleDipole(static_cast<Order>(state.range(0)));
    TScheduleResult result;
    double seconds = 0.0;
    int64_t runs = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        result = TScheduler::Schedule(list, kChannels);
        seconds += ThreadSeconds() - t0;
        ++runs;
        benchmark::DoNotOptimize(result.List.data());
    }
    state.counters["quadripoles"] = static_cast<double>(list.size());
    state.counters["injections_in"] = result.InjectionsBefore;
    state.counters["injections_out"] = result.InjectionsAfter;
    state.counters["lower_bound"] = TScheduler::LowerBound(list, kChannels);
    state.counters["bridges"] = static_cast<double>(result.Bridges.size());
    state.counters["ms"] = runs > 0 ? seconds / runs * 1e3 : 0.0;
}

}  // namespace

BENCHMARK(BM_Schedule)
    ->ArgName("order")
    ->Arg(kPosition)
    ->Arg(kSeparation)
    ->Arg(kRandom)
    ->Unit(benchmark::kMillisecond);
