// Plotting positions of a full store: the median depth of investigation of each of 16000
// quadripoles (surface), and the borehole means. The counter gives the mean CPU time of one
// whole pass in milliseconds.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "BenchSupport.h"
#include "compute/PlotPositions.h"
#include "model/Sequence.h"

namespace {

// Electrodes 1..n along X, 1 m apart, and a list of dipole-dipole and pole-dipole quadripoles of
// dipole lengths 1 to 3 and separations 1 to 40, filling the store.
std::unique_ptr<TSequence> FullLine() {
    auto s = std::make_unique<TSequence>();
    const int32_t n = 1999;
    for (int32_t e = 1; e <= n; ++e)
        s->Cable.Electrodes[e] = Electrode{static_cast<float>(e - 1), 0.0f, 0.0f, e};
    s->Cable.NbElectrodes = n;
    const int32_t target = SmokeRun() ? 500 : kMaxQuadripoles;
    for (int32_t a = 1; a <= 3 && s->NbQuadripoles < target; ++a)
        for (int32_t sep = 1; sep <= 40 && s->NbQuadripoles < target; ++sep)
            for (int32_t first = 1; first + 2 * a + sep <= n && s->NbQuadripoles < target;
                 first += 7) {
                const int32_t m = first + a + sep;
                const bool pole = (first + sep) % 3 == 0;
                s->Quadripoles[s->NbQuadripoles++] =
                    Quadripole{pole ? 0 : first, first + a, m, m + a};
            }
    return s;
}

void Positions(benchmark::State& state, bool borehole) {
    const auto sequence = FullLine();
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
