#include "compute/PlotPositions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/Sequence.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The position of electrode n, or nullptr when n is 0 (remote) or outside the table.
const TPoint3* Slot(const std::vector<TPoint3>& points, int32_t n) {
    if (n <= 0 || n >= kElectrodeSlots) return nullptr;
    return &points[static_cast<size_t>(n)];
}

template <class P>
double Distance(const P& p, const P& q) {
    const double dx = static_cast<double>(p.X) - q.X;
    const double dy = static_cast<double>(p.Y) - q.Y;
    const double dz = static_cast<double>(p.Z) - q.Z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The signed pairs of current and potential electrodes that enter the depth characteristic.
struct Pairs {
    double r[4];
    double sign[4];
    int count = 0;

    template <class P>
    void Add(const P* c, const P* p, double s) {
        if (c == nullptr || p == nullptr) return;
        const double d = Distance(*c, *p);
        if (d <= 0.0) return;  // coincident electrodes contribute nothing, as in the k factor
        r[count] = d;
        sign[count] = s;
        ++count;
    }
    // Signed sum of the pairs' cumulative depth characteristics at depth z.
    double At(double z) const {
        double sum = 0.0;
        for (int i = 0; i < count; ++i) {
            const double u = 2.0 * z / r[i];
            sum += sign[i] * (1.0 - 1.0 / std::sqrt(1.0 + u * u)) / r[i];
        }
        return sum;
    }
};

// Centre of the electrodes present among `e`, accumulated into sum; returns how many.
int Accumulate(const TPoint3* const* e, int size, double sum[3]) {
    int present = 0;
    for (int i = 0; i < size; ++i) {
        if (e[i] == nullptr) continue;
        sum[0] += e[i]->X;
        sum[1] += e[i]->Y;
        sum[2] += e[i]->Z;
        ++present;
    }
    return present;
}

template <class P>
double Median(const P* a, const P* b, const P* m, const P* n);

}  // namespace

double TPlotPositions::MedianDepth(const Electrode* a, const Electrode* b, const Electrode* m,
                                   const Electrode* n) {
    return Median(a, b, m, n);
}

double TPlotPositions::MedianDepth(const TPoint3* a, const TPoint3* b, const TPoint3* m,
                                   const TPoint3* n) {
    return Median(a, b, m, n);
}

namespace {

template <class P>
double Median(const P* a, const P* b, const P* m, const P* n) {
    Pairs pairs;
    pairs.Add(a, m, 1.0);
    pairs.Add(a, n, -1.0);
    pairs.Add(b, m, -1.0);
    pairs.Add(b, n, 1.0);
    double total = 0.0;
    double magnitude = 0.0;
    double rMin = std::numeric_limits<double>::infinity();
    for (int i = 0; i < pairs.count; ++i) {
        total += pairs.sign[i] / pairs.r[i];
        magnitude += 1.0 / pairs.r[i];
        rMin = std::min(rMin, pairs.r[i]);
    }
    // A total that vanishes (M on N, or a symmetric layout) leaves nothing to halve.
    if (pairs.count == 0 || std::abs(total) <= 1e-12 * magnitude) return kNaN;

    // h rises from -|total|/2 at the surface to +|total|/2 far below; its first zero is wanted.
    const double orient = total > 0.0 ? 1.0 : -1.0;
    const double half = 0.5 * total;
    auto h = [&](double z) { return orient * (pairs.At(z) - half); };

    // Bracket the first crossing by stepping down geometrically from well above the smallest
    // distance, then close it by regula falsi with the Illinois modification.
    double lo = 0.0;
    double hLo = -0.5 * std::abs(total);
    double hi = 0.05 * rMin;
    double hHi = h(hi);
    for (int step = 0; hHi < 0.0 && step < 400; ++step) {
        lo = hi;
        hLo = hHi;
        hi *= 1.5;
        hHi = h(hi);
    }
    if (hHi < 0.0) return kNaN;
    int side = 0;
    for (int iteration = 0; iteration < 200 && hi - lo > 1e-10 * hi; ++iteration) {
        const double z = hi - hHi * (hi - lo) / (hHi - hLo);
        const double hz = h(z);
        if (hz == 0.0) return z;
        if (hz < 0.0) {
            lo = z;
            hLo = hz;
            if (side == -1) hHi *= 0.5;
            side = -1;
        } else {
            hi = z;
            hHi = hz;
            if (side == 1) hLo *= 0.5;
            side = 1;
        }
    }
    return 0.5 * (lo + hi);
}

}  // namespace

TPlotPositions TPlotPositions::Of(const TSequence& sequence, bool borehole) {
    TPlotPositions p;
    const int32_t count = std::clamp(sequence.NbQuadripoles, int32_t{0}, kMaxQuadripoles);
    p.X.assign(count, kNaN);
    p.Y.assign(count, kNaN);
    p.Depth.assign(count, kNaN);
    // The measured positions; a surface layout is a flat half-space, its elevations left out of
    // the depth as they are of the geometric factor.
    std::vector<TPoint3> points(kElectrodeSlots);
    for (int32_t n = 1; n < kElectrodeSlots; ++n) {
        points[static_cast<size_t>(n)] = sequence.Position(n);
        if (!borehole) points[static_cast<size_t>(n)].Z = 0.0;
    }
    for (int32_t i = 0; i < count; ++i) {
        const Quadripole& q = sequence.Quadripoles[i];
        const TPoint3* current[2] = {Slot(points, q.A), Slot(points, q.B)};
        const TPoint3* potential[2] = {Slot(points, q.M), Slot(points, q.N)};
        if (borehole) {
            double sum[3] = {0.0, 0.0, 0.0};
            const int present = Accumulate(current, 2, sum) + Accumulate(potential, 2, sum);
            if (present == 0) continue;
            p.X[i] = sum[0] / present;
            p.Y[i] = sum[1] / present;
            p.Depth[i] = sum[2] / present;
            continue;
        }
        double c[3] = {0.0, 0.0, 0.0};
        double v[3] = {0.0, 0.0, 0.0};
        const int nc = Accumulate(current, 2, c);
        const int nv = Accumulate(potential, 2, v);
        if (nc + nv == 0) continue;
        // With one side absent altogether the centre of the other stands alone.
        for (int axis = 0; axis < 2; ++axis) {
            const double cc = nc > 0 ? c[axis] / nc : v[axis] / nv;
            const double vv = nv > 0 ? v[axis] / nv : cc;
            (axis == 0 ? p.X : p.Y)[i] = 0.5 * (cc + vv);
        }
        p.Depth[i] = Median(current[0], current[1], potential[0], potential[1]);
    }
    return p;
}

bool TPlotPositions::HasDepth(int32_t index) const {
    return index >= 0 && index < Size() && !std::isnan(Depth[index]);
}
