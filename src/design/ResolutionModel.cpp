/*
 * Measures how well a list of quadripoles resolves the cells of a design mesh. BuildSensitivities
 * lays out the mesh, numbers the electrode pairs, fills V_ with half-space potentials and fills P_
 * with each cell's pole-pole sensitivity for each pair. Build then sums J'J over every quadripole
 * on four electrodes, damps it by lambda_ and keeps the resolution diagonal of that comprehensive
 * set in rc_. Row and Figure rely on Build having run; Figure builds J'J of a given list the same
 * way and returns its mean per-cell resolution relative to rc_.
 */
#include "design/ResolutionModel.h"

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <numbers>

#include "design/Parallel.h"

namespace {

// A three-point Gauss-Legendre rule on [-1, 1], with nodes at plus and minus the root of 3/5; it
// is exact for polynomials up to degree 5.
constexpr double kGaussNode[3] = {-0.7745966692414834, 0.0, 0.7745966692414834};
constexpr double kGaussWeight[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
constexpr double kFourPi = 4.0 * std::numbers::pi;

// Each partial product is itself a binomial coefficient, so the division is exact: Binomial(5, 2)
// goes 1 * 4 / 1 = 4, then 4 * 5 / 2 = 10. n < k gives 0, which the candidate rank relies on.
int64_t Binomial(int64_t n, int64_t k) {
    if (n < k) return 0;
    int64_t r = 1;
    for (int64_t i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

// Distance from a point to a box (per axis half sizes), 0 inside.
double BoxDistance(double du, double dv, double dd, double hu, double hv, double hd) {
    const double x = std::max(0.0, std::abs(du) - hu), y = std::max(0.0, std::abs(dv) - hv),
                 z = std::max(0.0, std::abs(dd) - hd);
    return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

int32_t TResolutionModel::PairColumn(int32_t i, int32_t j) const {
    // pairColumn_ is an n by n table filled in BuildSensitivities; it is symmetric and holds -1 on
    // the diagonal.
    return pairColumn_[static_cast<size_t>(i) * geometry_.electrodes.size() + j];
}

int32_t TResolutionModel::IndexOf(int32_t number) const {
    for (size_t i = 0; i < geometry_.electrodes.size(); ++i)
        if (geometry_.electrodes[i].number == number) return static_cast<int32_t>(i);
    return -1;
}

size_t TResolutionModel::CandidateIndex(int32_t i, int32_t j, int32_t p, int32_t q) const {
    int32_t s[4] = {i, j, p, q};
    // The sorted set's rank in the combinatorial number system follows the l, k, j, i loop order
    // of Build: {0, 1, 2, 3} has rank 0 and {0, 1, 2, 4} has rank C(4, 4) = 1. Each set holds
    // three candidates, one per pairing.
    std::sort(s, s + 4);
    const int64_t rank = Binomial(s[0], 1) + Binomial(s[1], 2) + Binomial(s[2], 3) +
                         Binomial(s[3], 4);
    // The partner of the lowest electrode tells the pairing.
    const int32_t partner = (s[0] == i || s[0] == j) ? (s[0] == i ? j : i) : (s[0] == p ? q : p);
    // which is 0, 1 or 2 when the lowest electrode is paired with the second, third or fourth
    // lowest, as in Build's pairs table. Swapping current and potential dipoles keeps the index.
    const int32_t which = partner == s[1] ? 0 : partner == s[2] ? 1 : 2;
    return static_cast<size_t>(3 * rank + which);
}

TDesignCandidate TResolutionModel::MakeCandidate(int32_t a, int32_t b, int32_t m,
                                                 int32_t n) const {
    TDesignCandidate c;
    c.a = static_cast<uint16_t>(a), c.b = static_cast<uint16_t>(b);
    c.m = static_cast<uint16_t>(m), c.n = static_cast<uint16_t>(n);
    c.am = PairColumn(a, m), c.an = PairColumn(a, n), c.bm = PairColumn(b, m),
    c.bn = PairColumn(b, n);
    // v is the potential read between m and n for unit current from a to b, taken from the
    // half-space potentials in V_; k is its reciprocal.
    const double v = V_(a, m) - V_(a, n) - V_(b, m) + V_(b, n);
    // A transfer this small against the potentials' own scale is an equipotential reading: no
    // finite factor, no usable sensitivity.
    const double scale = std::abs(V_(a, m)) + std::abs(V_(a, n)) + std::abs(V_(b, m)) +
                         std::abs(V_(b, n));
    // The negated test also catches NaN. Such a candidate returns with an infinite k and with coef
    // left as constructed.
    if (!(std::abs(v) > 1e-9 * scale)) {
        c.k = std::numeric_limits<double>::infinity();
        return c;
    }
    c.k = 1.0 / v;
    c.coef = 1.0 / (v * DesignDataError(c.k));
    return c;
}

TStrikeQuadrature TStrikeQuadrature::For(double spacing, double reach) {
    // Points y_k = ymin e^(k h), a trapezoid in log y, plus the stretch below ymin: the
    // integrand is smooth in log y, so the error falls off like e^(-pi^2 / h).
    TStrikeQuadrature q;
    // Example: spacing 1 and reach 1 give ymin 1e-4, ymax 100 and ceil(ln(1e6) / 0.5) = 28 steps,
    // so 30 points with y = 0. The point at 0 weighs ymin and covers [0, ymin]. Each other point
    // carries h * y, since dy = y d(log y), halved at both ends.
    const double ymin = 1e-4 * spacing, ymax = 100.0 * std::max(reach, spacing), h = 0.5;
    q.y = {0.0};
    q.weight = {ymin};
    const int32_t steps = static_cast<int32_t>(std::ceil(std::log(ymax / ymin) / h));
    for (int32_t k = 0; k <= steps; ++k) {
        q.y.push_back(ymin * std::exp(k * h));
        q.weight.push_back(h * q.y.back() * (k == 0 || k == steps ? 0.5 : 1.0));
    }
    return q;
}

void CellIntegrals(const std::vector<TDesignElectrode>& el, const TDesignCell& c, bool threeD,
                   const TStrikeQuadrature& strike, Eigen::MatrixXd& G, Eigen::MatrixXd& M) {
    const int32_t n = static_cast<int32_t>(el.size());
    const std::vector<double> flatY{0.0}, flatW{1.0};
    const std::vector<double>& ys = threeD ? flatY : strike.y;
    const std::vector<double>& yw = threeD ? flatW : strike.weight;
    const size_t ny = ys.size();
    const double hu = c.du / 2, hv = c.dv / 2, hd = c.ddepth / 2;
    // Cells next to an electrode, where the field is singular, are integrated on sub-cells.
    bool near = false;
    // An electrode counts as near when its distance to the cell's box is at most half the cell's
    // largest size.
    for (const TDesignElectrode& e : el)
        if (BoxDistance(e.u - c.u, threeD ? e.v - c.v : 0.0, e.depth - c.depth, hu, hv, hd) <=
            0.5 * std::max({c.du, c.dv, c.ddepth}))
            near = true;
    // Near cells are split 4 by 4 in a section or 3 by 3 by 3 in 3-D, each sub-cell with 9 or 27
    // Gauss points: 144 or 729 points instead of 9 or 27.
    const int32_t sub = near ? (threeD ? 3 : 4) : 1;
    const int32_t subV = threeD ? sub : 1;
    const int32_t gaussV = threeD ? 3 : 1;
    std::vector<std::array<double, 4>> points;  // u, v, depth, weight
    const double su = c.du / sub, sv = threeD ? c.dv / sub : 0.0, sd = c.ddepth / sub;
    for (int32_t iu = 0; iu < sub; ++iu)
        for (int32_t iv = 0; iv < subV; ++iv)
            for (int32_t id = 0; id < sub; ++id) {
                const double cu = c.u - hu + (iu + 0.5) * su,
                             cv = threeD ? c.v - hv + (iv + 0.5) * sv : 0.0,
                             cd = c.depth - hd + (id + 0.5) * sd;
                for (int32_t gu = 0; gu < 3; ++gu)
                    for (int32_t gv = 0; gv < gaussV; ++gv)
                        for (int32_t gd = 0; gd < 3; ++gd) {
                            double w = kGaussWeight[gu] * kGaussWeight[gd] * su * sd / 4;
                            double v = 0.0;
                            if (threeD) {
                                w *= kGaussWeight[gv] * sv / 2;
                                v = cv + kGaussNode[gv] * sv / 2;
                            }
                            points.push_back({cu + kGaussNode[gu] * su / 2, v,
                                              cd + kGaussNode[gd] * sd / 2, w});
                        }
            }
    G.resize(n, static_cast<Eigen::Index>(points.size() * ny * 3));
    Eigen::Index col = 0;
    for (const auto& p : points)
        for (size_t k = 0; k < ny; ++k) {
            // A section's integrand is even along the strike: both halves at once.
            const double s = std::sqrt(p[3] * yw[k] * (threeD ? 1.0 : 2.0)) / kFourPi;
            const double y = ys[k];
            for (int32_t i = 0; i < n; ++i) {
                const TDesignElectrode& e = el[i];
                const double du = p[0] - e.u, dv = threeD ? p[1] - e.v : y, dd = p[2] - e.depth,
                             di = p[2] + e.depth;
                const double r2 = du * du + dv * dv + dd * dd, q2 = du * du + dv * dv + di * di;
                const double r3 = 1.0 / (r2 * std::sqrt(r2)), q3 = 1.0 / (q2 * std::sqrt(q2));
                // s times the gradient of 1/r + 1/q at the point, where q is the distance to the
                // electrode's image above the surface. So M(i, j) approximates the integral over
                // the cell of the dot product of electrode i's and electrode j's potential
                // gradients.
                G(i, col) = -s * (du * r3 + du * q3);
                G(i, col + 1) = -s * (dv * r3 + dv * q3);
                G(i, col + 2) = -s * (dd * r3 + di * q3);
            }
            col += 3;
        }
    M.noalias() = G * G.transpose();
}

void TResolutionModel::Sensitivities(int32_t threads) {
    const auto& el = geometry_.electrodes;
    const auto& cells = geometry_.mesh.cells;
    const int32_t n = static_cast<int32_t>(el.size());
    // P_ has one row per cell and one column per unordered pair, n(n - 1)/2 of them;
    // same-electrode terms are not kept.
    P_.setZero(static_cast<Eigen::Index>(cells.size()), n * (n - 1) / 2);
    double reach = geometry_.spacing;
    // reach is the farthest cell edge from u = 0 or from the surface, and at least the spacing, so
    // the strike points run well past the mesh.
    for (const TDesignCell& c : cells)
        reach = std::max({reach, std::abs(c.u) + c.du, std::abs(c.depth) + c.ddepth});
    const TStrikeQuadrature strike = TStrikeQuadrature::For(geometry_.spacing, reach);
    // Each thread has its own G and M and writes only the rows of its own cells.
    design::ParallelFor(cells.size(), threads, 4, [&](size_t begin, size_t end, int32_t) {
        Eigen::MatrixXd G, M;
        for (size_t ci = begin; ci < end; ++ci) {
            CellIntegrals(el, cells[ci], geometry_.mesh.threeD, strike, G, M);
            for (int32_t i = 0; i < n; ++i)
                for (int32_t j = i + 1; j < n; ++j)
                    P_(static_cast<Eigen::Index>(ci), PairColumn(i, j)) = M(i, j);
        }
    });
}

bool TResolutionModel::BuildSensitivities(const TSurvey& survey, const TMeshOptions& meshOptions,
                                          int32_t threads, std::string& why) {
    if (survey.Electrodes.size() < 4) {
        why = "a design needs at least 4 electrodes; the layout has " +
              std::to_string(survey.Electrodes.size());
        return false;
    }
    // The limit matches the uint16_t electrode indices stored in a candidate.
    if (survey.Electrodes.size() > 65535) {
        why = "too many electrodes";
        return false;
    }
    geometry_ = BuildDesignGeometry(survey, meshOptions, why);
    if (geometry_.mesh.cells.empty()) return false;
    const auto& el = geometry_.electrodes;
    const int32_t n = static_cast<int32_t>(el.size());

    pairColumn_.assign(static_cast<size_t>(n) * n, -1);
    int32_t column = 0;
    // Pairs are numbered row by row over i < j: with 4 electrodes, (0,1) to (2,3) get 0 to 5, and
    // (1,2) gets 3.
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j) {
            pairColumn_[static_cast<size_t>(i) * n + j] = column;
            pairColumn_[static_cast<size_t>(j) * n + i] = column;
            ++column;
        }
    V_.setZero(n, n);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            if (i == j) continue;
            const double du = el[i].u - el[j].u, dv = el[i].v - el[j].v;
            const double dd = el[i].depth - el[j].depth, di = el[i].depth + el[j].depth;
            // The potential at electrode i from unit current at j on a half-space: the source plus
            // its image mirrored above the surface. V_ is symmetric with a zero diagonal.
            V_(i, j) = (1.0 / std::sqrt(du * du + dv * dv + dd * dd) +
                        1.0 / std::sqrt(du * du + dv * dv + di * di)) /
                       kFourPi;
        }
    Sensitivities(design::ThreadCount(threads));
    return true;
}

bool TResolutionModel::Build(const TSurvey& survey, const TMeshOptions& meshOptions,
                             int32_t requestedThreads, const TDesignProgress& progress,
                             double progressSpan, std::string& why) {
    // progress sees fractions of progressSpan. A false return from it stops the build with why set
    // to stopped.
    const auto report = [&](double f) { return !progress || progress(f * progressSpan); };
    const int32_t threads = design::ThreadCount(requestedThreads);
    if (!BuildSensitivities(survey, meshOptions, threads, why)) return false;
    const auto& el = geometry_.electrodes;
    const int32_t n = static_cast<int32_t>(el.size());
    if (!report(0.4)) return why = "stopped", false;

    // The comprehensive set in the order of CandidateIndex. The current dipole is the longer
    // one (the shorter reads the potential, as multichannel surveys chain short dipoles).
    const auto distance = [&](int32_t i, int32_t j) {
        const double du = el[i].u - el[j].u, dv = el[i].v - el[j].v,
                     dd = el[i].depth - el[j].depth;
        return du * du + dv * dv + dd * dd;
    };
    candidates_.clear();
    // There are 3 C(n, 4) candidates: 630 for 10 electrodes, 11763675 for 100.
    candidates_.reserve(static_cast<size_t>(3 * Binomial(n, 4)));
    for (int32_t l = 3; l < n; ++l)
        for (int32_t k = 2; k < l; ++k)
            for (int32_t j = 1; j < k; ++j)
                for (int32_t i = 0; i < j; ++i) {
                    const int32_t pairs[3][4] = {{i, j, k, l}, {i, k, j, l}, {i, l, j, k}};
                    for (const auto& p : pairs) {
                        // The lengths are squared. The tolerance keeps the first pair as the
                        // current dipole when both dipoles are equally long.
                        if (distance(p[2], p[3]) > distance(p[0], p[1]) * (1.0 + 1e-9))
                            candidates_.push_back(MakeCandidate(p[2], p[3], p[0], p[1]));
                        else
                            candidates_.push_back(MakeCandidate(p[0], p[1], p[2], p[3]));
                    }
                }

    // J'J of the comprehensive set through the pole-pole columns: J'J = P C P', C summing the
    // products of each row's four column coefficients.
    const Eigen::Index pairs = P_.cols();
    // One C per thread. ParallelFor may run fewer blocks than there are threads, and the unused
    // matrices stay empty, which the sum below skips.
    std::vector<Eigen::MatrixXd> partial(static_cast<size_t>(threads));
    design::ParallelFor(candidates_.size(), threads, 1024, [&](size_t begin, size_t end,
                                                                 int32_t t) {
        Eigen::MatrixXd& C = partial[static_cast<size_t>(t)];
        C.setZero(pairs, pairs);
        // Candidate q's row is coef (P_am - P_an - P_bm + P_bn)'. Its outer product therefore adds
        // coef squared times the sign products at those four columns of C; a candidate with coef 0
        // adds nothing.
        for (size_t q = begin; q < end; ++q) {
            const TDesignCandidate& c = candidates_[q];
            if (c.coef == 0.0) continue;
            const int32_t col[4] = {c.am, c.an, c.bm, c.bn};
            const double w = c.coef * c.coef;
            constexpr double sign[4] = {1.0, -1.0, -1.0, 1.0};
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < 4; ++y) C(col[x], col[y]) += w * sign[x] * sign[y];
        }
    });
    Eigen::MatrixXd C = Eigen::MatrixXd::Zero(pairs, pairs);
    for (const Eigen::MatrixXd& part : partial)
        if (part.size() > 0) C += part;
    partial.clear();
    if (!report(0.6)) return why = "stopped", false;
    // A, cells by cells, is P_ C P_'. Symmetrising removes rounding asymmetry before the Cholesky
    // factorisation.
    const Eigen::MatrixXd CP = C * P_.transpose();
    C.resize(0, 0);
    Eigen::MatrixXd A = P_ * CP;
    A = 0.5 * (A + A.transpose()).eval();
    if (!report(0.85)) return why = "stopped", false;

    std::vector<double> diagonal(static_cast<size_t>(A.rows()));
    for (Eigen::Index j = 0; j < A.rows(); ++j) diagonal[static_cast<size_t>(j)] = A(j, j);
    std::sort(diagonal.begin(), diagonal.end());
    const size_t half = diagonal.size() / 2;
    const double median = diagonal.size() % 2 == 1
                              ? diagonal[half]
                              : 0.5 * (diagonal[half - 1] + diagonal[half]);
    // Damping is 1 % of the median diagonal; a zero or NaN median means the cells see no
    // sensitivity at all.
    lambda_ = 0.01 * median;
    if (!(lambda_ > 0.0)) {
        why = "the layout's electrodes see none of the cells";
        return false;
    }
    A.diagonal().array() += lambda_;
    const Eigen::MatrixXd inverse = A.llt().solve(Eigen::MatrixXd::Identity(A.rows(), A.cols()));
    // With R = (A + lambda I)^(-1) A = I - lambda (A + lambda I)^(-1), rc_ holds the diagonal of R
    // for the comprehensive set.
    rc_ = (1.0 - lambda_ * inverse.diagonal().array()).matrix();
    return report(1.0) || (why = "stopped", false);
}

std::optional<Eigen::VectorXd> TResolutionModel::Row(const Quadripole& q) const {
    // Indices come from electrode numbers. An unknown or repeated electrode, or a coef of 0, gives
    // no row, and the dipoles are taken as given rather than swapped as in Build.
    const int32_t a = IndexOf(q.A), b = IndexOf(q.B), m = IndexOf(q.M), n = IndexOf(q.N);
    if (a < 0 || b < 0 || m < 0 || n < 0) return std::nullopt;
    if (a == b || a == m || a == n || b == m || b == n || m == n) return std::nullopt;
    const TDesignCandidate c = MakeCandidate(a, b, m, n);
    if (c.coef == 0.0) return std::nullopt;
    return (c.coef * (P_.col(c.am) - P_.col(c.an) - P_.col(c.bm) + P_.col(c.bn))).eval();
}

double TResolutionModel::Figure(std::span<const Quadripole> list,
                                std::vector<double>* perCell) const {
    const Eigen::Index cells = P_.rows();
    Eigen::MatrixXd A = Eigen::MatrixXd::Zero(cells, cells);
    // Rows in blocks, so that J'J is a few matrix products.
    const Eigen::Index block = 256;
    Eigen::MatrixXd J(cells, block);
    Eigen::Index filled = 0;
    const auto flush = [&] {
        if (filled == 0) return;
        A.selfadjointView<Eigen::Lower>().rankUpdate(J.leftCols(filled));
        filled = 0;
    };
    for (const Quadripole& q : list) {
        const std::optional<Eigen::VectorXd> row = Row(q);
        if (!row) continue;
        J.col(filled++) = *row;
        if (filled == block) flush();
    }
    flush();
    A = A.selfadjointView<Eigen::Lower>();
    A.diagonal().array() += lambda_;
    const Eigen::MatrixXd inverse = A.llt().solve(Eigen::MatrixXd::Identity(cells, cells));
    double sum = 0.0;
    if (perCell != nullptr) perCell->assign(static_cast<size_t>(cells), 0.0);
    // Each ratio compares the cell's resolution with that of the comprehensive set. An empty list
    // leaves A = lambda I, so every ratio, and the figure, is 0. A quadripole listed twice adds
    // its row twice.
    for (Eigen::Index j = 0; j < cells; ++j) {
        const double ratio = (1.0 - lambda_ * inverse(j, j)) / rc_(j);
        sum += ratio;
        if (perCell != nullptr) (*perCell)[static_cast<size_t>(j)] = ratio;
    }
    return sum / static_cast<double>(cells);
}
