// The optimization with its constant-time duplicate test (TSequence::Optimize) against the same
// pass with the plain linear scan of the output, side by side in one run, on lists made by
// Compute. Each iteration restores the computed list and times both in CPU time of this thread
// (the machine may be shared); the counters give the mean time of each and their ratio
// (linear / fast).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "BenchSupport.h"
#include "model/LinearMeasurementScan.h"
#include "model/OptimizeEngine.h"
#include "model/Sequence.h"

namespace {

// Empties the table and registers electrodes 1.. on the nodes of an nx by ny grid of spacing 1,
// row by row, up to `count` of them.
void Layout(TSequence& sequence, int32_t nx, int32_t ny, int32_t count) {
    TCable& cable = sequence.Cable;
    for (Electrode& e : cable.Electrodes) e = Electrode{0.0f, 0.0f, 0.0f, 0};
    cable.Init();
    cable.NbNodesX = nx;
    cable.NbNodesYZ = ny;
    int32_t n = 0;
    for (int32_t i = 0; i < ny; ++i) {
        for (int32_t j = 0; j < nx && n < count; ++j) {
            Electrode& e = cable.Electrodes[++n];
            e.X = static_cast<float>(j);
            e.Y = static_cast<float>(i);
            e.Defined = n;
            ++cable.NbElectrodes;
        }
    }
}

// First spacing only, levels 1..levels.
void FirstSpacing(TSequence& sequence, int32_t levels) {
    sequence.Spacings[0].Value = 1.0f;
    sequence.Spacings[0].SetLevels(levels);
    for (int32_t k = 1; k < kNbSpacings; ++k) {
        sequence.Spacings[k].Value = 0.0f;
        sequence.Spacings[k].SetLevels(0);
    }
}

// A line of 1999 electrodes (200 in a smoke run), dipole-dipole with `levels` levels.
void LineDipoleDipole(TSequence& sequence, int32_t levels) {
    const int32_t n = SmokeRun() ? 200 : 1999;
    Layout(sequence, n, 1, n);
    FirstSpacing(sequence, SmokeRun() ? std::min(levels, 4) : levels);
    sequence.SurfaceArrayType = kDipoleDipole;
}

// A line of 1999 electrodes (200 in a smoke run), cross-diagonal pole-pole with `levels` levels:
// on a line, the X offsets only.
void LinePolePole(TSequence& sequence, int32_t levels) {
    const int32_t n = SmokeRun() ? 200 : 1999;
    Layout(sequence, n, 1, n);
    FirstSpacing(sequence, SmokeRun() ? std::min(levels, 4) : levels);
    sequence.SurfaceArrayType = kCrossDiagonalPolePole;
}

// A 40 x 50 grid holding 1999 electrodes (10 x 10 in a smoke run), complete pole-pole with
// levels 1..8: offsets along both axes.
void GridPolePole(TSequence& sequence) {
    if (SmokeRun())
        Layout(sequence, 10, 10, 100);
    else
        Layout(sequence, 40, 50, 1999);
    FirstSpacing(sequence, SmokeRun() ? 2 : 8);
    sequence.SurfaceArrayType = kCompletePolePole;
}

template <typename Setup>
void FastAgainstLinear(benchmark::State& state, Setup setup) {
    const auto computed = std::make_unique<TSequence>();
    setup(*computed);
    const int32_t injectionsBefore = computed->Compute(false);
    const auto sequence = std::make_unique<TSequence>();

    const auto restore = [&] {
        std::copy_n(computed->Quadripoles, computed->NbQuadripoles, sequence->Quadripoles);
        sequence->NbQuadripoles = computed->NbQuadripoles;
        sequence->NbChannels = kMaxChannels;
    };

    // Both duplicate tests must give the same list before their times mean anything.
    restore();
    TLinearMeasurementScan scan;
    const int32_t linearInjections = OptimizeSequence(*sequence, false, scan);
    const auto linear = std::make_unique<TSequence>(*sequence);
    restore();
    const int32_t fastInjections = sequence->Optimize(false);
    if (fastInjections != linearInjections || sequence->NbQuadripoles != linear->NbQuadripoles ||
        !std::equal(sequence->Quadripoles, sequence->Quadripoles + sequence->NbQuadripoles,
                    linear->Quadripoles)) {
        state.SkipWithError("the hash set and the linear scan disagree");
        return;
    }

    double fastSeconds = 0.0;
    double linearSeconds = 0.0;
    int64_t runs = 0;
    for (auto _ : state) {
        restore();
        const double t0 = ThreadSeconds();
        benchmark::DoNotOptimize(sequence->Optimize(false));
        const double t1 = ThreadSeconds();
        restore();
        const double t2 = ThreadSeconds();
        TLinearMeasurementScan reference;
        benchmark::DoNotOptimize(OptimizeSequence(*sequence, false, reference));
        const double t3 = ThreadSeconds();
        fastSeconds += t1 - t0;
        linearSeconds += t3 - t2;
        ++runs;
    }
    state.counters["fast_ms"] = fastSeconds / runs * 1e3;
    state.counters["linear_ms"] = linearSeconds / runs * 1e3;
    state.counters["ratio"] = fastSeconds > 0.0 ? linearSeconds / fastSeconds : 0.0;
    state.counters["quadripoles_in"] = computed->NbQuadripoles;
    state.counters["quadripoles_out"] = linear->NbQuadripoles;
    state.counters["injections_in"] = injectionsBefore;
    state.counters["injections_out"] = linearInjections;
}

// Full stores: the generated list holds 16000 quadripoles.
void BM_OptimizeFullLineDipoleDipole(benchmark::State& state) {
    FastAgainstLinear(state, [](TSequence& s) { LineDipoleDipole(s, 32); });
}

void BM_OptimizeFullGridPolePole(benchmark::State& state) {
    FastAgainstLinear(state, GridPolePole);
}

// About half a store (7990 quadripoles): the pass bridges and groups as well.
void BM_OptimizeHalfLineDipoleDipole(benchmark::State& state) {
    FastAgainstLinear(state, [](TSequence& s) { LineDipoleDipole(s, 4); });
}

void BM_OptimizeHalfLinePolePole(benchmark::State& state) {
    FastAgainstLinear(state, [](TSequence& s) { LinePolePole(s, 4); });
}

}  // namespace

BENCHMARK(BM_OptimizeFullLineDipoleDipole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimizeFullGridPolePole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimizeHalfLineDipoleDipole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimizeHalfLinePolePole)->Unit(benchmark::kMillisecond);
