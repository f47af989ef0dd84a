// The benchmark program. Each benchmark pairs the fast code with its plain reference in one run;
// the ratio between the two is what counts, not the absolute times of this machine.
//
//   rovorad_bench            full sizes
//   rovorad_bench --smoke    small sizes, one quick run each (used by the test command)

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace {
bool smoke = false;
}

bool SmokeRun() { return smoke; }

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int main(int argc, char** argv) {
    std::vector<char*> args;
    std::string minTime = "--benchmark_min_time=0.0001";
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            smoke = true;
        else
            args.push_back(argv[i]);
    }
    if (smoke) args.push_back(minTime.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
