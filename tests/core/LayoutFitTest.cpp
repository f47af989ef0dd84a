// The node grid fitted to a measured layout: which grid a layout gets and which node each
// electrode takes, as one table (sparse layouts drawn on nodes, perturbed and periodic lines,
// UTM offsets, a grid at a bearing, boreholes, refusals); and a sweep of sparse layouts drawn on
// window grids, which must all come back on the grid they were drawn on.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "compute/LayoutFit.h"

namespace {

using Layout = std::vector<TSurveyElectrode>;

// Electrodes numbered from 1 at the given (x, y, z).
Layout Points(const std::vector<std::array<double, 3>>& xyz) {
    Layout l;
    for (const auto& p : xyz) l.push_back({static_cast<int32_t>(l.size()) + 1, p[0], p[1], p[2]});
    return l;
}

// n electrodes a apart along a bearing (degrees from north) from (x0, y0), electrode i moved
// along the line by offset(i) spacings.
Layout Line(int n, double a, double bearing, double x0, double y0,
            double (*offset)(int) = nullptr) {
    Layout l;
    const double t = bearing * std::numbers::pi / 180.0;
    for (int i = 0; i < n; ++i) {
        const double d = (i + (offset != nullptr ? offset(i) : 0.0)) * a;
        l.push_back({i + 1, x0 + d * std::sin(t), y0 + d * std::cos(t), 0.0});
    }
    return l;
}

double Alternating10(int i) {
    return i % 2 == 0 ? 0.1 : -0.1;
}
double Alternating40(int i) {
    return i % 2 == 0 ? 0.4 : -0.4;
}
// Irregular offsets up to a fifth of the spacing, no pattern.
double Irregular(int i) {
    static const double o[] = {0.2,  -0.2,  0.05, 0.13,  -0.17, 0.0,   0.08, -0.11,
                               0.19, -0.03, 0.11, -0.06, 0.15,  -0.19, 0.02, 0.07};
    return o[i % 16];
}
// Every electrode moved by 1 mm: within the lookup tolerance, so read as exact.
double Millimetre(int i) {
    return i % 3 == 0 ? 0.0008 : -0.0007;
}

// A UTM grid of nx by ny, d apart, turned by `degrees`, numbered along its rows.
Layout TurnedGrid(int nx, int ny, double d, double degrees, double x0, double y0) {
    Layout l;
    const double t = degrees * std::numbers::pi / 180.0;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            l.push_back({j * nx + i + 1, x0 + d * i * std::cos(t) - d * j * std::sin(t),
                         y0 + d * i * std::sin(t) + d * j * std::cos(t), 100.0});
    return l;
}

// Two boreholes `gap` apart along a bearing of 53 degrees, 8 electrodes each from 1 m down,
// depths off by up to `off` m.
Layout Boreholes(double x0, double y0, double gap, double off) {
    Layout l;
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < 8; ++k)
            l.push_back({b * 8 + k + 1, x0 + gap * b * 0.8, y0 + gap * b * 0.6,
                         1.0 + k + off * ((k % 3) - 1)});
    return l;
}

struct FitCase {
    const char* name;
    Layout layout;
    bool borehole;
    double tolerance;
    // Expected: accepted, kept as the window derives it, the grid, and each electrode's node
    // (column, row from 0; empty: not checked); or a part of the refusal.
    bool ok;
    bool regular;
    double spacingX;
    int32_t nodesX;
    double spacingYZ;
    int32_t nodesYZ;
    std::vector<int32_t> columns;
    std::vector<int32_t> rows;
    const char* problem = "";
};

std::vector<int32_t> Range(int32_t n) {
    std::vector<int32_t> r;
    for (int32_t i = 0; i < n; ++i) r.push_back(i);
    return r;
}

std::vector<FitCase> Cases() {
    const std::vector<int32_t> line24 = Range(24), row24(24, 0);
    std::vector<int32_t> holeColumns, holeRows;
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < 8; ++k) {
            holeColumns.push_back(b);
            holeRows.push_back(k);
        }
    std::vector<int32_t> gridColumns, gridRows;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 8; ++i) {
            gridColumns.push_back(i);
            gridRows.push_back(j);
        }
    // clang-format off
    return {
        // Sparse layouts drawn on nodes: each keeps the grid the window derives, however near
        // some coarser lattice they lie (0, 2, 5 is within 20 % of 0, 2.5, 5).
        {"sparse line 0 2 5", Points({{0, 0, 0}, {2, 0, 0}, {5, 0, 0}}), false, 0.3,
         true, true, 1.0, 6, 1.0, 1, {0, 2, 5}, {0, 0, 0}},
        {"sparse line 0 2 5 7 10", Points({{0, 0, 0}, {2, 0, 0}, {5, 0, 0}, {7, 0, 0}, {10, 0, 0}}),
         false, 0.3, true, true, 1.0, 11, 1.0, 1, {0, 2, 5, 7, 10}, {0, 0, 0, 0, 0}},
        {"sparse two rows", Points({{0, 1, 0}, {2, 1, 0}, {5, 3, 0}}), false, 0.3,
         true, true, 1.0, 6, 2.0, 2, {0, 2, 5}, {0, 0, 1}},
        {"sparse cells of an 8 by 4 grid", Points({{0, 0, 0}, {2, 1, 0}, {7, 3, 0}}), false, 0.3,
         true, true, 1.0, 8, 1.0, 4, {0, 2, 7}, {0, 1, 3}},
        {"sparse diagonal", Points({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}), false, 0.3,
         true, true, 1.0, 4, 1.0, 4, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"sparse at 2.5 m from -5", Points({{-5, 0, 0}, {0, 0, 0}, {2.5, 0, 0}, {12.5, 0, 0}}),
         false, 0.3, true, true, 2.5, 8, 1.0, 1, {0, 2, 3, 7}, {0, 0, 0, 0}},
        {"sparse boreholes", Points({{10, 0, 2}, {15, 0, 4}, {25, 0, 6}}), true, 0.3,
         true, true, 5.0, 4, 2.0, 3, {0, 1, 3}, {0, 1, 2}},
        {"line within a millimetre", Line(24, 1.0, 90.0, 0.0, 0.0, Millimetre), false, 0.3,
         true, false, 1.0, 24, 1.0, 1, line24, row24},
        // Perturbed lines sitting exactly on a finer lattice: the nominal grid, when the coarser
        // reading is a complete line numbered in order and too regular to be chance.
        {"alternating 10 % on a lattice of 0.4", Line(24, 1.0, 90.0, 0.0, 0.0, Alternating10),
         false, 0.3, true, false, 1.0, 24, 0.0, 1, line24, row24},
        {"alternating 40 % refused at 30 %", Line(24, 1.0, 90.0, 0.0, 0.0, Alternating40),
         false, 0.3, false, false, 0, 0, 0, 0, {}, {}, "than the tolerance of 30 %"},
        {"alternating 40 % taken at 45 %", Line(24, 1.0, 90.0, 0.0, 0.0, Alternating40),
         false, 0.45, true, false, 1.0, 24, 0.0, 1, line24, row24},
        {"two of twelve 5 cm off", Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3.05, 0, 0},
                                           {4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {6.95, 0, 0},
                                           {8, 0, 0}, {9, 0, 0}, {10, 0, 0}, {11, 0, 0}}),
         false, 0.3, true, false, 1.0, 12, 0.0, 1, Range(12), std::vector<int32_t>(12, 0)},
        // The limit of the rule: eight numbered in order at 0, 6, 10 ... 36 lie exactly on a 2 m
        // grid, and within a fifth of a spacing of a complete 5 m line, too near to be chance.
        {"eight in order within 20 % of a 5 m line",
         Points({{0, 0, 0}, {6, 0, 0}, {10, 0, 0}, {14, 0, 0}, {20, 0, 0}, {26, 0, 0},
                 {30, 0, 0}, {36, 0, 0}}),
         false, 0.3, true, false, 5.0, 8, 0.0, 1, Range(8), std::vector<int32_t>(8, 0)},
        {"irregular 20 %", Line(24, 2.0, 90.0, 3.0, 0.0, Irregular), false, 0.3,
         true, false, 2.0, 24, 0.0, 1, line24, row24},
        {"irregular 20 % refused at 15 %", Line(24, 2.0, 90.0, 3.0, 0.0, Irregular), false, 0.15,
         false, false, 0, 0, 0, 0, {}, {}, "electrodes 1, 2, 5, 9, 14, 17, 18 and 21 stand farther"},
        // UTM: the same grid at any offset and bearing, from the first electrode's centimetres.
        {"UTM line", Line(24, 0.75, 12.0, 500123.37, 4649776.95), false, 0.3,
         true, false, 0.75, 24, 0.0, 1, line24, row24},
        {"UTM line perturbed", Line(24, 5.0, 131.0, 612000.01, 5123456.78, Irregular), false, 0.3,
         true, false, 5.0, 24, 0.0, 1, line24, row24},
        {"UTM grid at 30 degrees", TurnedGrid(8, 4, 2.0, 30.0, 612345.61, 5123456.78), false, 0.3,
         true, false, 2.0, 8, 2.0, 4, gridColumns, gridRows},
        {"line at a bearing, exact", Line(24, 2.0, 37.0, 10.0, 20.0), false, 0.3,
         true, false, 2.0, 24, 0.0, 1, line24, row24},
        {"boreholes on nodes", Boreholes(0.0, 0.0, 5.0, 0.0), true, 0.3,
         true, false, 5.0, 2, 1.0, 8, holeColumns, holeRows},
        {"UTM boreholes, depths off", Boreholes(400000.10, 6000000.20, 4.0, 0.05), true, 0.3,
         true, false, 4.0, 2, 1.0, 8, holeColumns, holeRows},
        // Refusals.
        {"two electrodes nearest to one node",
         Points({{500000, 0, 0}, {500001.02, 0, 0}, {500001.97, 0, 0}, {500003.01, 0, 0},
                 {500003.1, 0, 0}, {500004, 0, 0}, {500004.98, 0, 0}, {500006.03, 0, 0},
                 {500007, 0, 0}, {500008.01, 0, 0}}),
         false, 0.3, false, false, 0, 0, 0, 0, {}, {}, "electrodes 4 and 5 are both nearest"},
    };
    // clang-format on
}

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name;
}

class LayoutFitCase : public testing::TestWithParam<FitCase> {};

TEST_P(LayoutFitCase, FitsTheGridItWasLaidOutOn) {
    const FitCase& c = GetParam();
    const TLayoutFit fit = TLayoutFitter::Fit(c.layout, c.borehole, c.tolerance);
    ASSERT_EQ(fit.ok, c.ok) << fit.problem;
    if (!c.ok) {
        EXPECT_NE(fit.problem.find(c.problem), std::string::npos) << fit.problem;
        return;
    }
    EXPECT_EQ(fit.regular, c.regular);
    EXPECT_NEAR(fit.spacingX, c.spacingX, 1e-2 * c.spacingX);
    EXPECT_EQ(fit.nodesX, c.nodesX);
    if (c.nodesYZ > 1) {
        EXPECT_NEAR(fit.spacingYZ, c.spacingYZ, 1e-2 * c.spacingYZ);
    }
    EXPECT_EQ(fit.nodesYZ, c.nodesYZ);
    EXPECT_EQ(fit.column, c.columns);
    EXPECT_EQ(fit.row, c.rows);
    EXPECT_LE(fit.maxRelativeDeviation, c.tolerance + 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutFitCase, testing::ValuesIn(Cases()), [](const auto& info) {
    std::string name;
    for (const char ch : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// Sparse layouts drawn on the nodes of a window grid (2 to 30 electrodes on a grid of up to 60 by
// 4 nodes, numbered along the rows, spacings and origins with two decimals): every one comes back
// on a grid on whose nodes each electrode stands exactly, as the window derives it or on the
// coarsest lattice of its coordinates.
TEST(LayoutFit, SparseLayoutsDrawnOnNodesComeBackExact) {
    std::mt19937 random(17);
    const double spacings[] = {0.25, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 5.0};
    int drawn = 0;
    for (int trial = 0; trial < 600; ++trial) {
        const int nx = std::uniform_int_distribution<int>(3, 60)(random);
        const int ny = std::uniform_int_distribution<int>(1, 4)(random);
        const double dx = spacings[std::uniform_int_distribution<int>(0, 7)(random)];
        const double dy = spacings[std::uniform_int_distribution<int>(0, 7)(random)];
        const double ox = std::uniform_int_distribution<int>(-1000, 1000)(random) / 100.0;
        const double oy = std::uniform_int_distribution<int>(-1000, 1000)(random) / 100.0;
        const int wanted = std::uniform_int_distribution<int>(2, 30)(random);
        // Nodes (0, 0), (1, 0) and (0, 1) among them, so that the window derives the grid they
        // were drawn on from their coordinates; the others at random.
        std::vector<int> cells(static_cast<size_t>(nx * ny));
        for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<int>(i);
        std::swap(cells[2], cells[static_cast<size_t>(ny > 1 ? nx : 2)]);
        const int fixed = ny > 1 ? 3 : 2;
        std::shuffle(cells.begin() + fixed, cells.end(), random);
        // Sparse only: a grid at least half full is kept by its own rule.
        const int n = std::min(wanted, (nx * ny - 1) / 2);
        if (n < fixed) continue;
        // Numbered along the rows, as the window's grid function numbers a selection.
        std::sort(cells.begin(), cells.begin() + n);
        Layout layout;
        for (int k = 0; k < n; ++k) {
            const int i = cells[static_cast<size_t>(k)] % nx,
                      j = cells[static_cast<size_t>(k)] / nx;
            layout.push_back({k + 1, ox + dx * i, oy + dy * j, 0.0});
        }
        ++drawn;
        const TLayoutFit fit = TLayoutFitter::Fit(layout, false);
        ASSERT_TRUE(fit.ok) << "trial " << trial << ": " << fit.problem;
        for (size_t k = 0; k < layout.size(); ++k) {
            EXPECT_NEAR(TLayoutFitter::Node(fit.originX, fit.spacingX, fit.column[k]), layout[k].X,
                        1e-3)
                << "trial " << trial;
            EXPECT_NEAR(TLayoutFitter::Node(fit.originYZ, fit.spacingYZ, fit.row[k]), layout[k].Y,
                        1e-3)
                << "trial " << trial;
        }
    }
    EXPECT_GT(drawn, 500);
}

}  // namespace
