#include "design/SurveyDesigner.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "compute/RestOrder.h"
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

namespace {

// Columns of the Gram matrices handled together.
constexpr int32_t kGramChunk = 32;

}  // namespace

TDesignState::TDesignState(const TResolutionModel& model, int32_t threads) : model_(model) {
    const double lambda = model.Lambda();
    const Eigen::MatrixXd& P = model.PolePole();
    W_ = P / lambda;
    d_ = Eigen::VectorXd::Constant(model.Cells(), 1.0 / lambda);
    weight_ = (lambda / model.Comprehensive().array()).matrix();

    // A = P'P / lambda and B = P' diag(1 / R_jj(comprehensive)) P / lambda, lower triangles.
    const int32_t pairs = static_cast<int32_t>(P.cols());
    offset_.resize(static_cast<size_t>(pairs));
    size_t entries = 0;
    for (int32_t k = 0; k < pairs; ++k) {
        offset_[static_cast<size_t>(k)] = entries;
        entries += static_cast<size_t>(pairs - k);
    }
    gram_.assign(2 * entries, 0.0);
    const Eigen::MatrixXd Q =
        (P.array().colwise() / model.Comprehensive().array()).matrix() / lambda;
    const size_t chunks = static_cast<size_t>((pairs + kGramChunk - 1) / kGramChunk);
    design::ParallelTriangle(chunks, design::ThreadCount(threads), [&](size_t chunk) {
        const int32_t k0 = static_cast<int32_t>(chunk) * kGramChunk;
        const int32_t width = std::min(kGramChunk, pairs - k0), rows = pairs - k0;
        const Eigen::MatrixXd a = P.rightCols(rows).transpose() * P.middleCols(k0, width) / lambda;
        const Eigen::MatrixXd b = Q.rightCols(rows).transpose() * P.middleCols(k0, width);
        for (int32_t k = 0; k < width; ++k)
            for (int32_t i = k; i < rows; ++i) {
                const size_t at = At(k0 + i, k0 + k);
                gram_[at] = a(i, k);
                gram_[at + 1] = b(i, k);
            }
    });
}

double TDesignState::Gain(const TDesignCandidate& c) const {
    // c'Ac and c'Bc over the candidate's four columns with signs + - - +.
    const int32_t col[4] = {c.am, c.an, c.bm, c.bn};
    constexpr double sign[4] = {1.0, -1.0, -1.0, 1.0};
    double ga = 0.0, gb = 0.0;
    for (int32_t x = 0; x < 4; ++x) {
        const size_t diagonal = At(col[x], col[x]);
        ga += gram_[diagonal];
        gb += gram_[diagonal + 1];
        for (int32_t y = 0; y < x; ++y) {
            const size_t at = col[x] > col[y] ? At(col[x], col[y]) : At(col[y], col[x]);
            const double f = 2.0 * sign[x] * sign[y];
            ga += f * gram_[at];
            gb += f * gram_[at + 1];
        }
    }
    const double c2 = c.coef * c.coef;
    return c2 * gb / (1.0 + c2 * ga);
}

void TDesignState::Add(const TDesignCandidate& c, int32_t threads) {
    const Eigen::MatrixXd& P = model_.PolePole();
    const Eigen::VectorXd z =
        c.coef * ((W_.col(c.am) - W_.col(c.an)) - (W_.col(c.bm) - W_.col(c.bn)));
    const Eigen::VectorXd g =
        c.coef * ((P.col(c.am) - P.col(c.an)) - (P.col(c.bm) - P.col(c.bn)));
    const double h = 1.0 / (1.0 + g.dot(z));
    const Eigen::VectorXd uz = (weight_.array() * z.array()).matrix();
    const double sigma = z.dot(uz);
    d_.array() -= h * z.array().square();
    // M^-1 loses h z z': W' = W - h z a', a = P'z; A' = A - h a a';
    // B' = B - h (a b' + b a') + h^2 (z'Uz) a a', b = W'Uz.
    const int32_t pairs = static_cast<int32_t>(W_.cols());
    Eigen::VectorXd a(pairs), b(pairs);
    design::ParallelFor(static_cast<size_t>(pairs), threads, 256,
                        [&](size_t begin, size_t end, int32_t) {
                            for (size_t col = begin; col < end; ++col) {
                                const Eigen::Index k = static_cast<Eigen::Index>(col);
                                a(k) = P.col(k).dot(z);
                                b(k) = W_.col(k).dot(uz);
                                W_.col(k) -= (h * a(k)) * z;
                            }
                        });
    const size_t chunks = static_cast<size_t>((pairs + kGramChunk - 1) / kGramChunk);
    const double* av = a.data();
    const double* bv = b.data();
    design::ParallelTriangle(chunks, pairs >= 256 ? threads : 1, [&](size_t chunk) {
        const int32_t k0 = static_cast<int32_t>(chunk) * kGramChunk;
        const int32_t k1 = std::min(pairs, k0 + kGramChunk);
        for (int32_t k = k0; k < k1; ++k) {
            const double fa = h * av[k], fb = h * bv[k] - h * h * sigma * av[k];
            double* e = gram_.data() + At(k, k);
            for (int32_t i = k; i < pairs; ++i, e += 2) {
                e[0] -= fa * av[i];
                e[1] -= fb * av[i] + fa * bv[i];
            }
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

    TDesignState state(model, threads);
    if (stop(0.4)) return result;
    std::vector<char> used(candidates.size(), 0);

    // Every candidate is scored at every step while that takes at most a billion scores; beyond,
    // lazily (a score can grow as rows are added, so this may pick a slightly different
    // candidate than the full scoring would).
    const double work = static_cast<double>(result.candidates) * units;
    const bool lazy = options.lazy && work > 1e9;

    // Electrode rest, in injections as built: the step at which each electrode last carried
    // current, and the rest a potential electrode must have at this step (0: any).
    const int32_t restSteps =
        injectionBudget
            ? TRestOrder::RestInjections(options.restSeconds, options.secondsPerInjection)
            : 0;
    constexpr int32_t kNeverCurrent = std::numeric_limits<int32_t>::min() / 4;
    std::vector<int32_t> lastCurrent(static_cast<size_t>(n), kNeverCurrent);
    int32_t step = 0;
    int32_t needed = 0;
    // How long an electrode has rested, up to what this step needs.
    const auto restOf = [&](int32_t e) {
        return std::min(needed, step - lastCurrent[static_cast<size_t>(e)]);
    };
    const auto rested = [&](int32_t e) { return restOf(e) >= needed; };
    // The rest of a candidate's potential dipole, up to what this step needs.
    const auto restOfCandidate = [&](size_t q) {
        return std::min(restOf(candidates[q].m), restOf(candidates[q].n));
    };
    const auto admissible = [&](size_t q) { return restOfCandidate(q) >= needed; };

    // With a rest, a current pair on rested electrodes takes them from the potential dipoles of
    // the injections that follow, one on electrodes that carried current lately costs nothing:
    // where every candidate is scored, its score is cut by this share for each rested current
    // electrode. (Against the greedy under the rest without it, this lifted the mean resolution
    // of a 4 x 4 grid at 30 injections and 20 s from 0.504 to 0.625, and of a 32-electrode line
    // at 150 injections and 40 s from 0.630 to 0.648.)
    constexpr double kFreshCurrentCut = 0.3;
    const auto freshCurrentShare = [&](size_t q) {
        if (needed == 0) return 1.0;
        const int32_t fresh = (rested(candidates[q].a) ? 1 : 0) + (rested(candidates[q].b) ? 1 : 0);
        return 1.0 - kFreshCurrentCut * fresh;
    };

    // The full greedy: the best unused candidate at the current state (the longest rest up to
    // what the step needs, then the highest score, then the lowest index), or -1 when none is
    // left.
    const auto bestOfAll = [&]() -> int64_t {
        std::vector<Scored> top(static_cast<size_t>(threads), Scored{-1.0, 0});
        std::vector<int32_t> topRest(static_cast<size_t>(threads), 0);
        std::vector<char> found(static_cast<size_t>(threads), 0);
        design::ParallelFor(candidates.size(), threads, 4096, [&](size_t b, size_t e, int32_t t) {
            Scored best{-std::numeric_limits<double>::infinity(), 0};
            int32_t bestRest = 0;
            bool any = false;
            for (size_t q = b; q < e; ++q) {
                if (!allowed[q] || used[q]) continue;
                const int32_t rest = restOfCandidate(q);
                if (any && rest < bestRest) continue;
                const double gain = state.Gain(candidates[q]) * freshCurrentShare(q);
                if (!any || rest > bestRest || gain > best.gain)
                    best = {gain, static_cast<uint32_t>(q)}, bestRest = rest, any = true;
            }
            top[static_cast<size_t>(t)] = best;
            topRest[static_cast<size_t>(t)] = bestRest;
            found[static_cast<size_t>(t)] = any;
        });
        int64_t chosen = -1;
        double gain = 0.0;
        int32_t rest = 0;
        // Blocks in index order: a later block wins only with a longer rest or a higher score.
        for (size_t t = 0; t < top.size(); ++t)
            if (found[t] &&
                (chosen < 0 || topRest[t] > rest || (topRest[t] == rest && top[t].gain > gain)))
                chosen = top[t].index, gain = top[t].gain, rest = topRest[t];
        return chosen;
    };

    // The lazy greedy keeps every candidate's last score in a heap and scores again only the
    // stale ones at its top.
    std::vector<uint32_t> stamp;
    uint32_t version = 1;
    std::vector<Scored> heap;
    if (lazy) {
        // Every candidate scored once: 10 % of the progress, in rounds.
        stamp.assign(candidates.size(), 0);
        heap.reserve(static_cast<size_t>(result.candidates));
        std::vector<double> gains(candidates.size(), 0.0);
        const size_t rounds = 10;
        const size_t per = (candidates.size() + rounds - 1) / rounds;
        for (size_t r = 0; r < rounds; ++r) {
            const size_t from = std::min(candidates.size(), r * per);
            const size_t to = std::min(candidates.size(), from + per);
            design::ParallelFor(to - from, threads, 4096, [&](size_t b, size_t e, int32_t) {
                for (size_t q = from + b; q < from + e; ++q)
                    if (allowed[q]) gains[q] = state.Gain(candidates[q]);
            });
            if (stop(0.4 + 0.05 * static_cast<double>(r + 1) / rounds)) return result;
        }
        for (size_t q = 0; q < candidates.size(); ++q)
            if (allowed[q]) {
                heap.push_back({gains[q], static_cast<uint32_t>(q)});
                stamp[q] = version;
            }
        std::make_heap(heap.begin(), heap.end(), Below);
    }
    const size_t batchLimit = static_cast<size_t>(16 * threads);
    std::vector<Scored> batch;
    // Candidates whose potential electrodes have not rested enough at this step are set aside
    // and go back into the heap once the step has chosen; when very many stand at the top, the
    // step scores every candidate instead.
    std::vector<Scored> aside;
    constexpr size_t kAsideLimit = 1 << 16;
    const auto lazyBest = [&]() -> int64_t {
        for (;;) {
            while (!heap.empty() && (used[heap.front().index] || !admissible(heap.front().index))) {
                if (!used[heap.front().index]) {
                    if (aside.size() >= kAsideLimit) return -2;
                    aside.push_back(heap.front());
                }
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
            // The stale scores at the top are scored again; a fresh score that leads the stale
            // ones is taken as the best.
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
    const auto best = [&]() -> int64_t {
        if (!lazy) return bestOfAll();
        const int64_t found = lazyBest();
        for (const Scored& s : aside) {
            heap.push_back(s);
            std::push_heap(heap.begin(), heap.end(), Below);
        }
        aside.clear();
        // None rests enough among the candidates at the top (or too many stand there): every
        // candidate is scored, the longest rested first.
        return found < 0 ? bestOfAll() : found;
    };
    // The rest this step asks of potential electrodes: the rest time, or where fewer than two
    // electrodes have rested that long, the longest rest two of them have.
    const auto restNeeded = [&]() {
        if (restSteps == 0) return 0;
        int32_t first = -1, second = -1;  // the two longest rests
        for (const int32_t last : lastCurrent) {
            const int32_t r = std::min(restSteps, step - last);
            if (r > first)
                second = first, first = r;
            else if (r > second)
                second = r;
        }
        return std::max(second, 0);
    };
    const auto take = [&](size_t q) {
        used[q] = 1;
        state.Add(candidates[q], threads);
        ++version;
    };

    const int32_t channels = injectionBudget ? options.channels : 1;
    std::deque<int32_t> chain;
    for (step = 0; step < units; ++step) {
        // The list never outgrows the sequence store.
        const int32_t room = kMaxQuadripoles - static_cast<int32_t>(result.list.size());
        if (room <= 0) break;
        const int32_t chainLimit = std::min(channels, room);
        needed = restNeeded();
        const int64_t seed = best();
        if (seed < 0) break;
        // Where no candidate rests enough, the chain grows on electrodes rested as long as the
        // seed's.
        needed = restOfCandidate(static_cast<size_t>(seed));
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
                    if (x == s.a || x == s.b || x == end || !rested(x)) continue;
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
        lastCurrent[static_cast<size_t>(s.a)] = step;
        lastCurrent[static_cast<size_t>(s.b)] = step;
        ++result.injections;
        if (stop(0.45 + 0.55 * static_cast<double>(step + 1) / units)) return result;
    }
    if (!injectionBudget) result.injections = 0;
    result.figure = state.Figure(&result.resolution);
    result.ok = true;
    return result;
}
