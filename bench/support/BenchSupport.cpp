/*
 * Holds what the benchmark programs share: argument handling that strips --smoke and sets a flag,
 * a per-thread CPU clock, and the generator of a test electrode line whose size follows that flag.
 * RunBenchmarks must run first: it sets the flag before any registered benchmark starts, and
 * MixedLine reads it through SmokeRun.
 */
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/Sequence.h"

namespace {
bool smoke = false;
}

bool SmokeRun() {
    return smoke;
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int RunBenchmarks(int argc, char** argv) {
    std::vector<char*> args;
    std::string minTime = "--benchmark_min_time=0.0001";
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            smoke = true;
        else
            args.push_back(argv[i]);
    }
    // The flag is kept in the named string minTime so that the pointer pushed into args stays
    // valid through Initialize; the tiny minimum time cuts each benchmark's run short.
    if (smoke) args.push_back(minTime.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

std::unique_ptr<TSequence> MixedLine(int32_t electrodes, int32_t stride, bool full) {
    auto s = std::make_unique<TSequence>();
    for (int32_t e = 1; e <= electrodes; ++e)
        s->Cable.Electrodes[e] = Electrode{static_cast<float>(e - 1), 0.0f, 0.0f, e};
    s->Cable.NbElectrodes = electrodes;
    const int32_t target = SmokeRun() && !full ? 500 : kMaxQuadripoles;
    for (int32_t a = 1; a <= 3 && s->NbQuadripoles < target; ++a)
        for (int32_t sep = 1; sep <= 40 && s->NbQuadripoles < target; ++sep)
            for (int32_t first = 1; first + 2 * a + sep <= electrodes && s->NbQuadripoles < target;
                 first += stride) {
                const int32_t m = first + a + sep;
                // When first + sep is a multiple of 3, A becomes the remote electrode 0: first 1,
                // a 1, sep 2 gives m 4 and the quadripole {0, 2, 4, 5}.
                const bool pole = (first + sep) % 3 == 0;
                s->Quadripoles[s->NbQuadripoles++] =
                    Quadripole{pole ? 0 : first, first + a, m, m + a};
            }
    return s;
}
