#pragma once
// Shared by the benchmark programs.

#include <cstdint>
#include <memory>

class TSequence;

// True when the program runs as a smoke test (--smoke): every benchmark then uses small inputs
// and runs once, only to show that it still works.
bool SmokeRun();

// CPU time consumed by the calling thread, in seconds. The benchmarks time with it because the
// machine may be shared, and waiting for a core is no part of either algorithm.
double ThreadSeconds();

// Runs the registered benchmarks with the program's arguments; --smoke selects the smoke run.
// Returns the program's exit status.
int RunBenchmarks(int argc, char** argv);

// Electrodes 1..electrodes along X, 1 m apart, and a list of dipole-dipole and pole-dipole
// quadripoles of dipole lengths 1 to 3 and separations 1 to 40, the first electrode advancing by
// `stride`, until the store is full (500 quadripoles in a smoke run, unless `full`).
std::unique_ptr<TSequence> MixedLine(int32_t electrodes, int32_t stride, bool full = false);
