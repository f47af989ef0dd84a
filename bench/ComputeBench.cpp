// Compute with the position index against Compute with the table's linear lookups, side by side
// in one run. Each iteration times both on the same sequence in CPU time of this thread (the
// machine may be shared, and waiting for a core is no part of either algorithm); the counters give
// the mean time of each and their ratio (linear / indexed).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "compute/Generators.h"
#include "model/Sequence.h"

namespace {

// The indexed compute is short: it runs this many times per iteration for a steadier mean.
constexpr int32_t kIndexedRepeats = 5;

void Register(TCable& cable, int32_t n, int32_t column, int32_t row) {
    Electrode& e = cable.Electrodes[n];
    e.X = static_cast<float>(static_cast<double>(cable.OriginX) +
                             column * static_cast<double>(cable.SpacingX));
    e.Y = static_cast<float>(static_cast<double>(cable.OriginYZ) +
                             row * static_cast<double>(cable.SpacingYZ));
    e.Z = 0.0f;
    e.Defined = n;
    ++cable.NbElectrodes;
}

void Grid(TCable& cable, int32_t nx, int32_t ny) {
    for (Electrode& e : cable.Electrodes) e = Electrode{0.0f, 0.0f, 0.0f, 0};
    cable.Init();
    cable.SpacingX = 0.5f;
    cable.SpacingYZ = 0.5f;
    cable.NbNodesX = nx;
    cable.NbNodesYZ = ny;
}

void Levels(Spacing& spacing, float value, int32_t count) {
    spacing.Value = value;
    spacing.SetLevels(count);
}

// A line of electrodes 1..n along X, dipole-dipole with all 64 levels of spacings 1, 2 and 3:
// far more candidates than the store holds, so it fills to 16000.
void FullLine(TSequence& sequence) {
    const int32_t n = SmokeRun() ? 200 : 1999;
    Grid(sequence.Cable, n, 1);
    for (int32_t j = 0; j < n; ++j) Register(sequence.Cable, j + 1, j, 0);
    Levels(sequence.Spacings[0], 1.0f, 64);
    Levels(sequence.Spacings[1], 2.0f, 64);
    Levels(sequence.Spacings[2], 3.0f, 64);
    sequence.SurfaceArrayType = kDipoleDipole;
}

// A square node grid (2000 x 2000) holding 1999 electrodes in short runs of 10 along X at random
// places: almost every node is empty, so the compute is dominated by the node scan's searches,
// while the runs still give quadripoles.
void SparseGrid(TSequence& sequence, int32_t arrayType) {
    const int32_t side = SmokeRun() ? 200 : 2000;
    const int32_t electrodes = side - 1;
    constexpr int32_t kRun = 10;
    Grid(sequence.Cable, side, side);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> column(0, side - kRun);
    std::uniform_int_distribution<int32_t> row(0, side - 1);
    std::vector<bool> taken(static_cast<size_t>(side) * side, false);
    int32_t n = 0;
    while (n < electrodes) {
        const int32_t j0 = column(rng);
        const int32_t i = row(rng);
        const size_t first = static_cast<size_t>(i) * side + j0;
        if (std::any_of(taken.begin() + first, taken.begin() + first + kRun,
                        [](bool t) { return t; }))
            continue;
        for (int32_t j = j0; j < j0 + kRun && n < electrodes; ++j) {
            taken[static_cast<size_t>(i) * side + j] = true;
            Register(sequence.Cable, ++n, j, i);
        }
    }
    Levels(sequence.Spacings[0], 1.0f, 8);
    Levels(sequence.Spacings[1], 0.0f, 0);
    Levels(sequence.Spacings[2], 0.0f, 0);
    sequence.SurfaceArrayType = arrayType;
}

template <typename Setup>
void IndexedAgainstLinear(benchmark::State& state, Setup setup) {
    auto sequence = std::make_unique<TSequence>();
    setup(*sequence);

    // Both lookups must give the same list before their times mean anything.
    ComputeWith(*sequence, false, LookupMode::Linear);
    const std::vector<Quadripole> reference(sequence->Quadripoles,
                                            sequence->Quadripoles + sequence->NbQuadripoles);
    ComputeWith(*sequence, false, LookupMode::Indexed);
    if (!std::equal(reference.begin(), reference.end(), sequence->Quadripoles,
                    sequence->Quadripoles + sequence->NbQuadripoles)) {
        state.SkipWithError("the index and the linear lookups disagree");
        return;
    }

    double indexed = 0.0;
    double linear = 0.0;
    int64_t runs = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        for (int32_t r = 0; r < kIndexedRepeats; ++r)
            benchmark::DoNotOptimize(ComputeWith(*sequence, false, LookupMode::Indexed));
        const double t1 = ThreadSeconds();
        benchmark::DoNotOptimize(ComputeWith(*sequence, false, LookupMode::Linear));
        const double t2 = ThreadSeconds();
        indexed += (t1 - t0) / kIndexedRepeats;
        linear += t2 - t1;
        ++runs;
    }
    state.counters["indexed_ms"] = indexed / runs * 1e3;
    state.counters["linear_ms"] = linear / runs * 1e3;
    state.counters["ratio"] = indexed > 0.0 ? linear / indexed : 0.0;
    state.counters["quadripoles"] = sequence->NbQuadripoles;
}

void BM_LineDipoleDipoleFullStore(benchmark::State& state) {
    IndexedAgainstLinear(state, FullLine);
}

void BM_GridCompletePolePole(benchmark::State& state) {
    IndexedAgainstLinear(state, [](TSequence& s) { SparseGrid(s, kCompletePolePole); });
}

void BM_GridDipoleDipole(benchmark::State& state) {
    IndexedAgainstLinear(state, [](TSequence& s) { SparseGrid(s, kDipoleDipole); });
}

}  // namespace

BENCHMARK(BM_LineDipoleDipoleFullStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridCompletePolePole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridDipoleDipole)->Unit(benchmark::kMillisecond);
