#include "model/Tcable.h"

#include <cmath>

namespace {

constexpr double kHighSentinel = 10000000.0;
constexpr double kLowSentinel = -10000000.0;
constexpr double kHighThreshold = 9999999.0;
constexpr double kLowThreshold = -9999999.0;

using Axis = float Electrode::*;

// Visits the registered slots from 1 upwards; stops after NbElectrodes of them or after slot
// 1999, whichever comes first.
template <typename Visit>
void CountLimitedScan(const TCable& cable, Visit visit) {
    int32_t visited = 0;
    for (int32_t n = 1; n <= kLastScannedSlot && visited < cable.NbElectrodes; ++n) {
        const Electrode& slot = cable.Electrodes[n];
        if (slot.Defined == 0) continue;
        visit(slot);
        ++visited;
    }
}

float Minimum(const TCable& cable, Axis p) {
    if (cable.NbElectrodes == 0) return 0.0f;
    double low = kHighSentinel;
    CountLimitedScan(cable, [&](const Electrode& e) {
        if (e.*p < low) low = e.*p;
    });
    if (low > kHighThreshold) low = 0.0;
    return static_cast<float>(low);
}

float Maximum(const TCable& cable, Axis p) {
    if (cable.NbElectrodes == 0) return 0.0f;
    double high = kLowSentinel;
    CountLimitedScan(cable, [&](const Electrode& e) {
        if (e.*p > high) high = e.*p;
    });
    if (high < kLowThreshold) high = 0.0;
    return static_cast<float>(high);
}

// The spacing search. `origin` receives the axis minimum, as the Min operation stores it.
float SpacingSearch(const TCable& cable, Axis p, float& origin) {
    if (cable.NbElectrodes == 0) return 1.0f;

    // Smallest distance above the tolerance between two registered electrodes. Each slot is
    // paired with at most NbElectrodes - 1 registered slots after it.
    float s = static_cast<float>(kHighSentinel);
    for (int32_t i = 1; i <= kLastScannedSlot; ++i) {
        const Electrode& first = cable.Electrodes[i];
        if (first.Defined == 0) continue;
        int32_t partners = 0;
        for (int32_t j = i + 1; j <= kLastScannedSlot && partners < cable.NbElectrodes - 1; ++j) {
            const Electrode& second = cable.Electrodes[j];
            if (second.Defined == 0) continue;
            ++partners;
            const float d =
                static_cast<float>(std::fabs(static_cast<double>(second.*p) - first.*p));
            if (d > kPositionTolerance && d < s) s = d;
        }
    }

    origin = Minimum(cable, p);
    const double o = origin;

    if (s < kHighThreshold) {
        // Refinement: a position that falls between two multiples of s shrinks s by the tenth
        // it falls at, so that e.g. 0, 2, 5 ends at a spacing of 1.
        CountLimitedScan(cable, [&](const Electrode& e) {
            const float f = static_cast<float>(std::fmod((e.*p - o) / s, 1.0));
            const double scaled = static_cast<double>(f) * 100.0;
            // Out-of-range values (infinite coordinates) would make the conversion undefined;
            // they give no usable tenth anyway.
            if (!(std::fabs(scaled) < 2147483000.0)) return;
            const int32_t h = static_cast<int32_t>(scaled);
            const int32_t q = (h + 5) / 10;
            const float r = static_cast<float>(q * 0.1);
            if (r > kPositionTolerance && r < 1.0f)
                s = static_cast<float>(static_cast<double>(r) * s);
        });
    }

    if (s > kHighThreshold) s = 0.0f;
    return s;
}

int32_t NodeCount(TCable& cable, Axis p, float& origin, float& spacing) {
    int32_t n = 1;
    if (cable.NbElectrodes != 0) {
        spacing = SpacingSearch(cable, p, origin);
        if (spacing != 0.0f) {
            const double high = Maximum(cable, p);
            const float v = static_cast<float>((high - origin) / spacing + 0.5);
            const double count = static_cast<double>(v) + 1.0;
            // A tiny refined spacing can ask for millions of columns; the grid shows at most 2000,
            // and the conversion of a value outside the integer range would be undefined.
            if (std::isnan(count))
                n = 1;
            else if (count >= kMaxNodesPerAxis + 1.0)
                n = kMaxNodesPerAxis;
            else if (count <= 0.0)
                n = 1;
            else
                n = static_cast<int32_t>(count);
        }
    }
    if (n <= 0) n = 1;
    return n;
}

bool Within(float coordinate, float asked) {
    const double a = asked;
    return a - kPositionTolerance <= coordinate && coordinate <= a + kPositionTolerance;
}

template <Axis Second>
int32_t Lookup(const TCable& cable, float x, float second) {
    if (cable.NbElectrodes == 0) return 0;
    for (int32_t n = 1; n <= kLastScannedSlot; ++n) {
        const Electrode& e = cable.Electrodes[n];
        if (e.Defined != 0 && Within(e.X, x) && Within(e.*Second, second)) return n;
    }
    return 0;
}

}  // namespace

void TCable::Init() {
    OriginX = 0.0f;
    OriginYZ = 0.0f;
    SpacingX = 1.0f;
    SpacingYZ = 1.0f;
    NbElectrodes = 0;
    NbNodesX = 1;
    NbNodesYZ = 1;
}

float TCable::MinX() {
    return OriginX = Minimum(*this, &Electrode::X);
}
float TCable::MinY() {
    return OriginYZ = Minimum(*this, &Electrode::Y);
}
float TCable::MinZ() {
    return OriginYZ = Minimum(*this, &Electrode::Z);
}

float TCable::MaxX() const {
    return Maximum(*this, &Electrode::X);
}
float TCable::MaxY() const {
    return Maximum(*this, &Electrode::Y);
}
float TCable::MaxZ() const {
    return Maximum(*this, &Electrode::Z);
}

float TCable::FindSpacingX() {
    return SpacingX = SpacingSearch(*this, &Electrode::X, OriginX);
}
float TCable::FindSpacingY() {
    return SpacingYZ = SpacingSearch(*this, &Electrode::Y, OriginYZ);
}
float TCable::FindSpacingZ() {
    return SpacingYZ = SpacingSearch(*this, &Electrode::Z, OriginYZ);
}

void TCable::FindNbNodesX() {
    NbNodesX = NodeCount(*this, &Electrode::X, OriginX, SpacingX);
}
void TCable::FindNbNodesY() {
    NbNodesYZ = NodeCount(*this, &Electrode::Y, OriginYZ, SpacingYZ);
}
void TCable::FindNbNodesZ() {
    NbNodesYZ = NodeCount(*this, &Electrode::Z, OriginYZ, SpacingYZ);
}

int32_t TCable::FindElectrodeXY(float x, float y) const {
    return Lookup<&Electrode::Y>(*this, x, y);
}

int32_t TCable::FindElectrodeXZ(float x, float z) const {
    return Lookup<&Electrode::Z>(*this, x, z);
}
