#include "compute/LayoutFit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <utility>

#include "model/Tcable.h"

namespace {

// Coordinates up to this size keep millimetres in a 32-bit float (its step is 0.00024 there).
constexpr double kFloatSafe = 4096.0;

// Below this chance of lying so near to it by accident, a coarser fitted grid is taken over the
// finer grid a sparse layout stands on exactly (TLayoutFitter::Fit).
constexpr double kCoincidence = 0.01;

// A regular lattice origin + k * spacing along one axis, and the index of every value.
struct Lattice {
    double origin = 0.0;
    double spacing = 0.0;  // 0: every value on one node
    std::vector<int64_t> index;
};

double Spread(const std::vector<double>& v) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return *hi - *lo;
}

// Every value on one node, midway between the extreme ones.
Lattice OneNode(const std::vector<double>& v) {
    Lattice one;
    one.index.assign(v.size(), 0);
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    one.origin = 0.5 * (*low + *high);
    return one;
}

// Mean squared distance to the nearest node of the lattice origin + k d, in spacings.
double Offsets(const std::vector<double>& v, double d, double origin) {
    double sum = 0.0;
    for (const double x : v) {
        const double u = (x - origin) / d;
        const double r = u - std::round(u);
        sum += r * r;
    }
    return sum / static_cast<double>(v.size());
}

// Mean squared distance to the nearest node of the lattice of spacing d, in spacings, with the
// origin that best fits the values (circular mean of their phases).
double Score(const std::vector<double>& v, double d, double& origin) {
    double c = 0.0, s = 0.0;
    for (const double x : v) {
        const double phase = 2.0 * std::numbers::pi * (x / d - std::floor(x / d));
        c += std::cos(phase);
        s += std::sin(phase);
    }
    origin = d * std::atan2(s, c) / (2.0 * std::numbers::pi);
    return Offsets(v, d, origin);
}

// The lattice with the indices it has that keeps the largest distance of a value from its node
// smallest: for a spacing d the origin halfway between the extreme residuals, and d by a
// ternary search (the largest distance is convex in d).
void Minimax(const std::vector<double>& v, Lattice& l) {
    if (l.spacing <= 0.0 || v.empty()) return;
    const auto spread = [&](double d, double& origin) {
        double lo = 1e300, hi = -1e300;
        for (size_t i = 0; i < v.size(); ++i) {
            const double r = v[i] - static_cast<double>(l.index[i]) * d;
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
        origin = 0.5 * (lo + hi);
        return hi - lo;
    };
    double a = l.spacing * 0.98, b = l.spacing * 1.02, origin = 0.0;
    for (int i = 0; i < 100; ++i) {
        const double m1 = a + (b - a) / 3.0, m2 = b - (b - a) / 3.0;
        if (spread(m1, origin) <= spread(m2, origin))
            b = m2;
        else
            a = m1;
    }
    const double d = 0.5 * (a + b);
    spread(d, origin);
    // Only when it keeps every value nearest to its own node.
    for (size_t i = 0; i < v.size(); ++i)
        if (std::llround((v[i] - origin) / d) != l.index[i]) return;
    l.spacing = d;
    l.origin = origin;
}

// Least-squares refinement of a lattice: indices from the current lattice, then origin and
// spacing fitted to (index, value); a few rounds.
void Refine(const std::vector<double>& v, Lattice& l) {
    for (int round = 0; round < 4; ++round) {
        double sk = 0, sx = 0, skk = 0, skx = 0;
        const auto n = static_cast<double>(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            const double k = std::round((v[i] - l.origin) / l.spacing);
            l.index[i] = static_cast<int64_t>(k);
            sk += k;
            sx += v[i];
            skk += k * k;
            skx += k * v[i];
        }
        const double det = n * skk - sk * sk;
        if (det <= 0.0) break;
        const double d = (n * skx - sk * sx) / det;
        if (!(d > 0.0)) break;
        l.spacing = d;
        l.origin = (sx - d * sk) / n;
    }
    for (size_t i = 0; i < v.size(); ++i)
        l.index[i] = static_cast<int64_t>(std::llround((v[i] - l.origin) / l.spacing));
}

// The lattice the values were laid out on. A first guess of the spacing comes from the gaps
// between the sorted values; the spacing is then searched around it for the lattice that puts
// the values nearest to their nodes, the largest such spacing winning (a lattice of d also
// fits d / 2, which would only add empty nodes).
Lattice FitAxis(const std::vector<double>& v, bool single) {
    Lattice l;
    l.index.assign(v.size(), 0);
    const double spread = v.empty() ? 0.0 : Spread(v);
    if (v.size() < 2 || spread <= 1e-12 * (1.0 + std::fabs(v.front()))) {
        l.origin = v.empty() ? 0.0 : v.front();
        return l;
    }
    std::vector<double> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> gaps;
    double largest = 0.0;
    for (size_t i = 1; i < sorted.size(); ++i) largest = std::max(largest, sorted[i] - sorted[i - 1]);
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i] - sorted[i - 1] > 0.25 * largest) gaps.push_back(sorted[i] - sorted[i - 1]);
    const double smallest = *std::min_element(gaps.begin(), gaps.end());
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<long>(gaps.size() / 2), gaps.end());
    const double guess = gaps[gaps.size() / 2];

    // Values relative to the smallest, so that UTM coordinates keep their digits in the phases.
    std::vector<double> local(v.size());
    for (size_t i = 0; i < v.size(); ++i) local[i] = v[i] - sorted.front();
    const double lo = std::min(guess / 2.5, 0.9 * smallest), hi = std::min(guess * 2.5, spread);
    // The search looks at the first nodes only (up to 50 of the smallest spacing searched), in
    // steps fine enough that the last of them drifts by a twentieth of a spacing between two;
    // the least-squares refinement then takes in the rest, a widening window at a time.
    constexpr double kSearchedNodes = 50.0;
    std::vector<double> near;
    for (const double x : local)
        if (x <= kSearchedNodes * lo) near.push_back(x);
    const double nodes = std::max(1.0, std::min(spread, kSearchedNodes * lo) / lo);
    const double ratio = 1.0 + 0.05 / nodes;
    // Each spacing is judged by how near the values come to their nodes and by how many of the
    // nodes they span they occupy: a finer lattice always fits as well (d / 2 fits what d fits)
    // but leaves nodes empty, and a perturbed line may happen to sit exactly on a fine lattice
    // with most of its nodes empty. Where each node holds one value at most (`single`: along a
    // line), a lattice that puts two on one node pays for it. The largest spacing wins a tie.
    constexpr double kEmptyNodeWeight = 0.3;
    constexpr double kSharedNodeWeight = 0.45;
    double bestCost = 1e300, bestD = hi, bestOrigin = 0.0;
    std::vector<char> used;
    for (double d = hi; d >= lo; d /= ratio) {
      double meanOrigin = 0.0;
      Score(near, d, meanOrigin);
      // The mean phase, and half a spacing from it: values alternating around their nodes by
      // nearly half a spacing have their mean phase between the nodes.
      for (const double origin : {meanOrigin, meanOrigin + 0.5 * d}) {
        const double score = Offsets(near, d, origin);
        int64_t first = INT64_MAX, last = INT64_MIN;
        for (const double x : near) {
            const int64_t k = std::llround((x - origin) / d);
            first = std::min(first, k);
            last = std::max(last, k);
        }
        used.assign(static_cast<size_t>(last - first + 1), 0);
        double distinct = 0.0, repeated = 0.0;
        for (const double x : near) {
            char& slot = used[static_cast<size_t>(std::llround((x - origin) / d) - first)];
            if (slot == 0)
                distinct += 1.0;
            else
                repeated += 1.0;
            slot = 1;
        }
        const double occupancy = distinct / static_cast<double>(used.size());
        const double cost = score + kEmptyNodeWeight * (1.0 - occupancy) +
                            (single ? kSharedNodeWeight * repeated / static_cast<double>(near.size()) : 0.0);
        if (cost < bestCost - 1e-12) {
            bestCost = cost;
            bestD = d;
            bestOrigin = origin;
        }
      }
    }
    l.spacing = bestD;
    l.origin = bestOrigin;
    for (double reach = kSearchedNodes * lo;; reach *= 4.0) {
        std::vector<double> part;
        for (const double x : local)
            if (x <= reach) part.push_back(x);
        Lattice step = l;
        step.index.assign(part.size(), 0);
        Refine(part, step);
        l.origin = step.origin;
        l.spacing = step.spacing;
        if (reach >= spread) break;
    }
    l.index.assign(v.size(), 0);
    Refine(local, l);
    Minimax(local, l);
    l.origin += sorted.front();
    return l;
}

std::string List(const std::vector<int32_t>& numbers) {
    std::string text;
    const size_t shown = std::min<size_t>(numbers.size(), 10);
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0) text += i + 1 == numbers.size() ? " and " : ", ";
        text += std::to_string(numbers[i]);
    }
    if (numbers.size() > shown) text += " and " + std::to_string(numbers.size() - shown) + " more";
    return text;
}

std::string Percent(double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f %%", 100.0 * fraction);
    return text;
}

// Whether the layout may be read on a grid of its own coordinates: small enough for 32-bit
// floats to hold millimetres, and a borehole layout in one vertical plane of constant Y
// (boreholes are located in X and Z alone: a layout spread in Y needs the fit).
bool FloatSafe(const std::vector<TSurveyElectrode>& e, bool borehole) {
    for (const TSurveyElectrode& p : e) {
        if (std::fabs(p.X) >= kFloatSafe || std::fabs(p.Y) >= kFloatSafe ||
            std::fabs(p.Z) >= kFloatSafe)
            return false;
        if (borehole && std::fabs(p.Y - e.front().Y) > kPositionTolerance) return false;
    }
    return true;
}

// Places every electrode on its node of the given grid (X, and Y or the depth Z), when each
// stands on a node of its own within the lookup tolerance; fills `fit` with that grid.
bool OnGrid(const std::vector<TSurveyElectrode>& e, bool borehole, float originX, float spacingX,
            int32_t nodesX, float originYZ, float spacingYZ, int32_t nodesYZ, TLayoutFit& fit) {
    fit.column.assign(e.size(), 0);
    fit.row.assign(e.size(), 0);
    std::map<std::pair<int32_t, int32_t>, int32_t> taken;
    double worst = 0.0;
    for (size_t i = 0; i < e.size(); ++i) {
        const double second = borehole ? e[i].Z : e[i].Y;
        int32_t col = 0, row = 0;
        if (nodesX > 1 && spacingX != 0.0f)
            col = static_cast<int32_t>(std::lround((e[i].X - originX) / spacingX));
        if (nodesYZ > 1 && spacingYZ != 0.0f)
            row = static_cast<int32_t>(std::lround((second - originYZ) / spacingYZ));
        if (col < 0 || col >= nodesX || row < 0 || row >= nodesYZ) return false;
        const double dx = std::fabs(e[i].X - TLayoutFitter::Node(originX, spacingX, col));
        const double dy = std::fabs(second - TLayoutFitter::Node(originYZ, spacingYZ, row));
        if (dx > kPositionTolerance || dy > kPositionTolerance) return false;
        if (!taken.emplace(std::make_pair(col, row), e[i].Number).second) return false;
        fit.column[i] = col;
        fit.row[i] = row;
        if (std::max(dx, dy) > worst) {
            worst = std::max(dx, dy);
            fit.worst = e[i].Number;
        }
    }
    fit.originX = originX;
    fit.spacingX = spacingX;
    fit.nodesX = nodesX;
    fit.originYZ = originYZ;
    fit.spacingYZ = spacingYZ;
    fit.nodesYZ = nodesYZ;
    fit.maxDeviation = worst;
    const double step = std::max(std::fabs(static_cast<double>(fit.spacingX)),
                                 std::fabs(static_cast<double>(fit.spacingYZ)));
    fit.maxRelativeDeviation = step > 0.0 ? worst / step : 0.0;
    fit.ok = true;
    return true;
}

// The grid the window derives from the electrodes, when every electrode stands on a node of it
// within the lookup tolerance and its coordinates are small enough for 32-bit floats.
bool OnDerivedGrid(const std::vector<TSurveyElectrode>& e, bool borehole, TLayoutFit& fit) {
    if (!FloatSafe(e, borehole)) return false;
    auto cable = std::make_unique<TCable>();
    for (Electrode& slot : cable->Electrodes) slot = Electrode{0.0f, 0.0f, 0.0f, 0};
    cable->Init();
    for (const TSurveyElectrode& p : e)
        cable->Electrodes[p.Number] = Electrode{static_cast<float>(p.X), static_cast<float>(p.Y),
                                                static_cast<float>(p.Z), p.Number};
    cable->NbElectrodes = static_cast<int32_t>(e.size());
    cable->FindNbNodesX();
    if (borehole)
        cable->FindNbNodesZ();
    else
        cable->FindNbNodesY();
    if (!OnGrid(e, borehole, cable->OriginX, cable->SpacingX, cable->NbNodesX, cable->OriginYZ,
                cable->SpacingYZ, cable->NbNodesYZ, fit))
        return false;
    fit.regular = true;
    return true;
}

// The unit direction of the best-fit line through the points (major axis of their spread).
void MajorAxis(const std::vector<double>& x, const std::vector<double>& y, double& ux,
               double& uy) {
    const auto n = static_cast<double>(x.size());
    double mx = 0, my = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        mx += x[i] / n;
        my += y[i] / n;
    }
    double sxx = 0, syy = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
        sxy += (x[i] - mx) * (y[i] - my);
    }
    const double angle = 0.5 * std::atan2(2.0 * sxy, sxx - syy);
    ux = std::cos(angle);
    uy = std::sin(angle);
}

// The orientation of a grid, modulo a quarter turn, from the directions to each point's
// nearest neighbour (averaged on four times their angle).
double GridAngle(const std::vector<double>& x, const std::vector<double>& y) {
    double c = 0.0, s = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        double best = 1e300;
        size_t nearest = i;
        for (size_t j = 0; j < x.size(); ++j) {
            if (j == i) continue;
            const double d = (x[j] - x[i]) * (x[j] - x[i]) + (y[j] - y[i]) * (y[j] - y[i]);
            if (d < best && d > 0.0) {
                best = d;
                nearest = j;
            }
        }
        if (nearest == i) continue;
        const double a = std::atan2(y[nearest] - y[i], x[nearest] - x[i]);
        c += std::cos(4.0 * a);
        s += std::sin(4.0 * a);
    }
    return std::atan2(s, c) / 4.0;
}

// Turns the axis so that the projection grows with the electrode numbers.
void AlongNumbers(const std::vector<TSurveyElectrode>& e, const std::vector<double>& x,
                  const std::vector<double>& y, double& ux, double& uy) {
    double mean = 0.0, meanN = 0.0;
    const auto n = static_cast<double>(e.size());
    std::vector<double> s(e.size());
    for (size_t i = 0; i < e.size(); ++i) {
        s[i] = x[i] * ux + y[i] * uy;
        mean += s[i] / n;
        meanN += e[i].Number / n;
    }
    double covariance = 0.0;
    for (size_t i = 0; i < e.size(); ++i) covariance += (s[i] - mean) * (e[i].Number - meanN);
    if (covariance < 0.0 || (covariance == 0.0 && (ux < 0.0 || (ux == 0.0 && uy < 0.0)))) {
        ux = -ux;
        uy = -uy;
    }
}

// What a fitted grid rests on, to weigh it against a grid the electrodes stand on exactly: per
// fitted axis, for each node index the electrodes take, their largest distance from it along
// that axis in spacings; the largest distance in the layout's unit; whether the axes were
// turned to fit a grid, and whether they lie along X and Y (or the depth).
struct TFitEvidence {
    bool placed = false;  // every electrode on a node of its own (refused for the tolerance or not)
    bool turned = false;
    bool aligned = false;
    double ux = 1.0, uy = 0.0;  // the first axis
    std::map<int64_t, double> offsets[2];
    double absolute = 0.0;
};

TLayoutFit FitGrid(const std::vector<TSurveyElectrode>& e, bool borehole, double tolerance,
                   TFitEvidence* evidence = nullptr);

// The chance that electrodes laid out on the nodes of the finer grid `exact` lie, by accident,
// as near to the nodes of a coarser lattice as they lie to the fitted one. Along a fitted axis of
// spacing D, a position on a lattice of spacing d comes within r D of a node with a chance of
// about max(2 r, d / D); the positions are taken one node index at a time, and the two that fix
// the lattice's origin and spacing (the nearest) count for nothing, as does a third for a
// turned grid's angle.
double Coincidence(const TFitEvidence& ev, const TLayoutFit& fitted, const TLayoutFit& exact) {
    const bool alongX = std::fabs(ev.ux) >= std::fabs(ev.uy);
    const double fine[2] = {alongX ? exact.spacingX : exact.spacingYZ,
                            alongX ? exact.spacingYZ : exact.spacingX};
    const double coarse[2] = {fitted.spacingX, fitted.spacingYZ};
    std::vector<double> all;
    for (int axis = 0; axis < 2; ++axis) {
        if (ev.offsets[axis].size() < 2 || !(coarse[axis] > 0.0)) continue;
        std::vector<double> p;
        for (const auto& [index, r] : ev.offsets[axis])
            p.push_back(std::min(1.0, std::max(2.0 * r, std::fabs(fine[axis]) / coarse[axis])));
        std::sort(p.begin(), p.end());
        all.insert(all.end(), p.begin() + 2, p.end());
    }
    std::sort(all.begin(), all.end());
    double chance = 1.0;
    for (size_t i = ev.turned ? 1 : 0; i < all.size(); ++i) chance *= all[i];
    return chance;
}

// Whether the electrode numbers run along the nodes of a fitted grid as a cable laid out on it
// is numbered: along the rows one row after the other, or down the columns one column after the
// other (a line, a borehole after another).
bool NumberedInOrder(const std::vector<TSurveyElectrode>& e, const TLayoutFit& fit) {
    std::vector<size_t> order(e.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t l, size_t r) { return e[l].Number < e[r].Number; });
    const auto runs = [&](bool byRows) {
        for (size_t k = 1; k < order.size(); ++k) {
            const size_t p = order[k - 1], q = order[k];
            const auto key = [&](size_t i) {
                return byRows ? std::make_pair(fit.row[i], fit.column[i])
                              : std::make_pair(fit.column[i], fit.row[i]);
            };
            if (!(key(p) < key(q))) return false;
        }
        return true;
    };
    return runs(true) || runs(false);
}

}  // namespace

float TLayoutFitter::Node(float origin, float spacing, int32_t index) {
    return static_cast<float>(static_cast<double>(origin) +
                              static_cast<double>(index) * static_cast<double>(spacing));
}

TLayoutFit TLayoutFitter::Fit(const std::vector<TSurveyElectrode>& e, bool borehole,
                              double tolerance) {
    if (e.empty()) {
        TLayoutFit none;
        none.problem = "no electrode";
        return none;
    }
    // A layout standing exactly on the grid its electrodes suggest (the grid the window derives)
    // keeps that grid and its nodes: a layout drawn in the window, saved and read back comes
    // back as it was drawn, however sparse. One exception: a perturbed line may sit exactly on
    // a fine lattice with most of its nodes empty (0.1, 0.9, 2.1, 2.9 ... on one of 0.4; 3.05
    // and 6.95 among whole metres on one of 0.05), and then the coarser grid is the one it was
    // laid out on. The coarser reading wins only when it is laid out as a cable is (an electrode
    // on every node of the fitted grid, numbered in order along its rows or columns, along the
    // same axes unless it holds the electrodes exactly too, as a line at a bearing does) and is
    // no accident: the electrodes of a sparse layout drawn on nodes (0, 2, 5, 7, 10) may well
    // lie within a fifth of a spacing of a coarser lattice (0, 2.5, 5, 7.5, 10), but twenty-four
    // of them within a tenth of one cannot be chance (Coincidence below kCoincidence). The
    // coarser grid then stands or is refused by the tolerance as any fitted grid. A dense grid
    // (at least half of its nodes taken) always stays.
    TLayoutFit derived;
    if (!OnDerivedGrid(e, borehole, derived)) return FitGrid(e, borehole, tolerance);
    const double nodes = static_cast<double>(derived.nodesX) * derived.nodesYZ;
    if (static_cast<double>(e.size()) >= 0.5 * nodes) return derived;
    TFitEvidence evidence;
    TLayoutFit fitted = FitGrid(e, borehole, tolerance, &evidence);
    const bool complete = static_cast<int64_t>(e.size()) ==
                          static_cast<int64_t>(fitted.nodesX) * fitted.nodesYZ;
    const bool exactToo = evidence.absolute <= kPositionTolerance;
    if (!evidence.placed || !complete || !NumberedInOrder(e, fitted) ||
        !(evidence.aligned || exactToo) || Coincidence(evidence, fitted, derived) >= kCoincidence)
        return derived;
    if (fitted.ok && fitted.nodesX == derived.nodesX && fitted.nodesYZ == derived.nodesYZ &&
        fitted.column == derived.column && fitted.row == derived.row)
        return derived;
    return fitted;
}

namespace {

TLayoutFit FitGrid(const std::vector<TSurveyElectrode>& e, bool borehole, double tolerance,
                   TFitEvidence* evidence) {
    TLayoutFit fit;

    // Horizontal coordinates relative to the first electrode, so that UTM coordinates keep
    // their centimetres through the arithmetic.
    const size_t n = e.size();
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = e[i].X - e.front().X;
        y[i] = e[i].Y - e.front().Y;
    }
    double ux = 1.0, uy = 0.0;
    Lattice a, b;
    std::vector<double> s(n), t(n);
    const auto project = [&] {
        for (size_t i = 0; i < n; ++i) {
            s[i] = x[i] * ux + y[i] * uy;
            t[i] = -x[i] * uy + y[i] * ux;
        }
    };
    if (borehole) {
        // Collars along their best-fit line, electrodes by depth.
        if (Spread(x) > 0.0 || Spread(y) > 0.0) MajorAxis(x, y, ux, uy);
        AlongNumbers(e, x, y, ux, uy);
        project();
        std::vector<double> z(n);
        for (size_t i = 0; i < n; ++i) z[i] = e[i].Z;
        b = FitAxis(z, false);
        a = FitAxis(s, false);
        // Collars within the tolerance of one another make one borehole.
        const double depthStep = b.spacing > 0.0 ? b.spacing : 1.0;
        if (Spread(s) <= 2.0 * tolerance * depthStep) a = OneNode(s);
    } else {
        MajorAxis(x, y, ux, uy);
        AlongNumbers(e, x, y, ux, uy);
        project();
        a = FitAxis(s, true);
        const double step = a.spacing > 0.0 ? a.spacing : 1.0;
        if (Spread(t) <= 2.0 * tolerance * step) {
            b = OneNode(t);  // one row: a line
        } else {
            // A grid: its axes from the nearest neighbours, X the one nearer to +X.
            const double angle = GridAngle(x, y);
            if (evidence != nullptr) evidence->turned = true;
            ux = std::cos(angle);
            uy = std::sin(angle);
            if (std::fabs(ux) < std::fabs(uy)) {
                const double turned = ux;
                ux = uy;
                uy = -turned;
            }
            if (ux < 0.0) {
                ux = -ux;
                uy = -uy;
            }
            project();
            a = FitAxis(s, false);
            b = FitAxis(t, false);
        }
    }

    if (evidence != nullptr) {
        evidence->aligned = std::fabs(ux * uy) < 1e-9;
        evidence->ux = ux;
        evidence->uy = uy;
    }

    // Indices from 0; node coordinates in the fitted frame.
    const int64_t minA = *std::min_element(a.index.begin(), a.index.end());
    const int64_t minB = *std::min_element(b.index.begin(), b.index.end());
    const int64_t maxA = *std::max_element(a.index.begin(), a.index.end());
    const int64_t maxB = *std::max_element(b.index.begin(), b.index.end());
    if (maxA - minA + 1 > kMaxNodesPerAxis || maxB - minB + 1 > kMaxNodesPerAxis) {
        fit.problem = "the layout spans more than " + std::to_string(kMaxNodesPerAxis) +
                      " nodes of its fitted grid along an axis";
        return fit;
    }
    fit.originX = 0.0f;
    fit.spacingX = static_cast<float>(a.spacing);
    fit.nodesX = static_cast<int32_t>(maxA - minA + 1);
    fit.spacingYZ = static_cast<float>(b.spacing);
    fit.nodesYZ = static_cast<int32_t>(maxB - minB + 1);
    fit.originYZ =
        borehole ? static_cast<float>(b.origin + static_cast<double>(minB) * b.spacing) : 0.0f;
    fit.column.resize(n);
    fit.row.resize(n);
    std::map<std::pair<int32_t, int32_t>, int32_t> taken;
    std::vector<int32_t> over;
    double worstRelative = -1.0;
    for (size_t i = 0; i < n; ++i) {
        fit.column[i] = static_cast<int32_t>(a.index[i] - minA);
        fit.row[i] = static_cast<int32_t>(b.index[i] - minB);
        const auto [it, fresh] =
            taken.emplace(std::make_pair(fit.column[i], fit.row[i]), e[i].Number);
        if (!fresh) {
            fit.concerned = {it->second, e[i].Number};
            fit.problem = "electrodes " + std::to_string(it->second) + " and " +
                          std::to_string(e[i].Number) +
                          " are both nearest to one node of the fitted grid (column " +
                          std::to_string(fit.column[i] + 1) + ", row " +
                          std::to_string(fit.row[i] + 1) + ")";
            return fit;
        }
        // Deviation along each axis, in that axis's spacing (the other's for a single node).
        const double along = s[i] - (a.origin + static_cast<double>(a.index[i]) * a.spacing);
        const double second = borehole ? e[i].Z : t[i];
        const double across = second - (b.origin + static_cast<double>(b.index[i]) * b.spacing);
        const double stepA = a.spacing > 0.0 ? a.spacing : b.spacing;
        const double stepB = b.spacing > 0.0 ? b.spacing : a.spacing;
        double relative = 0.0;
        if (stepA > 0.0) relative = std::max(relative, std::fabs(along) / stepA);
        if (stepB > 0.0) relative = std::max(relative, std::fabs(across) / stepB);
        if (evidence != nullptr) {
            evidence->absolute = std::max(evidence->absolute, std::hypot(along, across));
            if (a.spacing > 0.0) {
                double& r = evidence->offsets[0][a.index[i]];
                r = std::max(r, std::fabs(along) / a.spacing);
            }
            if (b.spacing > 0.0) {
                double& r = evidence->offsets[1][b.index[i]];
                r = std::max(r, std::fabs(across) / b.spacing);
            }
        }
        if (relative > tolerance + 1e-12) over.push_back(e[i].Number);
        if (relative > worstRelative) {
            worstRelative = relative;
            fit.worst = e[i].Number;
            fit.maxRelativeDeviation = relative;
        }
        fit.maxDeviation = std::max(fit.maxDeviation, std::hypot(along, across));
    }
    if (evidence != nullptr) evidence->placed = true;
    if (!over.empty()) {
        fit.concerned = over;
        fit.problem = (over.size() == 1 ? "electrode " : "electrodes ") + List(over) +
                      (over.size() == 1 ? " stands " : " stand ") + "farther from " +
                      (over.size() == 1 ? "its node" : "their nodes") + " than the tolerance of " +
                      Percent(tolerance) + " of the spacing (electrode " +
                      std::to_string(fit.worst) + ": " + Percent(fit.maxRelativeDeviation) + ")";
        return fit;
    }
    fit.ok = true;
    return fit;
}

}  // namespace
