#pragma once
// The resolution model of a layout: a homogeneous half-space, the pole-pole sensitivity of every
// pair of electrodes to the log resistivity of every cell, the data weights, and the resolution
// of the comprehensive set against which a design is measured.
//
// For a unit current at electrode i the potential is phi_i(r) = (1/4 pi)(1/|r - r_i| +
// 1/|r - r_i'|), r_i' the image of r_i above the surface. P_ij of a cell is the integral of
// grad phi_i . grad phi_j over the cell (and along the strike for a section's cells), V_ij =
// phi_i(r_j); over the whole half-space P_ij = V_ij. The sensitivity of log|V| of ABMN to the
// log resistivity of a cell is (P_AM - P_AN - P_BM + P_BN) / (V_AM - V_AN - V_BM + V_BN); each
// row is weighted by 1/e, e = 0.02 + 1e-5 |k| the expected error of log|V|.
//
// The resolution matrix of a set of rows J is R = (J'J + lambda I)^-1 J'J, lambda = 0.01 x the
// median diagonal entry of J'J of the comprehensive set (every four electrodes in their three
// pairings). A design's figure is the mean over cells of R_jj(design) / R_jj(comprehensive).

#include <Eigen/Dense>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "design/DesignMesh.h"
#include "model/Survey.h"

// Called with the fraction done (0..1); returning false asks the work to stop.
using TDesignProgress = std::function<bool(double)>;

// One quadripole of the comprehensive set, on the model's electrode indices: (a, b) the current
// dipole, (m, n) the potential one, and the four pole-pole columns of its row with signs + - - +.
struct TDesignCandidate {
    uint16_t a = 0, b = 0, m = 0, n = 0;
    int32_t am = 0, an = 0, bm = 0, bn = 0;
    // 1 / (V_ABMN e): the row is coef (P_am - P_an - P_bm + P_bn). 0: no finite factor.
    double coef = 0.0;
    double k = 0.0;  // geometric factor
};

class TResolutionModel {
  public:
    // Builds mesh, sensitivities, the comprehensive set and its resolution. Failure (fewer than
    // 4 electrodes, coincident electrodes) or a stop asked by `progress`: false, `why` says it.
    // `progressSpan` scales the fractions reported (the caller's share of its own progress).
    bool Build(const TSurvey& survey, const TMeshOptions& mesh, int32_t threads,
               const TDesignProgress& progress, double progressSpan, std::string& why);

    // Only the mesh, the potentials and the pole-pole sensitivities (no candidates, no
    // resolution): what the self-checks of the integrals need.
    bool BuildSensitivities(const TSurvey& survey, const TMeshOptions& mesh, int32_t threads,
                            std::string& why);

    int32_t Electrodes() const { return static_cast<int32_t>(geometry_.electrodes.size()); }
    int32_t Cells() const { return static_cast<int32_t>(P_.rows()); }
    const TDesignGeometry& Geometry() const { return geometry_; }
    const TDesignMesh& Mesh() const { return geometry_.mesh; }
    double Lambda() const { return lambda_; }
    // R_jj of the comprehensive set, per cell.
    const Eigen::VectorXd& Comprehensive() const { return rc_; }
    // Pole-pole sensitivities, one column per electrode pair i < j (see PairColumn).
    const Eigen::MatrixXd& PolePole() const { return P_; }
    // phi_i(r_j).
    double Potential(int32_t i, int32_t j) const { return V_(i, j); }
    int32_t PairColumn(int32_t i, int32_t j) const;

    // The comprehensive set: n(n-1)(n-2)(n-3)/8 entries, in the order of CandidateIndex.
    const std::vector<TDesignCandidate>& Candidates() const { return candidates_; }
    // Index of the pairing {i, j} {p, q} (four distinct model indices) in Candidates().
    size_t CandidateIndex(int32_t i, int32_t j, int32_t p, int32_t q) const;
    // The model index of electrode number `number`, or -1.
    int32_t IndexOf(int32_t number) const;
    int32_t NumberOf(int32_t index) const { return geometry_.electrodes[index].number; }

    // The weighted sensitivity row of a quadripole of survey electrode numbers; nullopt when an
    // electrode is unknown, repeated or remote, or the quadripole has no finite factor.
    std::optional<Eigen::VectorXd> Row(const Quadripole& q) const;
    // The figure of any list (rows without a finite factor are skipped); `perCell` receives
    // R_jj(list) / R_jj(comprehensive) for every cell.
    double Figure(std::span<const Quadripole> list, std::vector<double>* perCell = nullptr) const;

  private:
    void Sensitivities(int32_t threads);
    TDesignCandidate MakeCandidate(int32_t a, int32_t b, int32_t m, int32_t n) const;

    TDesignGeometry geometry_;
    Eigen::MatrixXd P_;  // cells x pairs
    Eigen::MatrixXd V_;  // electrodes x electrodes
    std::vector<int32_t> pairColumn_;
    std::vector<TDesignCandidate> candidates_;
    double lambda_ = 0.0;
    Eigen::VectorXd rc_;
};

// Points and weights for the integral along the strike of a section's cell (y from 0 to
// infinity, to be doubled): good for in-plane distances from 1e-3 spacing to `reach`.
struct TStrikeQuadrature {
    std::vector<double> y, weight;
    static TStrikeQuadrature For(double spacing, double reach);
};

// The integrals of grad phi_i . grad phi_j over one cell for every pair of electrodes, into M
// (n x n); G is scratch. A section's cell (threeD false) is integrated along the strike too.
void CellIntegrals(const std::vector<TDesignElectrode>& electrodes, const TDesignCell& cell,
                   bool threeD, const TStrikeQuadrature& strike, Eigen::MatrixXd& G,
                   Eigen::MatrixXd& M);

// The expected error of log|V| for a quadripole of geometric factor k.
inline double DesignDataError(double k) {
    return 0.02 + 1e-5 * (k < 0 ? -k : k);
}
