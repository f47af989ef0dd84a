#pragma once
// One measurement of a sequence.

#include <cstdint>

// A quadripole: current is injected between A and B and the potential is read between M and N.
// Each field is an electrode number; 0 stands for no electrode (the remote pole of pole arrays,
// stored as (0, B, M, N) for pole-dipole and (0, B, 0, N) for pole-pole). A record whose A equals
// its B is empty.
struct Quadripole {
    int32_t A;
    int32_t B;
    int32_t M;
    int32_t N;
};

inline bool operator==(const Quadripole& l, const Quadripole& r) {
    return l.A == r.A && l.B == r.B && l.M == r.M && l.N == r.N;
}
