// Plotting positions of a full store: the median depth of investigation of each of 16000
// quadripoles (surface), and the borehole means. The counter gives the mean CPU time of one
// whole pass in milliseconds.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "BenchSupport.h"
#include "compute/PlotPositions.h"
#include "model/Sequence.h"

namespace {

void Positions(benchmark::State& state, bool borehole) {
    const auto sequence = MixedLine(1999, 7);
    double seconds = 0.0;
    int64_t runs = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        const TPlotPositions p = TPlotPositions::Of(*sequence, borehole);
        seconds += ThreadSeconds() - start;
        ++runs;
        benchmark::DoNotOptimize(p.Depth.data());
    }
    state.counters["pass_ms"] = seconds / static_cast<double>(runs) * 1e3;
    state.counters["quadripoles"] = sequence->NbQuadripoles;
}

void BM_SurfacePositionsFullStore(benchmark::State& state) {
    Positions(state, false);
}
void BM_BoreholePositionsFullStore(benchmark::State& state) {
    Positions(state, true);
}

}  // namespace

BENCHMARK(BM_SurfacePositionsFullStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoreholePositionsFullStore)->Unit(benchmark::kMillisecond);
