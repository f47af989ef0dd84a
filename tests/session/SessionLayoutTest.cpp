// Measured layouts: electrodes off a regular grid (tape errors, a line at a bearing, UTM
// coordinates, lab spacings, boreholes) give the nominal layout's sequence, and every export
// keeps the measured positions; the geometric factor is checked against an independent
// computation.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "session/SurveySession.h"

namespace {

namespace fs = std::filesystem;

struct Layout {
    std::vector<int32_t> numbers;
    std::vector<double> x, y, z;
    void Add(int32_t n, double px, double py, double pz) {
        numbers.push_back(n);
        x.push_back(px);
        y.push_back(py);
        z.push_back(pz);
    }
};

// A line of n electrodes a apart, turned by `bearing` degrees from north (0: along +Y; 90:
// along +X), starting at (x0, y0), each moved along the line by offset(i) spacings.
Layout Line(int n, double a, double bearing, double x0, double y0,
            const std::vector<double>& offsets = {}) {
    Layout l;
    const double angle = bearing * std::numbers::pi / 180.0;
    for (int i = 0; i < n; ++i) {
        const double d = (i + (offsets.empty() ? 0.0 : offsets[static_cast<size_t>(i)])) * a;
        l.Add(i + 1, x0 + d * std::sin(angle), y0 + d * std::cos(angle), 0.0);
    }
    return l;
}

// Offsets of up to +-f spacings, drawn at random (fixed seed), the first two at +f and -f so that
// the largest is f and two neighbours come 2f nearer to each other.
std::vector<double> Perturbation(int n, double f) {
    std::mt19937 random(19);
    std::uniform_real_distribution<double> offset(-f, f);
    std::vector<double> o{f, -f};
    for (int i = 2; i < n; ++i) o.push_back(offset(random));
    return o;
}

// Offsets of exactly +f and -f in turn: the line then sits exactly on a finer lattice.
std::vector<double> Alternating(int n, double f) {
    std::vector<double> o;
    for (int i = 0; i < n; ++i) o.push_back(i % 2 == 0 ? f : -f);
    return o;
}

std::vector<Quadripole> List(const TSurveySession& s) {
    const TSequence& q = s.Sequence();
    return {q.Quadripoles, q.Quadripoles + q.NbQuadripoles};
}

std::vector<Quadripole> Sequence(TSurveySession& s, bool borehole) {
    s.SetArrayType(borehole ? "dde" : "dd");
    s.SetSpacing(0, 1, {1, 2, 3, 4});
    s.Compute(false);
    return List(s);
}

struct Case {
    const char* name;
    Layout measured;
    Layout nominal;
    bool borehole;
    bool accepted;  // at the default tolerance
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    const Layout line = Line(24, 1.0, 90.0, 0.0, 0.0);
    cases.push_back({"Perturbed10", Line(24, 1.0, 90.0, 0.0, 0.0, Perturbation(24, 0.1)), line,
                     false, true});
    cases.push_back({"Perturbed30", Line(24, 1.0, 90.0, 0.0, 0.0, Perturbation(24, 0.3)), line,
                     false, true});
    cases.push_back({"Perturbed40", Line(24, 1.0, 90.0, 0.0, 0.0, Perturbation(24, 0.4)), line,
                     false, false});
    cases.push_back({"Alternating10", Line(24, 1.0, 90.0, 0.0, 0.0, Alternating(24, 0.1)), line,
                     false, true});
    cases.push_back({"Alternating40", Line(24, 1.0, 90.0, 0.0, 0.0, Alternating(24, 0.4)), line,
                     false, false});
    cases.push_back({"Bearing37", Line(24, 2.0, 37.0, 10.0, 20.0), Line(24, 2.0, 90.0, 0.0, 0.0),
                     false, true});
    cases.push_back({"UtmLine", Line(24, 0.75, 12.0, 500123.37, 4649776.95),
                     Line(24, 0.75, 90.0, 0.0, 0.0), false, true});
    cases.push_back({"Lab25mm", Line(24, 0.025, 90.0, 0.0, 0.0), Line(24, 1.0, 90.0, 0, 0), false,
                     true});
    cases.push_back({"Lab4mm", Line(24, 0.004, 90.0, 0.0, 0.0), Line(24, 1.0, 90.0, 0, 0), false,
                     true});
    // A UTM grid of 8 x 4 at 2 m, turned by 30 degrees, numbered along its rows.
    Layout grid, flat;
    const double t = 30.0 * std::numbers::pi / 180.0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 8; ++i) {
            const int n = j * 8 + i + 1;
            grid.Add(n, 612345.61 + 2.0 * i * std::cos(t) - 2.0 * j * std::sin(t),
                     5123456.78 + 2.0 * i * std::sin(t) + 2.0 * j * std::cos(t), 101.5 + 0.1 * i);
            flat.Add(n, 2.0 * i, 2.0 * j, 0.0);
        }
    cases.push_back({"UtmGrid", grid, flat, false, true});
    // Two boreholes 4 m apart with 8 electrodes 1 m apart from 1 m down, collars in UTM, depths
    // a little off.
    Layout holes, holesNominal;
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < 8; ++k) {
            const int n = b * 8 + k + 1;
            holes.Add(n, 400000.10 + 4.0 * b * 0.6, 6000000.20 + 4.0 * b * 0.8,
                      1.0 + k + 0.05 * ((k % 3) - 1));
            holesNominal.Add(n, 4.0 * b, 0.0, 1.0 + k);
        }
    cases.push_back({"UtmBoreholes", holes, holesNominal, true, true});
    return cases;
}

class MeasuredLayout : public testing::TestWithParam<Case> {};

TEST_P(MeasuredLayout, GivesTheNominalSequenceAndKeepsThePositions) {
    const Case& c = GetParam();
    TSurveySession nominal;
    nominal.SetBorehole(c.borehole);
    ASSERT_TRUE(nominal.SetElectrodes(c.nominal.numbers, c.nominal.x, c.nominal.y, c.nominal.z).ok);
    const std::vector<Quadripole> expected = Sequence(nominal, c.borehole);
    ASSERT_FALSE(expected.empty());

    TSurveySession measured;
    measured.SetBorehole(c.borehole);
    const TSessionStatus placed =
        measured.SetElectrodes(c.measured.numbers, c.measured.x, c.measured.y, c.measured.z);
    ASSERT_EQ(placed.ok, c.accepted) << placed.Text();
    if (!c.accepted) {
        EXPECT_EQ(placed.message, "Electrode layout error");
        EXPECT_NE(placed.detail.find("tolerance of 30 %"), std::string::npos) << placed.detail;
        // A wider tolerance takes it.
        TSurveySettings wider = measured.Settings();
        wider.positionTolerance = 45;
        ASSERT_TRUE(measured.Apply(wider).ok);
        ASSERT_TRUE(measured
                        .SetElectrodes(c.measured.numbers, c.measured.x, c.measured.y,
                                       c.measured.z)
                        .ok);
    }
    EXPECT_EQ(Sequence(measured, c.borehole), expected);

    // The positions every export writes are the measured ones, in double precision.
    const fs::path dir = fs::temp_directory_path() / ("rovorad-layout-" + std::string(c.name));
    fs::create_directories(dir);
    const std::string pg = (dir / "s.shm").string();
    ASSERT_TRUE(measured.Export(pg, TInteropFormat::Pygimli, {}).ok);
    TSurveySession back;
    TSurveySettings same = back.Settings();
    same.positionTolerance = measured.Settings().positionTolerance;
    ASSERT_TRUE(back.Apply(same).ok);
    ASSERT_TRUE(back.Import(pg, TInteropFormat::Pygimli).ok);
    for (size_t i = 0; i < c.measured.numbers.size(); ++i) {
        const TPoint3 p = back.Sequence().Position(c.measured.numbers[i]);
        EXPECT_EQ(p.X, c.measured.x[i]) << "electrode " << c.measured.numbers[i];
        if (!c.borehole) {
            EXPECT_EQ(p.Y, c.measured.y[i]);
        }
        EXPECT_EQ(p.Z, c.measured.z[i]);
    }
    EXPECT_EQ(List(back), List(measured));
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MeasuredLayout, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// k from the measured positions, computed here independently: a Wenner quadripole on a UTM
// line 0.75 m apart near y = 4.65e6 is 2 pi a, right to 1e-9.
TEST(MeasuredLayout, UtmFactorIsRightTo1e9) {
    TSurveySession s;
    const Layout l = Line(4, 0.75, 0.0, 500000.0, 4649776.95);
    ASSERT_TRUE(s.SetElectrodes(l.numbers, l.x, l.y, l.z).ok);
    s.SetArrayType("wenner");
    s.SetSpacing(0, 1, {1});
    s.Compute(false);
    const TQuadripolePositions p = s.Positions();
    ASSERT_EQ(p.k.size(), 1u);
    EXPECT_NEAR(p.k[0], 2.0 * std::numbers::pi * 0.75, 1e-9 * 4.71238898);
    const auto factors = s.ExportFactors();
    EXPECT_EQ(*factors[0], p.k[0]);
}

// The buried half-space: A at depth 1 in one borehole, M at depth 2, B and N in another 3 m
// away, against the formula with image sources written out here.
TEST(MeasuredLayout, BoreholeFactorHasTheImageSources) {
    TSurveySession s;
    s.SetBorehole(true);
    ASSERT_TRUE(s.SetElectrodes({1, 2, 3, 4}, {0, 0, 3, 3}, {0, 0, 0, 0}, {1, 2, 1, 2}).ok);
    const auto r = [](double dx, double dz) { return 1.0 / std::hypot(dx, dz); };
    // A(0,1) M(0,2) B(3,1) N(3,2); images at -z.
    const double g = (r(0, 1) + r(0, 3)) - (r(3, 1) + r(3, 3)) - (r(3, 1) + r(3, 3)) +
                     (r(0, 1) + r(0, 3));
    s.SetArrayType("dde");
    s.SetSpacing(0, 1, {1});
    s.Compute(false);
    ASSERT_GE(s.Sequence().NbQuadripoles, 1);
    const Quadripole q = s.Sequence().Quadripoles[0];
    ASSERT_EQ(q.A, 1);
    ASSERT_EQ(q.B, 3);
    ASSERT_EQ(q.M, 2);
    ASSERT_EQ(q.N, 4);
    EXPECT_NEAR(s.Positions().k[0], 4.0 * std::numbers::pi / g, 1e-12);
}

// Two electrodes nearest to one node, named; the layout on hand stays.
TEST(MeasuredLayout, RefusesTwoElectrodesOnOneNode) {
    TSurveySession s;
    ASSERT_TRUE(s.SetLine(5, 1.0).ok);
    Layout l = Line(6, 1.0, 90.0, 0.0, 0.0);
    l.x[5] = 2.13;  // electrode 6 next to electrode 3
    const TSessionStatus placed = s.SetElectrodes(l.numbers, l.x, l.y, l.z);
    ASSERT_FALSE(placed.ok);
    EXPECT_NE(placed.detail.find("electrodes 3 and 6"), std::string::npos) << placed.detail;
    EXPECT_EQ(s.ElectrodeCount(), 5);
}

// The native file keeps two decimals: a 2.5 cm lab line reads back onto its grid, a 4 mm one
// cannot be told apart and its save is refused, while the exports keep full precision.
TEST(MeasuredLayout, NativeSaveOfLabSpacings) {
    const fs::path dir = fs::temp_directory_path() / "rovorad-layout-lab";
    fs::create_directories(dir);
    for (const double a : {0.025, 0.004}) {
        TSurveySession s;
        const Layout l = Line(12, a, 90.0, 0.0, 0.0);
        ASSERT_TRUE(s.SetElectrodes(l.numbers, l.x, l.y, l.z).ok);
        const std::vector<Quadripole> expected = Sequence(s, false);
        const std::string name = (dir / "lab.txt").string();
        const TFileStatus saved = s.Save(name, 3, ',', '.');
        if (a < 0.01) {
            ASSERT_FALSE(saved.ok);
            EXPECT_NE(saved.Text().find("0.01"), std::string::npos) << saved.Text();
            EXPECT_TRUE(s.Export((dir / "lab.shm").string(), TInteropFormat::Pygimli, {}).ok);
            continue;
        }
        ASSERT_TRUE(saved.ok) << saved.Text();
        TSurveySession back;
        ASSERT_TRUE(back.Open(name, '.').ok);
        EXPECT_EQ(Sequence(back, false), expected);
    }
    fs::remove_all(dir);
}

}  // namespace
