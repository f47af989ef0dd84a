#pragma once
// Fast position lookups over the electrode table.

#include <bitset>
#include <cstdint>
#include <vector>

#include "model/Tcable.h"

// An index of the registered electrodes 1..1999 of a table, bucketed by a coarse cell of their two
// coordinates (X and Y for a surface layout, X and Z for a borehole layout). Its memory grows with
// the number of electrodes, not with the number of grid nodes; it allocates only when built.
//
//   TPositionIndex index(sequence.Cable, borehole);
//   const int32_t n = index.Find(x, z);   // the same as sequence.Cable.FindElectrodeXZ(x, z)
//
// The table must not change while the index is used: build a new index after any change.
class TPositionIndex {
  public:
    // Built once from the table; borehole: the second axis is Z, otherwise Y.
    TPositionIndex(const TCable& cable, bool borehole);

    // The answer of cable.FindElectrodeXZ(x, second) when borehole, of FindElectrodeXY otherwise:
    // the lowest registered number 1..1999 whose two coordinates lie within 0.001 of the asked
    // position, bounds included; 0 when there is none or the table's NbElectrodes is 0.
    int32_t Find(float x, float second) const;

  private:
    // Maps a coordinate to its cell number. The mapping never decreases as the coordinate grows,
    // so every coordinate of a tolerance window maps between the cells of the window's two ends.
    struct CellAxis {
        double origin;
        double inverseWidth;
        int64_t Cell(double v) const;
    };
    struct Entry {
        float x;
        float second;
        int32_t number;
    };
    // One bucket of the hash table: the entries of cell (cx, cy) are entries_[begin, end).
    struct Bucket {
        int64_t cx;
        int64_t cy;
        int32_t begin;  // -1: free bucket
        int32_t end;
    };

    const Bucket* FindBucket(int64_t cx, int64_t cy) const;
    static uint64_t Hash(int64_t cx, int64_t cy);

    CellAxis xAxis_;
    CellAxis secondAxis_;
    std::vector<Entry> entries_;  // sorted by cell, then by electrode number
    std::vector<Bucket> buckets_;
    uint64_t mask_ = 0;
    // A small filter in front of the buckets: a clear bit means no cell of that hash is occupied,
    // so most searches of empty space end without touching the bucket table.
    static constexpr size_t kOccupiedBits = size_t{1} << 16;
    std::bitset<kOccupiedBits> occupied_;
};
