#pragma once
// Small rules on quadripoles shared by the multi-channel optimization and its duplicate tests.

#include "model/Tquadripole.h"

// True when the record is empty (A equals B; all-zero records are empty).
inline bool IsEmptyRecord(const Quadripole& q) {
    return q.A == q.B;
}

// True when both quadripoles inject between the same A and the same B.
inline bool SameInjection(const Quadripole& l, const Quadripole& r) {
    return l.A == r.A && l.B == r.B;
}

// True when both are the same measurement: same injection and the same two potential electrodes
// in either order. Example: (1, 2, 3, 4) and (1, 2, 4, 3) are the same measurement.
inline bool SameMeasurement(const Quadripole& l, const Quadripole& r) {
    return SameInjection(l, r) && ((l.M == r.M && l.N == r.N) || (l.M == r.N && l.N == r.M));
}

// Writes a pole measurement with its potential electrode in M: when M is 0, M takes N and N
// becomes 0, so (0, B, 0, N) becomes (0, B, N, 0). Other records are left as they are.
inline void NormalizePole(Quadripole& q) {
    if (q.M == 0) {
        q.M = q.N;
        q.N = 0;
    }
}

// Exchanges the two potential electrodes.
inline void ReversePotential(Quadripole& q) {
    const int32_t m = q.M;
    q.M = q.N;
    q.N = m;
}
