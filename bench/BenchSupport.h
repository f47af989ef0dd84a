#pragma once
// Shared by the benchmark files.

// True when the program runs as a smoke test (--smoke): every benchmark then uses small inputs
// and runs once, only to show that it still works.
bool SmokeRun();

// CPU time consumed by the calling thread, in seconds. The benchmarks time with it because the
// machine may be shared, and waiting for a core is no part of either algorithm.
double ThreadSeconds();
