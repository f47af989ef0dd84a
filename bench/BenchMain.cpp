// The benchmark program. Each benchmark pairs the fast code with its plain reference in one run;
// the ratio between the two is what counts, not the absolute times of this machine.
//
//   rovorad_bench            full sizes
//   rovorad_bench --smoke    small sizes, one quick run each (used by the test command)

#include "BenchSupport.h"

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
