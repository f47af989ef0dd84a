#include "compute/RestOrder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <tuple>
#include <utility>

#include "compute/InjectionCount.h"

namespace {

constexpr int32_t kNever = std::numeric_limits<int32_t>::min() / 4;
// Lists of at most this many groups are repaired with moves over the whole list.
constexpr size_t kFarMoves = 1024;
// The search's budget in groups marked and measurements costed, shared by every round of the
// repair and the ladder (well under a second's work).
constexpr int64_t kWork = 400'000'000;
// The repair's steps at most, times the square of the number of groups: a short list's hard
// cases (grids with reciprocals) take a search long for their size, a tiny list's do not.
constexpr int64_t kStepsPerSquare = 100;
// The cost of a measurement below the floor of the repair: more than any number of shortfalls
// above it can weigh.
constexpr int64_t kBelowFloor = int64_t{1} << 40;

// One injection group of the input list.
struct Group {
    int32_t begin = 0;  // first quadripole, in the input
    int32_t end = 0;    // one past the last
    int32_t a = 0;
    int32_t b = 0;
    int32_t firstM = 0;
    int32_t lastN = 0;
    std::vector<int32_t> current;    // A and B, without 0, distinct
    std::vector<int32_t> potential;  // every M and N of the group, without 0, distinct
};

// The groups of `list` by the injection count's rule.
std::vector<Group> Cut(std::span<const Quadripole> list, int32_t channels,
                       int32_t& electrodeSlots) {
    std::vector<Group> groups;
    int32_t highest = 0;
    size_t i = 0;
    while (i < list.size()) {
        const Quadripole& first = list[i];
        const size_t size = TInjectionCount::RunLength(list, i, channels);
        Group g;
        g.begin = static_cast<int32_t>(i);
        g.end = static_cast<int32_t>(i + size);
        g.a = first.A;
        g.b = first.B;
        g.firstM = first.M;
        g.lastN = list[i + size - 1].N;
        for (const int32_t e : {first.A, first.B})
            if (e > 0 && std::find(g.current.begin(), g.current.end(), e) == g.current.end())
                g.current.push_back(e);
        for (size_t k = i; k < i + size; ++k)
            for (const int32_t e : {list[k].M, list[k].N})
                if (e > 0 &&
                    std::find(g.potential.begin(), g.potential.end(), e) == g.potential.end())
                    g.potential.push_back(e);
        for (const int32_t e : {first.A, first.B, first.M, first.N}) highest = std::max(highest, e);
        for (const int32_t e : g.potential) highest = std::max(highest, e);
        groups.push_back(std::move(g));
        i += size;
    }
    electrodeSlots = highest + 1;
    return groups;
}

// True when the count would join group `next` to group `previous` placed right before it.
bool Joins(const Group& previous, const Group& next, int32_t channels) {
    return previous.a == next.a && previous.b == next.b &&
           previous.end - previous.begin < channels && next.firstM == previous.lastN;
}

// The score of an order: the shortest rest in injections, capped at the asked rest (larger is
// better), then the measurements that fall short (fewer is better). The shortest rest comes
// first: a measurement read right after its electrode carried current is spoiled most, and
// fewer short measurements are no gain when one of them is read that soon.
struct Score {
    int32_t shortest = 0;
    int32_t shortCount = 0;
    bool operator<(const Score& other) const {  // "worse than"
        return shortest != other.shortest ? shortest < other.shortest
                                          : shortCount > other.shortCount;
    }
};

class Problem {
  public:
    Problem(std::span<const Quadripole> list, int32_t channels, int32_t rest)
        : list_(list), channels_(std::max(channels, int32_t{1})), rest_(rest) {
        groups_ = Cut(list, channels_, slots_);
        pairBegin_.reserve(groups_.size() + 1);
        pairs_.reserve(list.size());
        currents_.reserve(groups_.size());
        for (const Group& g : groups_) {
            currents_.push_back(
                {g.current.empty() ? 0 : g.current[0], g.current.size() < 2 ? 0 : g.current[1]});
            pairBegin_.push_back(static_cast<int32_t>(pairs_.size()));
            for (int32_t k = g.begin; k < g.end; ++k) {
                const Quadripole& q = list_[static_cast<size_t>(k)];
                if (OwnCurrent(g, q))
                    ++unavoidable_;
                else
                    pairs_.push_back({std::max(q.M, 0), std::max(q.N, 0)});
            }
        }
        pairBegin_.push_back(static_cast<int32_t>(pairs_.size()));
    }

    // The current electrodes of group h (0 for none), packed for the repair's costing.
    const std::array<int32_t, 2>& Currents(size_t h) const { return currents_[h]; }

    // The potential electrodes (0 for none) of the measurements of group h that some order
    // may rest, packed for the repair's costing.
    std::span<const std::array<int32_t, 2>> Pairs(size_t h) const {
        return {pairs_.data() + pairBegin_[h],
                static_cast<size_t>(pairBegin_[h + 1] - pairBegin_[h])};
    }

    // True when q measures on an electrode its own injection carries current on: it has no
    // rest in any order.
    static bool OwnCurrent(const Group& g, const Quadripole& q) {
        for (const int32_t e : {q.M, q.N})
            if (e > 0 && std::find(g.current.begin(), g.current.end(), e) != g.current.end())
                return true;
        return false;
    }
    // The measurements that fall short in every order.
    int32_t Unavoidable() const { return unavoidable_; }

    const std::vector<Group>& Groups() const { return groups_; }

    // Scores an order of the groups.
    Score Evaluate(const std::vector<int32_t>& order) const {
        std::vector<int32_t> last(static_cast<size_t>(slots_), kNever);
        Score score{rest_, 0};
        for (size_t p = 0; p < order.size(); ++p) {
            const Group& g = groups_[static_cast<size_t>(order[p])];
            Place(g, static_cast<int32_t>(p), last, score);
        }
        return score;
    }

    // Accounts the measurements of g placed at position p, then marks its current electrodes.
    void Place(const Group& g, int32_t p, std::vector<int32_t>& last, Score& score) const {
        for (const int32_t e : g.current) last[static_cast<size_t>(e)] = p;
        for (int32_t k = g.begin; k < g.end; ++k) {
            const Quadripole& q = list_[static_cast<size_t>(k)];
            int32_t gap = rest_;
            for (const int32_t e : {q.M, q.N})
                if (e > 0) gap = std::min(gap, p - last[static_cast<size_t>(e)]);
            if (gap < rest_) {
                ++score.shortCount;
                score.shortest = std::min(score.shortest, gap);
            }
        }
    }

    bool Allowed(const std::vector<int32_t>& order, const Group& next) const {
        return order.empty() || !Joins(groups_[static_cast<size_t>(order.back())], next, channels_);
    }

    // List scheduling: position after position, the group of best key among those whose
    // waiting electrodes have rested, or, when none has, the one nearest to having rested.
    // Forward, a group waits on its potential electrodes and marks its current ones; backward
    // (building the list from its end) the roles swap, which solves the same problem read in
    // reverse time.
    // Adds the put-backs of waiting groups to `putBacks`.
    std::vector<int32_t> Greedy(const std::vector<int64_t>& key, bool backward,
                                int64_t& putBacks) const {
        const size_t n = groups_.size();
        const auto waits = [&](size_t h) -> const std::vector<int32_t>& {
            return backward ? groups_[h].current : groups_[h].potential;
        };
        const auto marks = [&](size_t h) -> const std::vector<int32_t>& {
            return backward ? groups_[h].potential : groups_[h].current;
        };
        std::vector<int32_t> last(static_cast<size_t>(slots_), kNever);
        const auto readyAt = [&](size_t h) {
            int32_t at = kNever;
            for (const int32_t e : waits(h)) at = std::max(at, last[static_cast<size_t>(e)]);
            return at == kNever ? kNever : at + rest_;
        };
        using Ready = std::pair<int64_t, int32_t>;              // key, group
        using Waiting = std::tuple<int32_t, int64_t, int32_t>;  // ready at, key, group
        std::priority_queue<Ready, std::vector<Ready>, std::greater<>> ready;
        std::priority_queue<Waiting, std::vector<Waiting>, std::greater<>> waiting;
        for (size_t h = 0; h < n; ++h) ready.emplace(key[h], static_cast<int32_t>(h));

        std::vector<int32_t> order;
        order.reserve(n);
        std::vector<int32_t> aside;
        int32_t previous = -1;
        const auto joins = [&](int32_t h) {
            if (previous < 0) return false;
            const Group& g = groups_[static_cast<size_t>(h)];
            const Group& p = groups_[static_cast<size_t>(previous)];
            return backward ? Joins(g, p, channels_) : Joins(p, g, channels_);
        };
        for (int32_t p = 0; p < static_cast<int32_t>(n); ++p) {
            while (!waiting.empty() && std::get<0>(waiting.top()) <= p) {
                const auto [at, k, h] = waiting.top();
                waiting.pop();
                const int32_t now = readyAt(static_cast<size_t>(h));
                if (now <= p) {
                    ready.emplace(k, h);
                } else {
                    ++putBacks;
                    waiting.emplace(now, k, h);
                }
            }
            int32_t chosen = -1;
            while (!ready.empty()) {
                const auto [k, h] = ready.top();
                ready.pop();
                const int32_t now = readyAt(static_cast<size_t>(h));
                if (now > p) {
                    ++putBacks;
                    waiting.emplace(now, k, h);
                } else if (joins(h)) {
                    aside.push_back(h);
                } else {
                    chosen = h;
                    break;
                }
            }
            // Nothing has rested: the group nearest to it (recorded times only grow, so a
            // top whose time is still right is the true nearest).
            while (chosen < 0 && !waiting.empty()) {
                const auto [at, k, h] = waiting.top();
                waiting.pop();
                const int32_t now = readyAt(static_cast<size_t>(h));
                if (now != at) {
                    ++putBacks;
                    waiting.emplace(now, k, h);
                } else if (joins(h)) {
                    aside.push_back(h);
                } else {
                    chosen = h;
                }
            }
            // Only groups that would join the previous one are left: take one anyway (it is
            // placed apart below by the caller's check failing; cannot happen with two groups
            // of one current pair unless every remaining group is of that pair).
            if (chosen < 0) {
                chosen = aside.back();
                aside.pop_back();
            }
            for (const int32_t h : aside) ready.emplace(key[static_cast<size_t>(h)], h);
            aside.clear();
            order.push_back(chosen);
            previous = chosen;
            for (const int32_t e : marks(static_cast<size_t>(chosen)))
                last[static_cast<size_t>(e)] = p;
        }
        if (backward) std::reverse(order.begin(), order.end());
        return order;
    }

    // An order in which few groups come after a group that uses one of their potential
    // electrodes for current (the greedy feedback arc set order of Eades, Lin and Smyth, on the
    // graph g -> h when g measures on a current electrode of h, arcs counted per electrode):
    // groups with nothing to measure after others go last, those nothing needs first, and of the
    // rest the one with the most arcs out against in. Returns each group's rank, or an empty
    // vector when the graph is too large to be worth it.
    std::vector<int64_t> ArcOrder() const {
        const size_t n = groups_.size();
        const auto slots = static_cast<size_t>(slots_);
        std::vector<std::vector<int32_t>> currentOf(slots), potentialOf(slots);
        for (size_t h = 0; h < n; ++h) {
            for (const int32_t e : groups_[h].current)
                currentOf[static_cast<size_t>(e)].push_back(static_cast<int32_t>(h));
            for (const int32_t e : groups_[h].potential)
                potentialOf[static_cast<size_t>(e)].push_back(static_cast<int32_t>(h));
        }
        int64_t arcs = 0;
        for (size_t e = 0; e < slots; ++e)
            arcs += static_cast<int64_t>(currentOf[e].size()) *
                    static_cast<int64_t>(potentialOf[e].size());
        // Its work is the arcs': a few hundred a group at most, so that it stays a small part of
        // the search's budget even where every group waits on every other.
        if (arcs > std::min<int64_t>(20'000'000, 1'000'000 + 500 * static_cast<int64_t>(n)))
            return {};
        const auto holds = [](const std::vector<int32_t>& set, int32_t e) {
            return std::find(set.begin(), set.end(), e) != set.end();
        };
        std::vector<int64_t> out(n, 0), in(n, 0);
        for (size_t h = 0; h < n; ++h) {
            const Group& g = groups_[h];
            for (const int32_t e : g.potential)
                out[h] += static_cast<int64_t>(currentOf[static_cast<size_t>(e)].size()) -
                          (holds(g.current, e) ? 1 : 0);
            for (const int32_t e : g.current)
                in[h] += static_cast<int64_t>(potentialOf[static_cast<size_t>(e)].size()) -
                         (holds(g.potential, e) ? 1 : 0);
        }
        int64_t spread = 1;
        for (size_t h = 0; h < n; ++h) spread = std::max({spread, out[h], in[h]});
        std::vector<std::vector<int32_t>> bucket(static_cast<size_t>(2 * spread + 1));
        int64_t top = 0;
        const auto file = [&](size_t h) {
            const int64_t at = out[h] - in[h] + spread;
            bucket[static_cast<size_t>(at)].push_back(static_cast<int32_t>(h));
            top = std::max(top, at);
        };
        std::vector<int32_t> ends;  // groups that may have become sinks or sources
        for (size_t h = 0; h < n; ++h) {
            file(h);
            if (out[h] == 0 || in[h] == 0) ends.push_back(static_cast<int32_t>(h));
        }
        std::vector<char> removed(n, 0);
        std::vector<int32_t> head, tail;
        const auto remove = [&](size_t h) {
            removed[h] = 1;
            const Group& g = groups_[h];
            for (const int32_t e : g.potential)
                for (const int32_t k : currentOf[static_cast<size_t>(e)]) {
                    const auto u = static_cast<size_t>(k);
                    if (removed[u] || holds(groups_[u].potential, e)) continue;
                    if (--in[u] == 0) ends.push_back(k);
                    file(u);
                }
            for (const int32_t e : g.current)
                for (const int32_t k : potentialOf[static_cast<size_t>(e)]) {
                    const auto u = static_cast<size_t>(k);
                    if (removed[u] || holds(groups_[u].current, e)) continue;
                    if (--out[u] == 0) ends.push_back(k);
                    file(u);
                }
        };
        size_t left = n;
        while (left > 0) {
            int32_t chosen = -1;
            bool sink = false;
            while (!ends.empty() && chosen < 0) {
                const int32_t k = ends.back();
                ends.pop_back();
                const auto u = static_cast<size_t>(k);
                if (removed[u]) continue;
                if (out[u] == 0) {
                    chosen = k;
                    sink = true;
                } else if (in[u] == 0) {
                    chosen = k;
                }
            }
            while (chosen < 0) {
                std::vector<int32_t>& b = bucket[static_cast<size_t>(top)];
                if (b.empty()) {
                    --top;
                    continue;
                }
                const int32_t k = b.back();
                b.pop_back();
                const auto u = static_cast<size_t>(k);
                if (!removed[u] && out[u] - in[u] + spread == top) chosen = k;
            }
            (sink ? tail : head).push_back(chosen);
            remove(static_cast<size_t>(chosen));
            --left;
        }
        head.insert(head.end(), tail.rbegin(), tail.rend());
        std::vector<int64_t> rank(n);
        for (size_t i = 0; i < n; ++i) rank[static_cast<size_t>(head[i])] = static_cast<int64_t>(i);
        return rank;
    }

    // Sweeps by electrode number (along a line, the numbers follow the position): groups that
    // measure beyond their current electrodes ascending by their highest current electrode, so
    // that the sweep measures ahead of the current; the others descending by their lowest one.
    // The descending sweep is cut in two around the ascending one, at the cut that scores best
    // (and the same with the roles swapped), since both sweeps meet at an end.
    std::vector<int32_t> Sweeps() const {
        std::vector<int32_t> ahead, behind;
        for (size_t h = 0; h < groups_.size(); ++h) {
            const Group& g = groups_[h];
            double current = 0.0, potential = 0.0;
            for (const int32_t e : g.current) current += e;
            for (const int32_t e : g.potential) potential += e;
            if (!g.current.empty()) current /= static_cast<double>(g.current.size());
            if (!g.potential.empty()) potential /= static_cast<double>(g.potential.size());
            (potential >= current ? ahead : behind).push_back(static_cast<int32_t>(h));
        }
        const auto high = [&](int32_t h) {
            const Group& g = groups_[static_cast<size_t>(h)];
            return g.current.empty() ? 0 : *std::max_element(g.current.begin(), g.current.end());
        };
        const auto low = [&](int32_t h) {
            const Group& g = groups_[static_cast<size_t>(h)];
            return g.current.empty() ? 0 : *std::min_element(g.current.begin(), g.current.end());
        };
        std::stable_sort(ahead.begin(), ahead.end(), [&](int32_t x, int32_t y) {
            return std::pair{high(x), low(x)} < std::pair{high(y), low(y)};
        });
        std::stable_sort(behind.begin(), behind.end(), [&](int32_t x, int32_t y) {
            return std::pair{low(x), high(x)} > std::pair{low(y), high(y)};
        });
        std::vector<int32_t> best;
        Score bestScore{-1, 0};
        const auto tryCuts = [&](const std::vector<int32_t>& split,
                                 const std::vector<int32_t>& whole) {
            const size_t steps = std::min<size_t>(split.size(), 32);
            for (size_t k = 0; k <= steps; ++k) {
                const size_t cut = steps == 0 ? 0 : split.size() * k / steps;
                std::vector<int32_t> order(split.begin(),
                                           split.begin() + static_cast<std::ptrdiff_t>(cut));
                order.insert(order.end(), whole.begin(), whole.end());
                order.insert(order.end(), split.begin() + static_cast<std::ptrdiff_t>(cut),
                             split.end());
                if (!Valid(order)) continue;
                const Score score = Evaluate(order);
                if (best.empty() || bestScore < score) {
                    bestScore = score;
                    best = std::move(order);
                }
            }
        };
        tryCuts(behind, ahead);
        tryCuts(ahead, behind);
        return best;
    }

    bool Valid(const std::vector<int32_t>& order) const {
        for (size_t p = 1; p < order.size(); ++p)
            if (Joins(groups_[static_cast<size_t>(order[p - 1])],
                      groups_[static_cast<size_t>(order[p])], channels_))
                return false;
        return true;
    }

    // Exhaustive search with pruning on the score so far (it only worsens as groups are added).
    void Search(std::vector<int32_t>& order, std::vector<char>& used, std::vector<int32_t>& last,
                Score score, Score& best, std::vector<int32_t>& bestOrder) const {
        const size_t n = groups_.size();
        if (order.size() == n) {
            if (best < score || bestOrder.empty()) {
                best = score;
                bestOrder = order;
            }
            return;
        }
        const int32_t p = static_cast<int32_t>(order.size());
        for (size_t h = 0; h < n; ++h) {
            if (used[h]) continue;
            const Group& g = groups_[h];
            if (!Allowed(order, g)) continue;
            std::vector<int32_t> saved;
            saved.reserve(g.current.size());
            for (const int32_t e : g.current) saved.push_back(last[static_cast<size_t>(e)]);
            Score next = score;
            Place(g, p, last, next);
            if (bestOrder.empty() || best < next) {
                used[h] = 1;
                order.push_back(static_cast<int32_t>(h));
                Search(order, used, last, next, best, bestOrder);
                order.pop_back();
                used[h] = 0;
            }
            for (size_t i = 0; i < g.current.size(); ++i)
                last[static_cast<size_t>(g.current[i])] = saved[i];
            if (!bestOrder.empty() && best.shortest == rest_ && best.shortCount == 0) return;
        }
    }

    int32_t Slots() const { return slots_; }
    int32_t Rest() const { return rest_; }

    std::vector<Quadripole> Write(const std::vector<int32_t>& order) const {
        std::vector<Quadripole> out;
        out.reserve(list_.size());
        for (const int32_t h : order) {
            const Group& g = groups_[static_cast<size_t>(h)];
            out.insert(out.end(), list_.begin() + g.begin, list_.begin() + g.end);
        }
        return out;
    }

  private:
    std::span<const Quadripole> list_;
    int32_t channels_;
    int32_t rest_;
    int32_t slots_ = 1;
    std::vector<Group> groups_;
    int32_t unavoidable_ = 0;
    std::vector<std::array<int32_t, 2>> currents_;
    std::vector<std::array<int32_t, 2>> pairs_;
    std::vector<int32_t> pairBegin_;
};

// Local repair of an order by annealing: swaps of two groups and moves of a group, most of them
// aimed at the groups whose measurements fall short, the others anywhere in the list (a group
// that blocks may stand far from the one it blocks). A short measurement costs its shortfall in
// injections plus the rest time, so that fewer short measurements come first and shorter
// shortfalls next. Changes are evaluated on the windows they affect only: a measurement's rest
// depends on the rest time's worth of groups before it.
class Repair {
  public:
    Repair(const Problem& problem, int32_t channels, std::vector<int32_t> order)
        : problem_(problem),
          channels_(channels),
          rest_(problem.Rest()),
          order_(std::move(order)),
          stamp_(static_cast<size_t>(problem.Slots()), 0),
          last_(static_cast<size_t>(problem.Slots()), 0),
          cost_(order_.size(), 0),
          where_(order_.size(), -1),
          position_(order_.size(), 0) {
        Reset(order_, true, 0);
    }

    const std::vector<int32_t>& Order() const { return order_; }
    size_t Shortfalls() const { return bad_.size(); }
    int64_t Work() const { return work_; }

    // Starts again from `order` (as valid as the one given at construction), costing a
    // shortfall by its square (the worst first) or as it is (the fewest first). A measurement
    // that rests less than `floor` injections costs so much that no step makes one.
    void Reset(const std::vector<int32_t>& order, bool squared, int32_t floor) {
        order_ = order;
        squared_ = squared;
        floor_ = floor;
        std::fill(cost_.begin(), cost_.end(), 0);
        bad_.clear();
        std::fill(where_.begin(), where_.end(), -1);
        for (size_t p = 0; p < order_.size(); ++p) {
            position_[static_cast<size_t>(order_[p])] = p;
            SetCost(order_[p], GroupCost(p));
        }
    }

    // Runs `steps` attempts or until `allowance` units of work (groups marked and measurements
    // costed) are spent, whichever comes first, cooling from `hot` (in cost units) to a
    // thousandth of it; calls `keep` with the order whenever the total cost reaches a new low.
    // Stops early when nothing falls short.
    template <typename Keep>
    void Run(int64_t steps, int64_t allowance, uint64_t seed, double hot, Keep keep) {
        const size_t n = order_.size();
        if (n < 2 || bad_.empty()) return;
        std::mt19937_64 random(seed);
        const auto below = [&](uint64_t bound) { return static_cast<size_t>(random() % bound); };
        const auto unit = [&]() { return static_cast<double>(random() >> 11) * 0x1.0p-53; };
        int64_t total = 0;
        for (const int64_t c : cost_) total += c;
        int64_t lowest = total;
        // Moves reach anywhere in a short list; in a long one, a few rest times (a move reads
        // the groups between its ends).
        const size_t reach = n <= kFarMoves ? n : static_cast<size_t>(std::max(8 * rest_, 2));
        const int64_t start = work_;
        for (int64_t step = 0; step < steps && !bad_.empty(); ++step) {
            const double done =
                std::max(static_cast<double>(step) / static_cast<double>(steps),
                         static_cast<double>(work_ - start) / static_cast<double>(allowance));
            if (done >= 1.0) break;
            const double temperature = hot * std::pow(1e-3, done);
            const uint64_t draw = random();
            const size_t from = position_[static_cast<size_t>(bad_[below(bad_.size())])];
            // The group itself, one a little before it (the likely current user), or any.
            size_t a = from;
            if ((draw & 3u) == 1u)
                a = from - std::min(from, 1 + below(static_cast<uint64_t>(rest_)));
            else if ((draw & 2u) != 0)
                a = below(n);
            size_t b;
            bool swap = (draw & 4u) != 0;
            const size_t blocker = (draw & 48u) == 0 ? Blocker(from) : n;
            if (blocker < n) {
                // A repair aimed at the cause: the short group moved just before the group
                // that last used one of its electrodes for current, or a rest time after it,
                // or that group moved just after it.
                swap = false;
                const uint64_t how = (draw >> 6) % 3;
                if (how == 0) {
                    a = from;
                    b = blocker;
                } else if (how == 1) {
                    a = from;
                    b = std::min(n - 1, blocker + static_cast<size_t>(rest_));
                } else {
                    a = blocker;
                    b = from;
                }
            } else if (swap) {
                b = below(n);
            } else {
                const size_t lo = a > reach ? a - reach : 0;
                const size_t hi = std::min(n - 1, a + reach);
                b = lo + below(hi - lo + 1);
            }
            if (a == b) continue;
            const size_t first = std::min(a, b), second = std::max(a, b);
            // Windows whose cost may change: a measurement's rest depends on the groups less
            // than a rest time before it, so beyond a rest time past either changed place the
            // groups keep their costs (those between the places of a move shift by one, with
            // everything they depend on).
            const auto span = static_cast<size_t>(rest_);
            size_t windows = 1;
            window_[0] = {first, std::min(n, second + span)};
            if (second - first > span) {
                window_[0] = {first, std::min(n, first + span)};
                window_[1] = {second, std::min(n, second + span)};
                windows = 2;
            }
            Apply(swap, a, b);
            if (!Allowed(first, second)) {
                Undo(swap, a, b);
                continue;
            }
            // The groups in the windows now, at their costs before the step and after.
            int64_t before = 0, after = 0;
            fresh_.clear();
            for (size_t w = 0; w < windows; ++w) {
                Fill(window_[w].first);
                for (size_t p = window_[w].first; p < window_[w].second; ++p) {
                    before += cost_[static_cast<size_t>(order_[p])];
                    fresh_.push_back(Cost(p));
                    after += fresh_.back();
                }
            }
            const int64_t delta = after - before;
            if (delta <= 0 || unit() < std::exp(-static_cast<double>(delta) / temperature)) {
                size_t k = 0;
                for (size_t w = 0; w < windows; ++w)
                    for (size_t p = window_[w].first; p < window_[w].second; ++p)
                        SetCost(order_[p], fresh_[k++]);
                total += delta;
                if (total < lowest) {
                    lowest = total;
                    keep(order_);
                }
            } else {
                Undo(swap, a, b);
            }
        }
    }

  private:
    // The position of the latest group, less than a rest time before the group at p, whose
    // current electrodes the group at p measures on; the list's size when there is none.
    size_t Blocker(size_t p) const {
        const Group& g = problem_.Groups()[static_cast<size_t>(order_[p])];
        const size_t lo = p > static_cast<size_t>(rest_) ? p - static_cast<size_t>(rest_) : 0;
        for (size_t q = p; q-- > lo;) {
            const Group& h = problem_.Groups()[static_cast<size_t>(order_[q])];
            for (const int32_t e : h.current)
                if (std::find(g.potential.begin(), g.potential.end(), e) != g.potential.end())
                    return q;
        }
        return order_.size();
    }

    void Apply(bool swap, size_t a, size_t b) {
        if (swap) {
            std::swap(order_[a], order_[b]);
        } else if (a < b) {
            std::rotate(order_.begin() + static_cast<std::ptrdiff_t>(a),
                        order_.begin() + static_cast<std::ptrdiff_t>(a) + 1,
                        order_.begin() + static_cast<std::ptrdiff_t>(b) + 1);
        } else {
            std::rotate(order_.begin() + static_cast<std::ptrdiff_t>(b),
                        order_.begin() + static_cast<std::ptrdiff_t>(a),
                        order_.begin() + static_cast<std::ptrdiff_t>(a) + 1);
        }
        const size_t lo = std::min(a, b), hi = swap ? lo : std::max(a, b);
        for (size_t p = lo; p <= hi; ++p) position_[static_cast<size_t>(order_[p])] = p;
        if (swap) position_[static_cast<size_t>(order_[std::max(a, b)])] = std::max(a, b);
    }
    void Undo(bool swap, size_t a, size_t b) {
        if (swap)
            Apply(true, a, b);
        else
            Apply(false, b, a);
    }
    // No two neighbours around the changed places would be joined by the count.
    bool Allowed(size_t first, size_t second) const {
        const auto ok = [&](size_t p) {  // p and p + 1
            if (p + 1 >= order_.size()) return true;
            return !Joins(problem_.Groups()[static_cast<size_t>(order_[p])],
                          problem_.Groups()[static_cast<size_t>(order_[p + 1])], channels_);
        };
        const auto around = [&](size_t p) { return (p == 0 || ok(p - 1)) && ok(p); };
        return around(first) && around(second);
    }

    // Starts a reading of costs from lo on: the current electrodes of the rest time's worth of
    // groups before are marked as Cost moves forward.
    void Fill(size_t lo) {
        ++clock_;
        fillAt_ = lo > static_cast<size_t>(rest_) ? lo - static_cast<size_t>(rest_) : 0;
    }
    // The cost of the group at p; positions must be asked in increasing order after Fill.
    int64_t Cost(size_t p) {
        while (fillAt_ <= p) {
            ++work_;
            for (const int32_t e : problem_.Currents(static_cast<size_t>(order_[fillAt_]))) {
                if (e <= 0) continue;
                stamp_[static_cast<size_t>(e)] = clock_;
                last_[static_cast<size_t>(e)] = static_cast<int64_t>(fillAt_);
            }
            ++fillAt_;
        }
        // Measurements on their own current electrodes are left out: short in every order, no
        // step helps them. Electrode 0 (none) is never stamped.
        int64_t cost = 0;
        const auto pairs = problem_.Pairs(static_cast<size_t>(order_[p]));
        work_ += 1 + static_cast<int64_t>(pairs.size());
        for (const auto& [m, n] : pairs) {
            int64_t gap = rest_;
            if (stamp_[static_cast<size_t>(m)] == clock_)
                gap = std::min(gap, static_cast<int64_t>(p) - last_[static_cast<size_t>(m)]);
            if (stamp_[static_cast<size_t>(n)] == clock_)
                gap = std::min(gap, static_cast<int64_t>(p) - last_[static_cast<size_t>(n)]);
            if (gap < rest_) {
                const int64_t shortfall = rest_ - gap;
                const int64_t square = shortfall * shortfall;
                cost += (squared_ ? square : shortfall) + rest_;
                if (gap < floor_) cost += kBelowFloor;
            }
        }
        return cost;
    }
    int64_t GroupCost(size_t p) {
        Fill(p);
        return Cost(p);
    }
    // Sets the cost of group g (its index in the input).
    void SetCost(int32_t g, int64_t c) {
        const auto i = static_cast<size_t>(g);
        const bool was = cost_[i] > 0;
        cost_[i] = c;
        if (was == (c > 0)) return;
        if (c > 0) {
            where_[i] = static_cast<int32_t>(bad_.size());
            bad_.push_back(g);
        } else {
            const auto at = static_cast<size_t>(where_[i]);
            bad_[at] = bad_.back();
            where_[static_cast<size_t>(bad_[at])] = static_cast<int32_t>(at);
            bad_.pop_back();
            where_[i] = -1;
        }
    }

    const Problem& problem_;
    int32_t channels_;
    int32_t rest_;
    std::vector<int32_t> order_;
    std::vector<uint64_t> stamp_;
    std::vector<int64_t> last_;
    uint64_t clock_ = 0;
    size_t fillAt_ = 0;
    std::pair<size_t, size_t> window_[2];
    std::vector<int64_t> fresh_;
    // By group (its index in the input): its cost, its place in bad_ (-1 when its cost is 0),
    // its position in order_.
    std::vector<int64_t> cost_;
    std::vector<int32_t> bad_;  // the groups with a cost
    std::vector<int32_t> where_;
    bool squared_ = true;
    int32_t floor_ = 0;
    std::vector<size_t> position_;
    int64_t work_ = 0;  // groups marked and measurements costed
};

std::vector<int32_t> Identity(size_t n) {
    std::vector<int32_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<int32_t>(i);
    return order;
}

TRestOrder::Result Finish(const Problem& problem, std::span<const Quadripole> list,
                          std::vector<int32_t> order, int32_t channels, double restSeconds,
                          double secondsPerInjection) {
    TRestOrder::Result result;
    result.List = problem.Write(order);
    result.Order = std::move(order);
    result.Figures = TRestOrder::Measure(result.List, channels, restSeconds, secondsPerInjection);
    (void)list;
    return result;
}

}  // namespace

bool TRestOrder::RestsBetter(const TRestFigures& a, const TRestFigures& b) {
    const auto capped = [](const TRestFigures& f) {
        return f.shortestSeconds ? std::min(*f.shortestSeconds, f.askedSeconds) : f.askedSeconds;
    };
    if (capped(a) != capped(b)) return capped(a) > capped(b);
    return a.shortMeasurements < b.shortMeasurements;
}

int32_t TRestOrder::RestInjections(double restSeconds, double secondsPerInjection) {
    if (!(restSeconds > 0.0) || !(secondsPerInjection > 0.0)) return 0;
    // A hair below the exact quotient counts as reaching it (60 / 2 is 30 injections, not 31).
    const double quotient = restSeconds / secondsPerInjection;
    const double whole = std::ceil(quotient - 1e-9 * std::max(1.0, quotient));
    return static_cast<int32_t>(std::min(whole, 1e9));
}

TRestFigures TRestOrder::Measure(std::span<const Quadripole> list, int32_t channels,
                                 double restSeconds, double secondsPerInjection) {
    TRestFigures figures;
    figures.askedSeconds = std::max(restSeconds, 0.0);
    const int32_t rest = RestInjections(restSeconds, secondsPerInjection);
    int32_t slots = 1;
    const std::vector<Group> groups = Cut(list, channels, slots);
    figures.injections = static_cast<int32_t>(groups.size());
    std::vector<int32_t> last(static_cast<size_t>(slots), kNever);
    int32_t shortest = std::numeric_limits<int32_t>::max();
    for (size_t p = 0; p < groups.size(); ++p) {
        const Group& g = groups[p];
        const auto at = static_cast<int32_t>(p);
        for (const int32_t e : g.current) last[static_cast<size_t>(e)] = at;
        for (int32_t k = g.begin; k < g.end; ++k) {
            const Quadripole& q = list[static_cast<size_t>(k)];
            int32_t gap = std::numeric_limits<int32_t>::max();
            for (const int32_t e : {q.M, q.N})
                if (e > 0 && last[static_cast<size_t>(e)] != kNever)
                    gap = std::min(gap, at - last[static_cast<size_t>(e)]);
            shortest = std::min(shortest, gap);
            if (gap < rest) ++figures.shortMeasurements;
        }
    }
    if (shortest != std::numeric_limits<int32_t>::max())
        figures.shortestSeconds = shortest * secondsPerInjection;
    return figures;
}

TRestOrder::Result TRestOrder::Order(std::span<const Quadripole> list, int32_t channels,
                                     double restSeconds, double secondsPerInjection) {
    const int32_t rest = RestInjections(restSeconds, secondsPerInjection);
    const Problem problem(list, channels, rest);
    const size_t n = problem.Groups().size();
    std::vector<int32_t> best = Identity(n);
    if (rest <= 0 || n < 2)
        return Finish(problem, list, best, channels, restSeconds, secondsPerInjection);
    Score bestScore = problem.Evaluate(best);
    // Measurements on their own injection's current electrodes fall short whatever the order.
    const int32_t unavoidable = problem.Unavoidable();
    if (bestScore.shortCount == unavoidable)
        return Finish(problem, list, best, channels, restSeconds, secondsPerInjection);

    // Keys (smaller first): the given order, and the pressure of a group, the current uses of
    // its potential electrodes against the measurements on its current ones: a group many
    // others would block should come early, one that blocks many should come late.
    std::vector<int32_t> currentUses(static_cast<size_t>(problem.Slots()), 0);
    std::vector<int32_t> potentialUses(static_cast<size_t>(problem.Slots()), 0);
    for (const Group& g : problem.Groups()) {
        for (const int32_t e : g.current) ++currentUses[static_cast<size_t>(e)];
        for (const int32_t e : g.potential) ++potentialUses[static_cast<size_t>(e)];
    }
    std::vector<int64_t> given(n), pressure(n);
    for (size_t h = 0; h < n; ++h) {
        const Group& g = problem.Groups()[h];
        int64_t blockers = 0, blocked = 0;
        for (const int32_t e : g.potential) blockers += currentUses[static_cast<size_t>(e)];
        for (const int32_t e : g.current) blocked += potentialUses[static_cast<size_t>(e)];
        given[h] = static_cast<int64_t>(h);
        pressure[h] = (blocked - blockers) * static_cast<int64_t>(n) + static_cast<int64_t>(h);
    }
    std::vector<int64_t> reversedGiven(n);
    for (size_t h = 0; h < n; ++h) reversedGiven[h] = -given[h];
    std::vector<int64_t> reversedPressure(n);
    for (size_t h = 0; h < n; ++h) reversedPressure[h] = -pressure[h];

    // Besides the best order, the one with the fewest short measurements (then the longest
    // shortest rest): the repair looks for an order where nothing falls short from there.
    std::vector<int32_t> fewest = best;
    Score fewestScore = bestScore;
    const auto consider = [&](std::vector<int32_t> order) {
        if (order.size() != n || !problem.Valid(order)) return;
        const Score score = problem.Evaluate(order);
        if (score.shortCount != fewestScore.shortCount ? score.shortCount < fewestScore.shortCount
                                                       : score.shortest > fewestScore.shortest) {
            fewestScore = score;
            fewest = order;
        }
        if (bestScore < score) {
            bestScore = score;
            best = std::move(order);
        }
    };
    // The list schedulings cost little unless nearly every group waits on nearly every other
    // (a long rest over few electrodes): there a pass takes tens of times the list's size in
    // put-backs, and the passes built backward, the best there, go first; the others are left
    // out once the put-backs reach this many.
    int64_t putBacks = 0;
    const int64_t patience = 48 * static_cast<int64_t>(n) + 100'000;
    const auto greedy = [&](const std::vector<int64_t>& key, bool backward) {
        if (putBacks <= patience) consider(problem.Greedy(key, backward, putBacks));
    };
    greedy(reversedGiven, true);
    greedy(reversedPressure, true);
    greedy(given, false);
    greedy(pressure, false);
    if (std::vector<int32_t> swept = problem.Sweeps(); !swept.empty()) consider(std::move(swept));
    if (const std::vector<int64_t> rank = problem.ArcOrder(); !rank.empty()) {
        std::vector<int32_t> ranked(n);
        for (size_t h = 0; h < n; ++h)
            ranked[static_cast<size_t>(rank[h])] = static_cast<int32_t>(h);
        consider(ranked);
        std::vector<int64_t> reversedRank(n);
        for (size_t h = 0; h < n; ++h) reversedRank[h] = -rank[h];
        greedy(rank, false);
        greedy(reversedRank, true);
    }
    if (bestScore.shortCount > unavoidable) {
        // A step reads the groups from the first place it changes to a rest time past the last:
        // a few rest times in a long list, where moves stay near, up to half the list in a short
        // one. The steps are bounded so that the work stays near a second at most whatever the
        // list.
        const int64_t perGroup = 2 + static_cast<int64_t>(list.size() / n);
        const int64_t reach = n <= kFarMoves ? static_cast<int64_t>(n) / 2 : 4 * rest;
        const int64_t work = (reach + 2 * static_cast<int64_t>(rest)) * perGroup;
        const int64_t steps = std::clamp<int64_t>(
            kWork / work, 1000,
            kStepsPerSquare * static_cast<int64_t>(n) * static_cast<int64_t>(n));
        struct Round {
            bool squared;
            double heat;     // the starting temperature in rest times
            bool fromGiven;  // starts from the given order rather than the fewest short
        };
        // Rounds costed by the square of the shortfall lengthen the shortest rest; those costed
        // by the shortfall itself cut the number of short measurements, and reach none where
        // the squares stall. They start from the fewest short measurements found so far, or
        // from the given order, from where the search may find its way when that order is a
        // deep dead end, and may pass through shorter rests on the way. Where something still
        // falls short, two last rounds of half the length cut the number of short measurements
        // of the best order without going below its shortest rest.
        constexpr Round kFree[] = {{true, 60.0, false}, {false, 0.15, true}, {false, 0.5, false},
                                   {true, 20.0, false}, {false, 0.3, false}, {false, 1.0, false}};
        constexpr Round kFloored[] = {{false, 0.3, false}, {false, 1.0, false}};
        constexpr int64_t kCount = 6;  // the steps of a round: a sixth of the budget
        const std::vector<int32_t> given0 = Identity(n);
        const bool givenValid = problem.Valid(given0);
        Repair repair(problem, channels, best);
        uint64_t seed = 0x5eed22u;
        // One budget for every round and the ladder: whatever the list, the whole search stays
        // within kWork. `spend` takes a repair's work counter (it only grows) as it stands.
        int64_t left = kWork;
        int64_t counted = 0;
        const auto spend = [&](int64_t work) {
            left -= work - counted;
            counted = work;
        };
        const auto share = [&](int64_t part) { return std::max<int64_t>(0, std::min(part, left)); };
        for (const Round& r : kFree) {
            if (bestScore.shortCount == unavoidable || share(kWork / kCount) == 0) break;
            repair.Reset(r.fromGiven && givenValid ? given0 : fewest, r.squared, 0);
            std::vector<int32_t> lowest;
            repair.Run(steps / kCount, share(kWork / kCount), seed++,
                       r.heat * static_cast<double>(rest), [&](const std::vector<int32_t>& order) {
                           if (r.squared) lowest = order;
                           if (repair.Shortfalls() <= static_cast<size_t>(fewestScore.shortCount))
                               consider(order);
                       });
            if (!lowest.empty()) consider(std::move(lowest));
            consider(repair.Order());
            spend(repair.Work());
            // A quarter of the measurements still short after a round: moves near the short
            // groups cannot clear so many (every group waits on others); the ladder below is
            // what lifts such a list, and gets the rest of the budget.
            if (4 * static_cast<int64_t>(fewestScore.shortCount) >
                static_cast<int64_t>(list.size()))
                break;
        }
        // Where the rounds leave a shortest rest below the asked one, a ladder lengthens it one
        // injection at a time: the repair, counting shortfalls against that shorter rest only,
        // looks for an order where nothing falls short of it, which is an easier search than
        // the whole rest and lifts the shortest rest further than squared shortfalls do.
        int64_t ladder = kWork / 3;  // the most the ladder takes of what is left
        for (int32_t target = bestScore.shortest + 1;
             bestScore.shortCount > unavoidable && target < rest && share(ladder) > 0; ++target) {
            const Problem easier(list, channels, target);
            Repair climb(easier, channels, best);
            climb.Reset(best, false, 0);
            climb.Run(steps / kCount, std::min(kWork / kCount, share(ladder)), seed++,
                      0.5 * static_cast<double>(target), [](const std::vector<int32_t>&) {});
            ladder -= climb.Work();
            left -= climb.Work();
            if (climb.Shortfalls() > 0) break;
            consider(climb.Order());
            if (bestScore.shortest < target) break;
        }
        for (const Round& r : kFloored) {
            if (bestScore.shortCount == unavoidable || share(kWork / (2 * kCount)) == 0) break;
            repair.Reset(best, r.squared, bestScore.shortest);
            repair.Run(steps / (2 * kCount), share(kWork / (2 * kCount)), seed++,
                       r.heat * static_cast<double>(rest), [&](const std::vector<int32_t>& order) {
                           if (repair.Shortfalls() <= static_cast<size_t>(bestScore.shortCount))
                               consider(order);
                       });
            spend(repair.Work());
        }
    }
    return Finish(problem, list, best, channels, restSeconds, secondsPerInjection);
}

std::optional<TRestOrder::Result> TRestOrder::Exact(std::span<const Quadripole> list,
                                                    int32_t channels, double restSeconds,
                                                    double secondsPerInjection, int32_t maxGroups) {
    const int32_t rest = RestInjections(restSeconds, secondsPerInjection);
    const Problem problem(list, channels, rest);
    const size_t n = problem.Groups().size();
    if (n > static_cast<size_t>(std::max(maxGroups, 0))) return std::nullopt;
    if (rest <= 0 || n < 2)
        return Finish(problem, list, Identity(n), channels, restSeconds, secondsPerInjection);
    std::vector<int32_t> order, bestOrder;
    std::vector<char> used(n, 0);
    std::vector<int32_t> last(static_cast<size_t>(problem.Slots()), kNever);
    Score best{-1, 0};
    problem.Search(order, used, last, Score{rest, 0}, best, bestOrder);
    if (bestOrder.empty()) bestOrder = Identity(n);  // no order keeps the groups apart
    return Finish(problem, list, bestOrder, channels, restSeconds, secondsPerInjection);
}
