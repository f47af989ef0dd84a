#pragma once
// Shared by the benchmark files.

// True when the program runs as a smoke test (--smoke): every benchmark then uses small inputs
// and runs once, only to show that it still works.
bool SmokeRun();
