#pragma once
// The fourteen array generators. Each scans the grid nodes of the sequence's electrode table,
// appends quadripoles to the store after the NbQuadripoles records already held, stops silently
// when the store holds 16000, writes the final NbQuadripoles and returns it. Compute empties the
// store first and picks the generator from the array type.
//
// Each searches positions with the locator given, built for the same table and measurement type
// (surface generators search X and Y, borehole generators X and Z); ComputeWith builds it.

#include <cstdint>

#include "compute/ElectrodeLocator.h"
#include "model/Sequence.h"

// Surface array type 0: pole-pole pairs over a quadrant of offsets, (0, B, 0, N).
int32_t GenerateCompletePolePole(TSequence& sequence, const TElectrodeLocator& locate);
// Surface array type 1: pole-pole pairs along X, along Y and along the diagonal, (0, B, 0, N).
int32_t GenerateCrossDiagonalPolePole(TSequence& sequence, const TElectrodeLocator& locate);
// Surface array type 2: A, B, M, N on one line.
int32_t GenerateDipoleDipole(TSequence& sequence, const TElectrodeLocator& locate);
// Surface array type 3: two parallel dipoles across the direction of the pass; needs at least
// two nodes on each axis.
int32_t GenerateDipoleDipoleEquatorial(TSequence& sequence, const TElectrodeLocator& locate);
// Surface array type 4: (0, B, M, N) with the dipole towards increasing coordinates.
int32_t GeneratePoleDipoleForward(TSequence& sequence, const TElectrodeLocator& locate);
// Surface array type 5: (0, B, M, N) with the dipole towards decreasing coordinates, nodes
// scanned from the last.
int32_t GeneratePoleDipoleReverse(TSequence& sequence, const TElectrodeLocator& locate);
// Surface array type 6: A, M, N, B at 0, d, 2d, 3d; spacings third to first, levels 64 to 1.
int32_t GenerateWenner(TSequence& sequence, const TElectrodeLocator& locate);
// Surface array type 7: A, M, N, B at 0, d, d + a, 2d + a; same order as Wenner.
int32_t GenerateWennerSchlumberger(TSequence& sequence, const TElectrodeLocator& locate);
// Surface array type 8: M, A, B, N at -d, 0, a, a + d; same order as Wenner.
int32_t GenerateSchlumbergerReciprocal(TSequence& sequence, const TElectrodeLocator& locate);
// Surface array type 9: A at the node and B (s + 2) dipole lengths along the pass for level s;
// the potential dipoles M = A + n a, N = M + a for n = 1..s, so one injection feeds s dipoles
// that chain. Spacings first to third, levels 1 to 64, n ascending.
int32_t GenerateMultipleGradient(TSequence& sequence, const TElectrodeLocator& locate);
// Surface array type 10: A, B, M, N at 0, d, 2d, 3d (a dipole-dipole of equal gaps); order as
// Wenner.
int32_t GenerateWennerBeta(TSequence& sequence, const TElectrodeLocator& locate);
// Surface array type 11: A, M, B, N at 0, d, 2d, 3d; order as Wenner.
int32_t GenerateWennerGamma(TSequence& sequence, const TElectrodeLocator& locate);
// Borehole array type 0: dipole-dipole along the top row, then cross-hole pairs between each
// borehole and the next one to its right; first spacing only.
int32_t GenerateBoreholeEquatorial(TSequence& sequence, const TElectrodeLocator& locate);
// Borehole array type 1: as type 0, plus diagonal potential dipoles after each cross-hole one.
int32_t GenerateBoreholeDiagonal(TSequence& sequence, const TElectrodeLocator& locate);

// Compute with the chosen lookups: empties all 16000 records, runs the generator of the array
// type (BoreholeArrayType when borehole, SurfaceArrayType otherwise) and returns
// CountInjections(); an index outside the dispatch table gives no quadripole and 0 without
// counting. TSequence::Compute is ComputeWith(sequence, borehole, LookupMode::Indexed).
int32_t ComputeWith(TSequence& sequence, bool borehole, LookupMode mode);
