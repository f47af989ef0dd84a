#include "design/SurveyDesigner.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "design/Parallel.h"
#include "model/Sequence.h"

namespace {

// A scored candidate; the heap's top is the highest score, the lowest index on a tie.
struct Scored {
    double gain;
    uint32_t index;
};
bool Below(const Scored& l, const Scored& r) {
    return l.gain < r.gain || (l.gain == r.gain && l.index > r.index);
}

}  // namespace

// ---- State ----

TDesignState::TDesignState(const TResolutionModel& model) : model_(model) {
    const double lambda = model.Lambda();
    W_ = model.PolePole() / lambda;
    d_ = Eigen::VectorXd::Constant(model.Cells(), 1.0 / lambda);
    weight_ = (lambda / model.Comprehensive().array()).matrix();
}

double TDesignState::Gain(const TDesignCandidate& c) const {
    const Eigen::Index cells = W_.rows();
    const double* w0 = W_.col(c.am).data();
    const double* w1 = W_.col(c.an).data();
    const double* w2 = W_.col(c.bm).data();
    const double* w3 = W_.col(c.bn).data();
    const Eigen::MatrixXd& P = model_.PolePole();
    const double* p0 = P.col(c.am).data();
    const double* p1 = P.col(c.an).data();
    const double* p2 = P.col(c.bm).data();
    const double* p3 = P.col(c.bn).data();
    const double* u = weight_.data();
    double s = 0.0, gz = 0.0;
    for (Eigen::Index j = 0; j < cells; ++j) {
        const double z = (w0[j] - w1[j]) - (w2[j] - w3[j]);
        const double g = (p0[j] - p1[j]) - (p2[j] - p3[j]);
        s += u[j] * z * z;
        gz += g * z;
    }
    const double c2 = c.coef * c.coef;
    return c2 * s / (1.0 + c2 * gz);
}

void TDesignState::Add(const TDesignCandidate& c, int32_t threads) {
    const Eigen::MatrixXd& P = model_.PolePole();
    const Eigen::VectorXd z =
        c.coef * ((W_.col(c.am) - W_.col(c.an)) - (W_.col(c.bm) - W_.col(c.bn)));
    const Eigen::VectorXd g =
        c.coef * ((P.col(c.am) - P.col(c.an)) - (P.col(c.bm) - P.col(c.bn)));
    const double h = 1.0 / (1.0 + g.dot(z));
    d_.array() -= h * z.array().square();
    // W' = W - h z (P'z)'
    const Eigen::Index pairs = W_.cols();
    design::ParallelFor(static_cast<size_t>(pairs), threads, 256,
                        [&](size_t begin, size_t end, int32_t) {
                            for (size_t col = begin; col < end; ++col) {
                                const Eigen::Index k = static_cast<Eigen::Index>(col);
                                const double r = h * P.col(k).dot(z);
                                W_.col(k) -= r * z;
                            }
                        });
}

double TDesignState::Figure(std::vector<double>* perCell) const {
    const double lambda = model_.Lambda();
    const Eigen::VectorXd& rc = model_.Comprehensive();
    double sum = 0.0;
    if (perCell != nullptr) perCell->assign(static_cast<size_t>(d_.size()), 0.0);
    for (Eigen::Index j = 0; j < d_.size(); ++j) {
        const double ratio = (1.0 - lambda * d_(j)) / rc(j);
        sum += ratio;
        if (perCell != nullptr) (*perCell)[static_cast<size_t>(j)] = ratio;
    }
    return d_.size() == 0 ? 0.0 : sum / static_cast<double>(d_.size());
}

// ---- Budget ----

int32_t DesignBudgetUnits(const TDesignBudget& budget, double secondsPerInjection,
                          std::string& why) {
    const double v = budget.value;
    const double limit = kMaxQuadripoles;
    switch (budget.kind) {
        case TDesignBudget::kInjections:
        case TDesignBudget::kQuadripoles:
            if (!std::isfinite(v) || v < 1.0 || v > limit || v != std::floor(v)) {
                why = std::string("the budget in ") +
                      (budget.kind == TDesignBudget::kInjections ? "injections" : "quadripoles") +
                      " is a whole number from 1 to " + std::to_string(kMaxQuadripoles);
                return 0;
            }
            return static_cast<int32_t>(v);
        case TDesignBudget::kMinutes: {
            if (!std::isfinite(v) || v <= 0.0 || !(secondsPerInjection > 0.0)) {
                why = "the budget in minutes is a number above 0";
                return 0;
            }
            const double injections = std::floor(v * 60.0 / secondsPerInjection + 1e-9);
            if (injections < 1.0) {
                why = "the budget of " + std::to_string(v) +
                      " minutes allows no injection of " + std::to_string(secondsPerInjection) +
                      " s";
                return 0;
            }
            return static_cast<int32_t>(std::min(injections, limit));
        }
    }
    why = "unknown budget";
    return 0;
}

// ---- Design ----

TDesignResult DesignSurvey(const TSurvey& survey, const TDesignBudget& budget,
                           const TDesignOptions& options, const TDesignProgress& progress) {
    TDesignResult result;
    const auto stop = [&](double fraction) {
        if (!progress || progress(std::clamp(fraction, 0.0, 1.0))) return false;
        result.cancelled = true;
        result.message = "The design was cancelled";
        return true;
    };
    if (options.channels < 1 || options.channels > kMaxChannels) {
        result.message = "the channel count goes from 1 to 10";
        return result;
    }
    if (options.maxK < 0.0 || !std::isfinite(options.maxK)) {
        result.message = "the |k| limit is a positive number";
        return result;
    }
    const int32_t units = DesignBudgetUnits(budget, options.secondsPerInjection, result.message);
    if (units == 0) return result;
    result.budget = units;
    const bool injectionBudget = budget.kind != TDesignBudget::kQuadripoles;
    const int32_t threads = design::ThreadCount(options.threads);

    // Model: 35 % of the progress.
    TResolutionModel model;
    std::string why;
    if (!model.Build(survey, options.mesh, threads, progress, 0.35, why)) {
        if (why == "stopped") {
            result.cancelled = true;
            result.message = "The design was cancelled";
        } else {
            result.message = why;
        }
        return result;
    }
    const int32_t n = model.Electrodes();
    result.electrodes = n;
    result.mesh = model.Mesh();
    const std::vector<TDesignCandidate>& candidates = model.Candidates();
    result.comprehensive = static_cast<int64_t>(candidates.size());

    // Filters.
    const TDesignGeometry& geometry = model.Geometry();
    const bool line = !geometry.mesh.threeD && !survey.Borehole;
    std::vector<char> allowed(candidates.size(), 0);
    for (size_t q = 0; q < candidates.size(); ++q) {
        const TDesignCandidate& c = candidates[q];
        if (c.coef == 0.0) continue;
        if (options.maxK > 0.0 && std::abs(c.k) > options.maxK) continue;
        if (options.nonStraddling && line) {
            const double lo = std::min(geometry.electrodes[c.a].u, geometry.electrodes[c.b].u);
            const double hi = std::max(geometry.electrodes[c.a].u, geometry.electrodes[c.b].u);
            const auto inside = [&](int32_t e) {
                return geometry.electrodes[e].u > lo && geometry.electrodes[e].u < hi;
            };
            if (inside(c.m) != inside(c.n)) continue;
        }
        allowed[q] = 1;
        ++result.candidates;
    }
    if (result.candidates == 0) {
        result.message = "no quadripole of the layout passes the filters";
        return result;
    }

    TDesignState state(model);
    std::vector<char> used(candidates.size(), 0);
    std::vector<uint32_t> stamp(candidates.size(), 0);
    uint32_t version = 1;

    // Every candidate scored once: 10 % of the progress, in rounds.
    std::vector<Scored> heap;
    heap.reserve(static_cast<size_t>(result.candidates));
    {
        std::vector<double> gains(candidates.size(), 0.0);
        const size_t rounds = 10;
        const size_t per = (candidates.size() + rounds - 1) / rounds;
        for (size_t r = 0; r < rounds; ++r) {
            const size_t from = std::min(candidates.size(), r * per);
            const size_t to = std::min(candidates.size(), from + per);
            design::ParallelFor(to - from, threads, 64, [&](size_t b, size_t e, int32_t) {
                for (size_t q = from + b; q < from + e; ++q)
                    if (allowed[q]) gains[q] = state.Gain(candidates[q]);
            });
            if (stop(0.35 + 0.1 * static_cast<double>(r + 1) / rounds)) return result;
        }
        for (size_t q = 0; q < candidates.size(); ++q)
            if (allowed[q]) {
                heap.push_back({gains[q], static_cast<uint32_t>(q)});
                stamp[q] = version;
            }
        std::make_heap(heap.begin(), heap.end(), Below);
    }

    // Every candidate is scored at every step while that costs at most a billion
    // cell operations; beyond, lazily (a score can grow as rows are added, so this may pick a
    // slightly different candidate than the full scoring would).
    const double work = static_cast<double>(result.candidates) * model.Cells() * units;
    const bool lazy = options.lazy && work > 1e9;
    const size_t batchLimit =
        lazy ? static_cast<size_t>(16 * threads) : std::numeric_limits<size_t>::max();
    std::vector<Scored> batch;
    // The best unused candidate at the current state, or -1 when none is left.
    const auto best = [&]() -> int64_t {
        for (;;) {
            while (!heap.empty() && used[heap.front().index]) {
                std::pop_heap(heap.begin(), heap.end(), Below);
                heap.pop_back();
            }
            if (heap.empty()) return -1;
            if (stamp[heap.front().index] == version) {
                const uint32_t q = heap.front().index;
                std::pop_heap(heap.begin(), heap.end(), Below);
                heap.pop_back();
                return q;
            }
            // The stale scores at the top are scored again (all of them unless lazy); a fresh
            // score that leads the stale ones is taken as the best.
            batch.clear();
            while (!heap.empty() && batch.size() < batchLimit) {
                const Scored top = heap.front();
                if (stamp[top.index] == version) break;
                std::pop_heap(heap.begin(), heap.end(), Below);
                heap.pop_back();
                if (!used[top.index]) batch.push_back(top);
            }
            design::ParallelFor(batch.size(), threads, 16, [&](size_t b, size_t e, int32_t) {
                for (size_t i = b; i < e; ++i) batch[i].gain = state.Gain(candidates[batch[i].index]);
            });
            for (const Scored& s : batch) {
                stamp[s.index] = version;
                heap.push_back(s);
                std::push_heap(heap.begin(), heap.end(), Below);
            }
        }
    };
    const auto take = [&](size_t q) {
        used[q] = 1;
        state.Add(candidates[q], threads);
        ++version;
    };

    const int32_t channels = injectionBudget ? options.channels : 1;
    std::deque<int32_t> chain;
    for (int32_t step = 0; step < units; ++step) {
        // The list never outgrows the sequence store.
        const int32_t room = kMaxQuadripoles - static_cast<int32_t>(result.list.size());
        if (room <= 0) break;
        const int32_t chainLimit = std::min(channels, room);
        const int64_t seed = best();
        if (seed < 0) break;
        const TDesignCandidate& s = candidates[static_cast<size_t>(seed)];
        take(static_cast<size_t>(seed));
        chain.assign({s.m, s.n});
        // The chain grows at either end by the best dipole from that end.
        for (int32_t length = 1; length < chainLimit; ++length) {
            double bestGain = -1.0;
            size_t bestIndex = 0;
            bool front = false;
            int32_t bestOther = -1;
            for (const bool atFront : {true, false}) {
                const int32_t end = atFront ? chain.front() : chain.back();
                for (int32_t x = 0; x < n; ++x) {
                    if (x == s.a || x == s.b || x == end) continue;
                    const size_t q = model.CandidateIndex(s.a, s.b, end, x);
                    if (!allowed[q] || used[q]) continue;
                    const double gain = state.Gain(candidates[q]);
                    if (gain > bestGain || (gain == bestGain && q < bestIndex)) {
                        bestGain = gain, bestIndex = q, front = atFront, bestOther = x;
                    }
                }
            }
            if (bestOther < 0) break;
            take(bestIndex);
            if (front)
                chain.push_front(bestOther);
            else
                chain.push_back(bestOther);
        }
        const int32_t a = model.NumberOf(s.a), b = model.NumberOf(s.b);
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            result.list.push_back({a, b, model.NumberOf(chain[i]), model.NumberOf(chain[i + 1])});
        ++result.injections;
        if (stop(0.45 + 0.55 * static_cast<double>(step + 1) / units)) return result;
    }
    if (!injectionBudget) result.injections = 0;
    result.figure = state.Figure(&result.resolution);
    result.ok = true;
    return result;
}
