#include "compute/PositionIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Cell numbers are clamped to this magnitude: huge and infinite coordinates share the end cells,
// and stepping from one cell to the next can never overflow.
constexpr double kCellLimit = 4611686018427387904.0;  // 2^62

// A tolerance window of a double-rounded query spans at most 0.004; a cell at least that wide
// keeps the window within two cells per axis.
constexpr double kMinCellWidth = 0.004;

// Same comparisons as the table's linear lookup: the bounds are formed in double around the
// asked float, and the stored float is compared as a double.
bool Within(float coordinate, double lo, double hi) {
    return lo <= coordinate && coordinate <= hi;
}

// Cells per coordinate unit: half a grid step puts every node in the middle of its own cell.
double CellsPerUnit(float spacing) {
    const double half = std::fabs(static_cast<double>(spacing)) / 2.0;
    if (!std::isfinite(half) || half < kMinCellWidth) return 1.0 / kMinCellWidth;
    return 1.0 / half;
}

double CellOrigin(float origin) {
    return std::isfinite(origin) ? origin : 0.0;
}

}  // namespace

int64_t TPositionIndex::CellAxis::Cell(double v) const {
    // Each step (subtraction, multiplication by a positive factor, addition, clamp, floor) is
    // monotonic.
    const double c = (v - origin) * inverseWidth + 0.5;
    if (!(c > -kCellLimit)) return static_cast<int64_t>(-kCellLimit);
    if (!(c < kCellLimit)) return static_cast<int64_t>(kCellLimit);
    const int64_t t = static_cast<int64_t>(c);  // towards zero; one less below zero is the floor
    return static_cast<double>(t) > c ? t - 1 : t;
}

uint64_t TPositionIndex::Hash(int64_t cx, int64_t cy) {
    uint64_t h = static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(cy) + 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return h;
}

TPositionIndex::TPositionIndex(const TCable& cable, bool borehole)
    : xAxis_{CellOrigin(cable.OriginX), CellsPerUnit(cable.SpacingX)},
      secondAxis_{CellOrigin(cable.OriginYZ), CellsPerUnit(cable.SpacingYZ)} {
    if (cable.NbElectrodes == 0) return;

    struct Placed {
        int64_t cx;
        int64_t cy;
        Entry entry;
    };
    std::vector<Placed> placed;
    for (int32_t n = 1; n <= kLastScannedSlot; ++n) {
        const Electrode& e = cable.Electrodes[n];
        if (e.Defined == 0) continue;
        const float second = borehole ? e.Z : e.Y;
        // A NaN coordinate fails every comparison of the lookup: such an electrode is never found.
        if (std::isnan(e.X) || std::isnan(second)) continue;
        placed.push_back({xAxis_.Cell(e.X), secondAxis_.Cell(second), Entry{e.X, second, n}});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& l, const Placed& r) {
        if (l.cx != r.cx) return l.cx < r.cx;
        if (l.cy != r.cy) return l.cy < r.cy;
        return l.entry.number < r.entry.number;
    });

    size_t size = 16;
    while (size < 4 * placed.size()) size *= 2;  // mostly free: a miss usually ends at once
    buckets_.assign(size, Bucket{0, 0, -1, -1});
    mask_ = size - 1;
    entries_.reserve(placed.size());
    for (size_t i = 0; i < placed.size();) {
        size_t j = i;
        while (j < placed.size() && placed[j].cx == placed[i].cx && placed[j].cy == placed[i].cy) {
            entries_.push_back(placed[j].entry);
            ++j;
        }
        const uint64_t hash = Hash(placed[i].cx, placed[i].cy);
        occupied_[(hash >> 32) & (kOccupiedBits - 1)] = true;
        uint64_t slot = hash & mask_;
        while (buckets_[slot].begin >= 0) slot = (slot + 1) & mask_;
        buckets_[slot] =
            Bucket{placed[i].cx, placed[i].cy, static_cast<int32_t>(i), static_cast<int32_t>(j)};
        i = j;
    }
}

const TPositionIndex::Bucket* TPositionIndex::FindBucket(int64_t cx, int64_t cy) const {
    const uint64_t hash = Hash(cx, cy);
    if (!occupied_[(hash >> 32) & (kOccupiedBits - 1)]) return nullptr;
    uint64_t slot = hash & mask_;
    while (true) {
        const Bucket& b = buckets_[slot];
        if (b.begin < 0) return nullptr;
        if (b.cx == cx && b.cy == cy) return &b;
        slot = (slot + 1) & mask_;
    }
}

int32_t TPositionIndex::Find(float x, float second) const {
    if (entries_.empty()) return 0;
    const double xd = x;
    const double sd = second;
    // A NaN position satisfies no bound.
    if (std::isnan(xd) || std::isnan(sd)) return 0;
    const double xLo = xd - kPositionTolerance;
    const double xHi = xd + kPositionTolerance;
    const double sLo = sd - kPositionTolerance;
    const double sHi = sd + kPositionTolerance;

    const int64_t cx0 = xAxis_.Cell(xLo);
    const int64_t cx1 = xAxis_.Cell(xHi);
    const int64_t cy0 = secondAxis_.Cell(sLo);
    const int64_t cy1 = secondAxis_.Cell(sHi);

    int32_t best = std::numeric_limits<int32_t>::max();
    for (int64_t cx = cx0; cx <= cx1; ++cx) {
        for (int64_t cy = cy0; cy <= cy1; ++cy) {
            const Bucket* bucket = FindBucket(cx, cy);
            if (bucket == nullptr) continue;
            // Entries of a cell ascend by number: the first match is the cell's lowest.
            for (int32_t i = bucket->begin; i < bucket->end; ++i) {
                const Entry& e = entries_[i];
                if (e.number >= best) break;
                if (Within(e.x, xLo, xHi) && Within(e.second, sLo, sHi)) {
                    best = e.number;
                    break;
                }
            }
        }
    }
    return best == std::numeric_limits<int32_t>::max() ? 0 : best;
}
