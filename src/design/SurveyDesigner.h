#pragma once
// Optimized survey design: the quadripoles that add most to the resolution of the ground,
// chosen one by one (greedy "Compare-R") within a budget of injections, field minutes or
// quadripoles.
//
// Each step adds the candidate that most increases sum_j dR_jj / R_jj(comprehensive). For a
// row g, with M = J'J + lambda I and z = M^-1 g, that increase is
// sum_j lambda z_j^2 / (1 + g.z) / R_jj(comprehensive), and M^-1 follows by Sherman-Morrison.
// Every row is a combination of four pole-pole columns, so the state keeps W = M^-1 P (one
// column per electrode pair), diag(M^-1) and two Gram matrices of the columns: scoring a
// candidate costs a few operations whatever the mesh, adding one O(cells x pairs + pairs^2).
//
// With a budget of injections the design knows how an instrument of K channels fills one: a
// step picks the best quadripole, its current dipole is injected, and the chain of potential
// dipoles (each sharing an electrode with the one before) grows at either end by the best
// dipole until it holds K. Every injection of the result is thus one current pair with a chain
// of at most K dipoles, which the scheduler never counts as more than one injection.
//
// With a rest time, the injections are built in field order and a step only measures potential
// on rested electrodes: a greedy that ignores the rest spreads its current pairs over every
// electrode, and reordering its injections afterwards cannot rest them all (a 32-electrode line
// at 150 injections and 40 s was left with 623 of 1200 measurements short). Where every
// candidate is scored, current pairs on electrodes that carried current lately are preferred,
// as they take no rested electrode from the injections that follow.
//
// Example: 20 electrodes 1 m apart, 73 injections for 8 channels:
//   TDesignResult r = DesignSurvey(survey, {TDesignBudget::kInjections, 73}, options, {});
//   r.list holds at most 73 x 8 quadripoles, r.figure about 0.7.

#include <Eigen/Dense>

#include <cstdint>
#include <string>
#include <vector>

#include "design/ResolutionModel.h"
#include "model/Tquadripole.h"

struct TDesignBudget {
    enum Kind { kInjections, kMinutes, kQuadripoles };
    Kind kind = kInjections;
    double value = 0.0;
};

struct TDesignOptions {
    int32_t channels = 8;              // receiver channels, 1..10
    double secondsPerInjection = 2.0;  // turns a budget in minutes into injections
    double maxK = 0.0;                 // candidates with |k| above this are left out; 0: none
    // Leave out quadripoles whose dipoles interleave along a line (exactly one potential
    // electrode between the current electrodes). Other layouts have no such order.
    bool nonStraddling = false;
    // Electrode rest (0: off): with a budget of injections, a potential dipole is taken only on
    // electrodes that carried no current for this long before, counted in injections as built
    // (injection i starts at i x secondsPerInjection). Where no candidate rests that long, the
    // step takes the candidates that rest longest. A budget of quadripoles builds no injections;
    // the rest ordering of the finished list is all it gets.
    double restSeconds = 0.0;
    int32_t threads = 0;  // 0: every core
    // Lazy evaluation when scoring every candidate at every step would take more than a
    // billion scores (a 64-electrode line at 200 injections is still scored fully): only the
    // best few by their last score are scored again. A score mostly shrinks as rows are added,
    // but can grow, so lazy picks may differ from the full greedy's. Off: every candidate is
    // scored at every step whatever the cost.
    bool lazy = true;
    TMeshOptions mesh;
};

struct TDesignResult {
    bool ok = false;
    bool cancelled = false;
    std::string message;  // why it was refused

    // In the order chosen: each injection's quadripoles together, chained (M of each the N of
    // the one before).
    std::vector<Quadripole> list;
    int32_t injections = 0;   // injections as built (the scheduler may need fewer)
    int32_t budget = 0;       // the budget in injections or quadripoles
    int32_t electrodes = 0;
    int64_t comprehensive = 0;  // n(n-1)(n-2)(n-3)/8
    int64_t candidates = 0;     // of those, the ones that pass the filters
    double figure = 0.0;        // mean over cells of R_jj(list) / R_jj(comprehensive)
    TDesignMesh mesh;
    std::vector<double> resolution;  // per cell, R_jj(list) / R_jj(comprehensive)
};

// The budget in whole injections or quadripoles; 0 with `why` set when it is unusable.
int32_t DesignBudgetUnits(const TDesignBudget& budget, double secondsPerInjection,
                          std::string& why);

TDesignResult DesignSurvey(const TSurvey& survey, const TDesignBudget& budget,
                           const TDesignOptions& options, const TDesignProgress& progress);

// The greedy's state over a model, starting from M = lambda I: W = M^-1 P and diag(M^-1) (the
// figure per cell), and the Gram matrices of the pole-pole columns A = P' M^-1 P and
// B = W' U W, U = diag(lambda / R_jj(comprehensive)). A candidate's row is coef P c, c holding
// +1 -1 -1 +1 on its four columns, so its gain coef^2 c'Bc / (1 + coef^2 c'Ac) takes ten
// entries of each matrix whatever the number of cells. Adding a row updates W, A and B by
// Sherman-Morrison: O(cells x pairs + pairs^2).
class TDesignState {
  public:
    // `threads` (0: every core) share the Gram matrices' first computation.
    explicit TDesignState(const TResolutionModel& model, int32_t threads = 1);
    // The increase of sum_j R_jj / R_jj(comprehensive) that adding the candidate's row gives.
    double Gain(const TDesignCandidate& c) const;
    // Adds the row (Sherman-Morrison on W, the diagonal and the Gram matrices).
    void Add(const TDesignCandidate& c, int32_t threads);
    const Eigen::MatrixXd& W() const { return W_; }
    const Eigen::VectorXd& InverseDiagonal() const { return d_; }
    // The figure of the rows added so far, and per cell.
    double Figure(std::vector<double>* perCell = nullptr) const;

  private:
    // Where entry (i, k), i >= k, of A stands in gram_; B's follows it.
    size_t At(int32_t i, int32_t k) const {
        return 2 * (offset_[static_cast<size_t>(k)] + static_cast<size_t>(i - k));
    }

    const TResolutionModel& model_;
    Eigen::MatrixXd W_;
    Eigen::VectorXd d_;
    Eigen::VectorXd weight_;  // lambda / R_jj(comprehensive)
    // The lower triangles of A and B by columns, their entries side by side (a candidate's
    // score reads both at the same place).
    std::vector<size_t> offset_;  // first entry of column k
    std::vector<double> gram_;
};
