#pragma once
// The electrode table: where every electrode stands, and the regular grid of nodes they stand on.

#include <cstdint>

// Number of electrode slots; slot n belongs to electrode number n, slot 0 is never an electrode.
inline constexpr int32_t kElectrodeSlots = 2048;
// Highest slot visited by the scans and lookups of the table (an electrode 2000 is stored, but
// never found or measured).
inline constexpr int32_t kLastScannedSlot = 1999;
// Highest electrode number the node grid accepts.
inline constexpr int32_t kMaxElectrodeNumber = 2000;
// Largest node count a derived grid definition gets along one axis.
inline constexpr int32_t kMaxNodesPerAxis = 2000;
// Half width of the window in which a lookup finds an electrode, in coordinate units.
inline constexpr double kPositionTolerance = 0.001;

// One slot of the electrode table.
struct Electrode {
    float X;
    float Y;          // surface layouts
    float Z;          // borehole layouts
    int32_t Defined;  // 0: no electrode; otherwise the electrode's own number
};

// The electrode table. The fields ending in YZ describe Y in a surface layout and Z in a borehole
// layout. A node at column j and row i (both from 0) stands at X = OriginX + j * SpacingX and
// OriginYZ + i * SpacingYZ along the second axis, each rounded to a 32-bit float.
//
// The scans (extents, spacing search) are count-limited: they visit the registered slots from 1
// upwards and stop after NbElectrodes of them or after slot 1999. NbElectrodes = 0 makes every
// operation answer as for an empty table.
//
// Example: electrodes 1, 2, 3 registered at X = 0, 2, 5 with NbElectrodes = 3:
//   FindNbNodesX() sets OriginX = 0, SpacingX = 1, NbNodesX = 6.
class TCable {
public:
    float OriginX;
    float OriginYZ;
    float SpacingX;
    float SpacingYZ;
    int32_t NbElectrodes;
    int32_t NbNodesX;
    int32_t NbNodesYZ;
    Electrode Electrodes[kElectrodeSlots];

    // Origins 0, spacings 1, no electrode counted, one node per axis; the slots stay as they are.
    void Init();

    // Smallest coordinate of the registered electrodes (0 for an empty table), also stored as the
    // axis's origin (OriginX, OriginYZ, OriginYZ).
    float MinX();
    float MinY();
    float MinZ();
    // Largest coordinate of the registered electrodes (0 for an empty table); nothing is stored.
    float MaxX() const;
    float MaxY() const;
    float MaxZ() const;

    // Grid spacing derived from the registered electrodes: the smallest distance above 0.001
    // between two of them along the axis, refined to tenths by the positions' fractions. Runs the
    // axis's Min (storing the origin) and stores the spacing. Empty table: 1; no two distinct
    // positions: 0.
    float FindSpacingX();
    float FindSpacingY();
    float FindSpacingZ();

    // Node count along the axis, from origin, spacing and maximum; stored in NbNodesX or
    // NbNodesYZ. Always 1 to 2000 (a spacing so small that the count would pass 2000 gives 2000).
    void FindNbNodesX();
    void FindNbNodesY();
    void FindNbNodesZ();

    // Lowest registered number 1..1999 whose X and Y (or Z) both lie within 0.001 of the asked
    // position, bounds included; 0 when there is none or the table is empty.
    int32_t FindElectrodeXY(float x, float y) const;
    int32_t FindElectrodeXZ(float x, float z) const;
};
