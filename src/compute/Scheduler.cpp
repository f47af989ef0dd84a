#include "compute/Scheduler.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "compute/InjectionCount.h"
#include "model/MeasurementRules.h"
#include "model/Sequence.h"

namespace {

using Group = std::vector<Quadripole>;

int32_t Injections(std::span<const Quadripole> list, int32_t channels) {
    return TInjectionCount::Count(list, channels).injections;
}

// Unordered potential pair as a key.
std::pair<int32_t, int32_t> DipoleKey(int32_t m, int32_t n) {
    return m < n ? std::pair{m, n} : std::pair{n, m};
}

// One chain of a group: quadripoles each chaining on the one before.
using Chain = std::vector<Quadripole>;

// Cuts the group's dipole graph into the fewest chains: each connected part gets its odd
// electrodes paired by virtual edges, an Euler circuit is walked, and the circuit is cut at the
// virtual edges.
std::vector<Chain> FewestChains(const Group& group) {
    std::unordered_map<int32_t, int32_t> id;
    std::vector<int32_t> electrode;
    const auto vertex = [&](int32_t number) {
        const auto [it, added] = id.try_emplace(number, static_cast<int32_t>(electrode.size()));
        if (added) electrode.push_back(number);
        return it->second;
    };
    struct Edge {
        int32_t u;
        int32_t v;
        int32_t measurement;  // index in the group; -1 for a virtual edge
    };
    std::vector<Edge> edges;
    for (size_t i = 0; i < group.size(); ++i)
        edges.push_back({vertex(group[i].M), vertex(group[i].N), static_cast<int32_t>(i)});
    const size_t vertices = electrode.size();
    std::vector<std::vector<int32_t>> adjacent(vertices);
    const auto link = [&](int32_t e) {
        adjacent[edges[e].u].push_back(e);
        if (edges[e].v != edges[e].u) adjacent[edges[e].v].push_back(e);
    };
    for (size_t e = 0; e < edges.size(); ++e) link(static_cast<int32_t>(e));

    // Connected parts in the order of their first measurement.
    std::vector<int32_t> part(vertices, -1);
    std::vector<int32_t> starts;
    // Virtual edges are appended while the parts are found: walk the measurements by index.
    for (size_t i = 0; i < group.size(); ++i) {
        const Edge edge = edges[i];
        if (part[edge.u] >= 0) continue;
        const int32_t p = static_cast<int32_t>(starts.size());
        starts.push_back(edge.u);
        std::vector<int32_t> stack{edge.u};
        part[edge.u] = p;
        std::vector<int32_t> odd;
        while (!stack.empty()) {
            const int32_t v = stack.back();
            stack.pop_back();
            size_t degree = 0;
            for (const int32_t e : adjacent[v]) {
                degree += edges[e].u == edges[e].v ? 2 : 1;
                const int32_t w = edges[e].u == v ? edges[e].v : edges[e].u;
                if (part[w] < 0) {
                    part[w] = p;
                    stack.push_back(w);
                }
            }
            if (degree % 2 == 1) odd.push_back(v);
        }
        std::sort(odd.begin(), odd.end());
        for (size_t k = 0; k + 1 < odd.size(); k += 2) {
            edges.push_back({odd[k], odd[k + 1], -1});
            link(static_cast<int32_t>(edges.size() - 1));
        }
    }

    std::vector<Chain> chains;
    std::vector<char> used(edges.size(), 0);
    std::vector<size_t> next(vertices, 0);
    for (const int32_t start : starts) {
        // Hierholzer's walk; `walk` gets (vertex, edge that reached it) in reverse order.
        std::vector<std::pair<int32_t, int32_t>> stack{{start, -1}};
        std::vector<std::pair<int32_t, int32_t>> walk;
        while (!stack.empty()) {
            const int32_t v = stack.back().first;
            while (next[v] < adjacent[v].size() && used[adjacent[v][next[v]]]) ++next[v];
            if (next[v] < adjacent[v].size()) {
                const int32_t e = adjacent[v][next[v]];
                used[e] = 1;
                stack.push_back({edges[e].u == v ? edges[e].v : edges[e].u, e});
            } else {
                walk.push_back(stack.back());
                stack.pop_back();
            }
        }
        std::reverse(walk.begin(), walk.end());
        // Steps k = 1..: edge walk[k].second from walk[k-1].first to walk[k].first.
        const size_t steps = walk.size() - 1;
        // Start the circuit at its first virtual edge, so that every cut falls on one.
        size_t first = 0;
        for (size_t k = 1; k <= steps; ++k) {
            if (edges[walk[k].second].measurement < 0) {
                first = k;
                break;
            }
        }
        Chain chain;
        for (size_t i = 0; i < steps; ++i) {
            const size_t k = 1 + (first == 0 ? i : (first - 1 + i) % steps);
            const Edge& edge = edges[walk[k].second];
            if (edge.measurement < 0) {
                if (!chain.empty()) chains.push_back(std::move(chain));
                chain.clear();
                continue;
            }
            Quadripole q = group[edge.measurement];
            q.M = electrode[walk[k - 1].first];
            q.N = electrode[walk[k].first];
            chain.push_back(q);
        }
        if (!chain.empty()) chains.push_back(std::move(chain));
    }
    return chains;
}

// Joins the chains of one group, bridging where the bridge costs no injection and `budget`
// allows. Appends to `out` and records the bridges' positions.
void JoinChains(const Group& group, std::vector<Chain> chains, int32_t channels, size_t& budget,
                std::vector<Quadripole>& out, std::vector<size_t>& bridges) {
    std::map<std::pair<int32_t, int32_t>, int> listed;
    for (const Quadripole& q : group) ++listed[DipoleKey(q.M, q.N)];
    const int32_t a = group.front().A;
    const int32_t b = group.front().B;
    const auto bridgeable = [&](int32_t from, int32_t to) {
        if (from == to) return false;
        for (const int32_t e : {from, to})
            if (e != 0 && (e == a || e == b)) return false;
        return listed.find(DipoleKey(from, to)) == listed.end();
    };
    size_t length = 0;  // of the chain being built
    for (Chain& chain : chains) {
        if (length > 0) {
            const int32_t end = out.back().N;
            const size_t room = length % static_cast<size_t>(channels);
            bool joined = false;
            if (end == chain.front().M) {
                joined = true;
            } else if (room != 0 && room + 2 <= static_cast<size_t>(channels) && budget > 0) {
                if (!bridgeable(end, chain.front().M) && bridgeable(end, chain.back().N)) {
                    std::reverse(chain.begin(), chain.end());
                    for (Quadripole& q : chain) ReversePotential(q);
                }
                if (bridgeable(end, chain.front().M)) {
                    bridges.push_back(out.size());
                    out.push_back({a, b, end, chain.front().M});
                    listed[DipoleKey(end, chain.front().M)] = 1;
                    --budget;
                    ++length;
                    joined = true;
                }
            }
            if (!joined) length = 0;
        }
        out.insert(out.end(), chain.begin(), chain.end());
        length += chain.size();
    }
}

// The injections of `joined` that measure both ahead of the current pair (above `high`) and
// behind it (below `low`).
int32_t MixedInjections(const std::vector<Quadripole>& joined, int32_t channels, int32_t low,
                        int32_t high) {
    int32_t count = 0;
    size_t i = 0;
    while (i < joined.size()) {
        const size_t size = TInjectionCount::RunLength(joined, i, channels);
        bool ahead = false, behind = false;
        for (size_t k = i; k < i + size; ++k)
            for (const int32_t e : {joined[k].M, joined[k].N}) {
                ahead = ahead || (e > 0 && e > high);
                behind = behind || (e > 0 && e < low);
            }
        count += ahead && behind ? 1 : 0;
        i += size;
    }
    return count;
}

// Chains one group: its fewest chains joined with bridges as JoinChains joins them, into
// `chained` and `bridges`, with `left` the bridge budget that remains.
//
// A bridge joins two chains in one injection and spreads its potential electrodes: bridged as
// found, a current pair's chains ahead of it and behind it (a measurement's and a reciprocal's)
// may become injections measuring on both sides, which no order of the injections lets rest
// after the current that passes on either side. Where that happens, each side (by electrode
// number: along a line, a borehole or a grid's rows and columns) is chained on its own, its
// chains by their mean number, highest first, or all the chains in that order, whichever needs
// the fewest injections and then measures on both sides the fewest times, with the fewest
// bridges.
void ChainGroup(const Group& group, int32_t channels, size_t budget,
                std::vector<Quadripole>& chained, std::vector<size_t>& bridges, size_t& left) {
    std::vector<Chain> chains = FewestChains(group);
    left = budget;
    JoinChains(group, chains, channels, left, chained, bridges);
    if (chains.size() <= 1 || bridges.empty()) return;
    const int32_t a = group.front().A, b = group.front().B;
    const int32_t high = std::max(a, b);
    const int32_t low = a > 0 && b > 0 ? std::min(a, b) : high;
    // Injections, then mixed injections, then bridges: the smallest wins.
    auto best = std::tuple{Injections(chained, channels),
                           MixedInjections(chained, channels, low, high), size_t{0}};
    if (std::get<1>(best) == 0) return;

    std::vector<std::tuple<int, double, size_t>> keyed;  // side, -mean, chain
    for (size_t c = 0; c < chains.size(); ++c) {
        double sum = 0.0;
        int32_t count = 0, ahead = 0, behind = 0;
        for (const Quadripole& q : chains[c])
            for (const int32_t e : {q.M, q.N})
                if (e > 0) {
                    sum += e;
                    ++count;
                    ahead += e > high ? 1 : 0;
                    behind += e < low ? 1 : 0;
                }
        const int side = count > 0 && ahead == count    ? 0
                         : count > 0 && behind == count ? 2
                                                        : 1;
        keyed.emplace_back(side, count > 0 ? -sum / count : 0.0, c);
    }
    std::stable_sort(keyed.begin(), keyed.end());
    std::vector<std::vector<Chain>> sides(3);
    std::vector<Chain> sorted;
    sorted.reserve(chains.size());
    for (const auto& [side, key, c] : keyed) {
        sides[static_cast<size_t>(side)].push_back(chains[c]);
        sorted.push_back(std::move(chains[c]));
    }
    // Any of these at as few injections and as few mixed ones replaces the found order; among
    // them, fewer bridges win, then the first offered.
    std::get<2>(best) = std::numeric_limits<size_t>::max();
    const auto offer = [&](bool apart, bool bridged) {
        std::vector<Quadripole> joined;
        std::vector<size_t> added;
        size_t room = bridged ? budget : 0;
        if (apart) {
            for (const std::vector<Chain>& side : sides)
                if (!side.empty()) JoinChains(group, side, channels, room, joined, added);
        } else {
            JoinChains(group, sorted, channels, room, joined, added);
        }
        const auto score = std::tuple{Injections(joined, channels),
                                      MixedInjections(joined, channels, low, high), added.size()};
        if (score < best) {
            best = score;
            chained = std::move(joined);
            bridges = std::move(added);
            left = bridged ? room : budget;
        }
    };
    offer(true, false);
    offer(true, true);
    offer(false, true);
}

}  // namespace

TScheduleResult TScheduler::Schedule(std::span<const Quadripole> list, int32_t channels) {
    channels = std::max(channels, int32_t{1});
    TScheduleResult result;
    result.InjectionsBefore = Injections(list, channels);

    // Groups by current pair, in the order of first appearance.
    std::vector<Group> groups;
    std::map<std::pair<int32_t, int32_t>, size_t> groupOf;
    for (const Quadripole& q : list) {
        const auto [it, added] = groupOf.try_emplace({q.A, q.B}, groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(q);
    }

    size_t budget = list.size() < static_cast<size_t>(kMaxQuadripoles)
                        ? static_cast<size_t>(kMaxQuadripoles) - list.size()
                        : 0;
    result.List.reserve(list.size() + budget);
    for (const Group& group : groups) {
        std::vector<Quadripole> chained;
        std::vector<size_t> bridges;
        size_t left = 0;
        ChainGroup(group, channels, budget, chained, bridges, left);
        if (Injections(chained, channels) < Injections(group, channels)) {
            for (const size_t position : bridges)
                result.Bridges.push_back(result.List.size() + position);
            result.List.insert(result.List.end(), chained.begin(), chained.end());
            budget = left;
        } else {
            result.List.insert(result.List.end(), group.begin(), group.end());
        }
    }
    const TInjectionCount::Result after = TInjectionCount::Count(result.List, channels);
    result.InjectionsAfter = after.injections;
    result.ChannelsUsed = after.longest;
    return result;
}

int32_t TScheduler::LowerBound(std::span<const Quadripole> list, int32_t channels) {
    channels = std::max(channels, int32_t{1});
    std::map<std::pair<int32_t, int32_t>, int64_t> counts;
    for (const Quadripole& q : list) ++counts[{q.A, q.B}];
    int64_t bound = 0;
    for (const auto& [pair, count] : counts) bound += (count + channels - 1) / channels;
    return static_cast<int32_t>(bound);
}
