// The resolution model: sensitivities integrate to the potentials, the quadrature is symmetric,
// sections and 3-D cells agree, and Sherman-Morrison keeps the state equal to a direct inverse.
#include <gtest/gtest.h>

#include <cmath>

#include "design/ResolutionModel.h"
#include "design/SurveyDesigner.h"

namespace {

TSurvey Line(int32_t n, double dx = 1.0) {
    TSurvey s;
    for (int32_t i = 0; i < n; ++i) s.SetElectrode({i + 1, i * dx, 0.0, 0.0});
    return s;
}

TSurvey Grid(int32_t nx, int32_t ny) {
    TSurvey s;
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i) s.SetElectrode({j * nx + i + 1, double(i), double(j), 0});
    return s;
}

TSurvey Boreholes(int32_t nb, int32_t nz, double dx) {
    TSurvey s;
    s.Borehole = true;
    for (int32_t b = 0; b < nb; ++b)
        for (int32_t k = 0; k < nz; ++k) s.SetElectrode({b * nz + k + 1, b * dx, 0.0, double(k)});
    return s;
}

TResolutionModel Build(const TSurvey& survey, TMeshOptions mesh = {}) {
    TResolutionModel model;
    std::string why;
    EXPECT_TRUE(model.Build(survey, mesh, 2, {}, 1.0, why)) << why;
    return model;
}

TResolutionModel Integrals(const TSurvey& survey, TMeshOptions mesh) {
    TResolutionModel model;
    std::string why;
    EXPECT_TRUE(model.BuildSensitivities(survey, mesh, 2, why)) << why;
    return model;
}

// Sum over all cells of the unweighted sensitivity of quadripole (a, b, m, n) (model indices).
double SensitivitySum(const TResolutionModel& model, int a, int b, int m, int n) {
    const Eigen::MatrixXd& P = model.PolePole();
    const double v = model.Potential(a, m) - model.Potential(a, n) - model.Potential(b, m) +
                     model.Potential(b, n);
    return (P.col(model.PairColumn(a, m)) - P.col(model.PairColumn(a, n)) -
            P.col(model.PairColumn(b, m)) + P.col(model.PairColumn(b, n)))
               .sum() /
           v;
}

}  // namespace

TEST(DesignModel, SensitivitiesSumToOneOverALargeMesh) {
    struct Case {
        const char* name;
        TSurvey survey;
        double paddingFactor;
        double tolerance;
    };
    const Case cases[] = {
        {"line", Line(8), 1000.0, 0.01},
        {"boreholes", Boreholes(2, 4, 2.0), 1000.0, 0.01},
        {"grid", Grid(3, 2), 30.0, 0.03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMeshOptions mesh;
        mesh.padding = true;
        mesh.paddingFactor = c.paddingFactor;
        const TResolutionModel model = Integrals(c.survey, mesh);
        const int32_t n = model.Electrodes();
        // Quadripoles of every kind: dipole-dipole, Wenner, Schlumberger-like, interleaved.
        const int quads[][4] = {{0, 1, 2, 3}, {0, 3, 1, 2}, {0, 2, 1, 3}, {0, 5, 2, 3},
                                {1, 4, 2, 5}};
        for (const auto& q : quads) {
            if (q[0] >= n || q[1] >= n || q[2] >= n || q[3] >= n) continue;
            EXPECT_NEAR(SensitivitySum(model, q[0], q[1], q[2], q[3]), 1.0, c.tolerance)
                << q[0] << q[1] << q[2] << q[3];
        }
    }
    // On a section the pole-pole integrals themselves reach the potentials.
    TMeshOptions mesh;
    mesh.padding = true;
    const TResolutionModel model = Integrals(Line(6), mesh);
    for (const auto& [i, j] : {std::pair{0, 1}, std::pair{0, 5}, std::pair{2, 4}})
        EXPECT_NEAR(model.PolePole().col(model.PairColumn(i, j)).sum() / model.Potential(i, j),
                    1.0, 0.02);
}

TEST(DesignModel, PolePoleIntegralsAreSymmetric) {
    // A symmetric line: the integral of pair (i, j) over a cell equals that of the mirrored pair
    // over the mirrored cell, and phi_i(r_j) = phi_j(r_i).
    const TResolutionModel model = Build(Line(7));
    const TDesignMesh& mesh = model.Mesh();
    const int32_t n = model.Electrodes();
    const double span = n - 1;
    for (size_t c = 0; c < mesh.cells.size(); ++c) {
        const TDesignCell& cell = mesh.cells[c];
        size_t mirror = mesh.cells.size();
        for (size_t d = 0; d < mesh.cells.size(); ++d)
            if (std::abs(mesh.cells[d].u - (span - cell.u)) < 1e-9 &&
                std::abs(mesh.cells[d].depth - cell.depth) < 1e-9)
                mirror = d;
        ASSERT_LT(mirror, mesh.cells.size());
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = i + 1; j < n; ++j) {
                const double here = model.PolePole()(c, model.PairColumn(i, j));
                const double there = model.PolePole()(mirror, model.PairColumn(n - 1 - i, n - 1 - j));
                EXPECT_NEAR(here, there, 1e-9 * std::abs(here) + 1e-14);
                EXPECT_DOUBLE_EQ(model.Potential(i, j), model.Potential(j, i));
            }
    }
}

TEST(DesignModel, SectionCellEqualsItsStrikeOfThreeDimensionalCells) {
    // Four electrodes on a line, a section cell near and one away from them: its integrals
    // equal the sum of 3-D cells that stack the same cross-section along the strike.
    std::vector<TDesignElectrode> el{{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 2, 0, 0}, {4, 3.5, 0, 0.5}};
    const TStrikeQuadrature strike = TStrikeQuadrature::For(1.0, 10.0);
    for (const TDesignCell section : {TDesignCell{1.25, 0, 0.75, 0.5, 0, 0.5},
                                      TDesignCell{2.0, 0, 2.0, 1.0, 0, 1.0}}) {
        Eigen::MatrixXd G, expected, sum = Eigen::MatrixXd::Zero(4, 4), part;
        CellIntegrals(el, section, false, strike, G, expected);
        // Slabs along y from 0 out to 1e4, growing, both sides.
        double y = 0.0, t = 0.05;
        while (y < 1e4) {
            for (const double side : {1.0, -1.0}) {
                TDesignCell cell = section;
                cell.v = side * (y + t / 2);
                cell.dv = t;
                CellIntegrals(el, cell, true, strike, G, part);
                sum += part;
            }
            y += t;
            t *= 1.3;
        }
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                EXPECT_NEAR(sum(i, j), expected(i, j), 2e-3 * std::abs(expected(i, j)))
                    << i << j;
    }
}

TEST(DesignModel, ShermanMorrisonEqualsDirectInverse) {
    const TResolutionModel model = Build(Line(8));
    TDesignState state(model);
    const auto& candidates = model.Candidates();
    Eigen::MatrixXd A = Eigen::MatrixXd::Identity(model.Cells(), model.Cells()) * model.Lambda();
    for (const size_t q : {size_t{0}, size_t{7}, size_t{40}, size_t{41}, size_t{100}, size_t{150}}) {
        const TDesignCandidate& c = candidates[q];
        const Eigen::VectorXd g = c.coef * (model.PolePole().col(c.am) - model.PolePole().col(c.an) -
                                            model.PolePole().col(c.bm) + model.PolePole().col(c.bn));
        // The gain the state predicts is the rise of sum_j R_jj / R_jj(comprehensive).
        const auto total = [&](const Eigen::MatrixXd& M) {
            const Eigen::MatrixXd inv = M.inverse();
            return ((1.0 - model.Lambda() * inv.diagonal().array()) /
                    model.Comprehensive().array())
                .sum();
        };
        const double before = total(A);
        const double predicted = state.Gain(c);
        A += g * g.transpose();
        EXPECT_NEAR(total(A) - before, predicted, 1e-8 * std::abs(predicted));
        state.Add(c, 2);
        const Eigen::MatrixXd inverse = A.inverse();
        EXPECT_LT((state.InverseDiagonal() - inverse.diagonal()).norm(),
                  1e-9 * inverse.diagonal().norm());
        const Eigen::MatrixXd W = inverse * model.PolePole();
        EXPECT_LT((state.W() - W).norm(), 1e-9 * W.norm());
        // Every candidate's gain, read off the updated Gram matrices, equals the one computed
        // from the direct inverse: sum_j lambda z_j^2 / (1 + g.z) / R_jj(comprehensive).
        for (const TDesignCandidate& other : candidates) {
            if (other.coef == 0.0) continue;
            const Eigen::VectorXd h =
                other.coef * (model.PolePole().col(other.am) - model.PolePole().col(other.an) -
                              model.PolePole().col(other.bm) + model.PolePole().col(other.bn));
            const Eigen::VectorXd z = inverse * h;
            const double direct =
                (model.Lambda() * z.array().square() / model.Comprehensive().array()).sum() /
                (1.0 + h.dot(z));
            ASSERT_NEAR(state.Gain(other), direct, 1e-8 * direct) << q;
        }
    }
}

TEST(DesignModel, ComprehensiveSetAndFigure) {
    const TResolutionModel model = Build(Line(10));
    EXPECT_EQ(model.Candidates().size(), size_t{10 * 9 * 8 * 7 / 8});
    // Each pairing once, at the index CandidateIndex gives it.
    for (size_t q = 0; q < model.Candidates().size(); ++q) {
        const TDesignCandidate& c = model.Candidates()[q];
        ASSERT_EQ(model.CandidateIndex(c.a, c.b, c.m, c.n), q);
        ASSERT_EQ(model.CandidateIndex(c.n, c.m, c.b, c.a), q);
    }
    // The comprehensive set's own figure is 1, and any part of it less.
    std::vector<Quadripole> all;
    for (const TDesignCandidate& c : model.Candidates())
        all.push_back({c.a + 1, c.b + 1, c.m + 1, c.n + 1});
    EXPECT_NEAR(model.Figure(all), 1.0, 1e-9);
    const std::vector<Quadripole> some(all.begin(), all.begin() + 50);
    EXPECT_LT(model.Figure(some), 1.0);
    EXPECT_GT(model.Figure(some), 0.0);
}
