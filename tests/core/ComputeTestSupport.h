#pragma once
// Test helpers for the generators: electrode layouts on node grids and spacing settings.
//
//   auto sequence = std::make_unique<TSequence>();
//   Place(*sequence, Line(10), false);            // electrodes 1..10 along X at 0..9
//   SetSpacings(*sequence, {{1.0f, {1, 2}}});     // first spacing, levels 1 and 2
//   sequence->SurfaceArrayType = kDipoleDipole;
//   sequence->Compute(false);

#include <cstdint>
#include <vector>

#include "model/Sequence.h"

// A node grid and the electrode number on each node (row by row, 0 for none).
struct TestLayout {
    int32_t nx = 1;
    int32_t ny = 1;
    float spacingX = 1.0f;
    float spacingYZ = 1.0f;
    float originX = 0.0f;
    float originYZ = 0.0f;
    std::vector<int32_t> numbers;  // numbers[i * nx + j]: node of row i, column j
};

// nx nodes along X in one row, numbered 1..nx from left to right.
inline TestLayout Line(int32_t nx) {
    TestLayout l;
    l.nx = nx;
    for (int32_t j = 0; j < nx; ++j) l.numbers.push_back(j + 1);
    return l;
}

// nx by ny nodes numbered row by row from 1.
inline TestLayout Grid(int32_t nx, int32_t ny) {
    TestLayout l;
    l.nx = nx;
    l.ny = ny;
    for (int32_t n = 1; n <= nx * ny; ++n) l.numbers.push_back(n);
    return l;
}

// Clears the table, writes the grid definition and registers each numbered node's electrode at
// the node's position (Y for a surface layout, Z for a borehole one).
inline void Place(TSequence& sequence, const TestLayout& l, bool borehole) {
    TCable& c = sequence.Cable;
    for (Electrode& e : c.Electrodes) e = Electrode{0.0f, 0.0f, 0.0f, 0};
    c.OriginX = l.originX;
    c.OriginYZ = l.originYZ;
    c.SpacingX = l.spacingX;
    c.SpacingYZ = l.spacingYZ;
    c.NbNodesX = l.nx;
    c.NbNodesYZ = l.ny;
    c.NbElectrodes = 0;
    for (int32_t i = 0; i < l.ny; ++i) {
        for (int32_t j = 0; j < l.nx; ++j) {
            const int32_t n = l.numbers[static_cast<size_t>(i * l.nx + j)];
            if (n == 0) continue;
            Electrode& e = c.Electrodes[n];
            e.X = static_cast<float>(static_cast<double>(l.originX) +
                                     j * static_cast<double>(l.spacingX));
            const float second = static_cast<float>(static_cast<double>(l.originYZ) +
                                                    i * static_cast<double>(l.spacingYZ));
            (borehole ? e.Z : e.Y) = second;
            e.Defined = n;
            ++c.NbElectrodes;
        }
    }
}

struct SpacingSetting {
    float value;
    std::vector<int32_t> levels;  // selected level numbers 1..64
};

// Sets the three spacings from up to three settings; the others become unused.
inline void SetSpacings(TSequence& sequence, const std::vector<SpacingSetting>& settings) {
    for (int32_t k = 0; k < kNbSpacings; ++k) {
        Spacing& s = sequence.Spacings[k];
        s.SetLevels(0);
        s.Value = 0.0f;
        if (k >= static_cast<int32_t>(settings.size())) continue;
        s.Value = settings[k].value;
        for (const int32_t t : settings[k].levels) s.Levels[t - 1] = 1;
    }
}

inline std::vector<Quadripole> Stored(const TSequence& sequence) {
    return std::vector<Quadripole>(sequence.Quadripoles,
                                   sequence.Quadripoles + sequence.NbQuadripoles);
}
