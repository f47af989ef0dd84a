// The rest time on every road of the session that orders a list: the figures it reports are
// those of the list it leaves, the injection count is the one the road gives without a rest,
// and the list holds the same measurements.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "compute/InjectionCount.h"
#include "compute/RestOrder.h"
#include "session/SurveySession.h"

namespace {

std::vector<Quadripole> ListOf(const TSurveySession& s) {
    const TSequence& q = s.Sequence();
    return {q.Quadripoles, q.Quadripoles + q.NbQuadripoles};
}

std::vector<std::tuple<int, int, int, int>> Sorted(const std::vector<Quadripole>& list) {
    std::vector<std::tuple<int, int, int, int>> out;
    for (const Quadripole& q : list) out.emplace_back(q.A, q.B, q.M, q.N);
    std::sort(out.begin(), out.end());
    return out;
}

void Line(TSurveySession& s, double rest) {
    s.SetLine(32, 1.0);
    s.SetArrayType("dd");
    s.SetSpacing(0, 1, {1, 2, 3, 4, 5, 6});
    s.SetChannels(8);
    ASSERT_TRUE(s.SetRestTime(rest).ok);
}

struct Road {
    const char* name;
    std::function<TComputeResult(TSurveySession&)> run;
};

// Writes the list as a CSV file, imports it over the session's electrodes and schedules it
// for 8 channels, as a user brings in a list made elsewhere.
TComputeResult ImportAndSchedule(TSurveySession& s, const std::vector<Quadripole>& list,
                                 const std::string& csv) {
    {
        std::ofstream out(csv);
        out << "a,b,m,n\n";
        for (const Quadripole& q : list)
            out << q.A << ',' << q.B << ',' << q.M << ',' << q.N << '\n';
    }
    EXPECT_TRUE(
        s.Import(csv, TInteropFormat::Csv, TSurveySession::TCompanion::kElectrodesOnHand).ok);
    std::filesystem::remove(csv);
    TListResult r;
    EXPECT_TRUE(s.Schedule(8, r).ok);
    return r.statistics;
}

TEST(SessionRest, EveryOrderingRoadReportsTheListItLeaves) {
    const std::string csv = (std::filesystem::temp_directory_path() / "session_rest.csv").string();
    const Road roads[] = {
        {"compute", [](TSurveySession& s) { return s.Compute(); }},
        {"reciprocals",
         [](TSurveySession& s) {
             TListOptions o;
             o.reciprocals = true;
             return s.ComputeList(o).statistics;
         }},
        {"appended",
         [](TSurveySession& s) {
             s.ComputeList({}, false);
             s.SetArrayType("ws");
             TListOptions o;
             o.append = true;
             return s.ComputeList(o).statistics;
         }},
        {"imported and scheduled",
         [csv](TSurveySession& s) {
             TListOptions o;
             o.reciprocals = true;
             s.ComputeList(o, false);
             std::vector<Quadripole> list = ListOf(s);
             std::reverse(list.begin(), list.end());
             return ImportAndSchedule(s, list, csv);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        TSurveySession plain, rested;
        Line(plain, 0.0);
        Line(rested, 20.0);
        const TComputeResult without = road.run(plain);
        const TComputeResult with = road.run(rested);
        const std::vector<Quadripole> list = ListOf(rested);
        EXPECT_EQ(with.optimized.injections, without.optimized.injections);
        EXPECT_EQ(TInjectionCount::Count(list, 8).injections, without.optimized.injections);
        EXPECT_EQ(Sorted(list), Sorted(ListOf(plain)));
        const TRestFigures measured = TRestOrder::Measure(list, 8, 20.0, 2.0);
        EXPECT_EQ(with.rest.askedSeconds, 20.0);
        EXPECT_EQ(with.rest.shortestSeconds, measured.shortestSeconds);
        EXPECT_EQ(with.rest.shortMeasurements, measured.shortMeasurements);
        // The rest never makes the list rest less than the road without it.
        const TRestFigures before = TRestOrder::Measure(ListOf(plain), 8, 20.0, 2.0);
        EXPECT_GE(std::min(measured.shortestSeconds.value_or(20.0), 20.0),
                  std::min(before.shortestSeconds.value_or(20.0), 20.0));
        EXPECT_EQ(without.rest.askedSeconds, 0.0);
        EXPECT_EQ(without.rest.shortMeasurements, 0);
    }
    std::filesystem::remove(csv);
}

TEST(SessionRest, RollAlongStationsRestEachOnTheirOwn) {
    TSurveySession s;
    Line(s, 20.0);
    TRollAlongResult rolled;
    TListOptions o;
    o.reciprocals = true;
    ASSERT_TRUE(s.RollAlong({32, 8, 3, 0}, o, rolled).ok);
    TSurveySession plain;
    Line(plain, 0.0);
    TRollAlongResult unrested;
    ASSERT_TRUE(plain.RollAlong({32, 8, 3, 0}, o, unrested).ok);
    EXPECT_EQ(rolled.total.injections, unrested.total.injections);
    for (const auto& [list, base] : {std::pair{rolled.first, unrested.first},
                                     std::pair{rolled.following, unrested.following}}) {
        EXPECT_EQ(Sorted(list), Sorted(base));
        // Never worse than without the rest: the shortest rest first, then the short ones.
        const TRestFigures after = TRestOrder::Measure(list, 8, 20.0, 2.0);
        const TRestFigures before = TRestOrder::Measure(base, 8, 20.0, 2.0);
        const double shortestAfter = std::min(after.shortestSeconds.value_or(20.0), 20.0);
        const double shortestBefore = std::min(before.shortestSeconds.value_or(20.0), 20.0);
        EXPECT_GE(shortestAfter, shortestBefore);
        if (shortestAfter == shortestBefore) {
            EXPECT_LE(after.shortMeasurements, before.shortMeasurements);
        }
    }
}

TEST(SessionRest, RefusedRestKeepsTheOldOne) {
    TSurveySession s;
    EXPECT_EQ(s.RestTime(), 0.0);
    ASSERT_TRUE(s.SetRestTime(60.0).ok);
    for (const double bad : {-0.5, 3600.5, std::nan(""), std::numeric_limits<double>::infinity()}) {
        const TSessionStatus status = s.SetRestTime(bad);
        EXPECT_FALSE(status.ok);
        EXPECT_EQ(status.message, "Rest: a number of seconds from 0 (no rest) up to 3600");
    }
    EXPECT_EQ(s.RestTime(), 60.0);
    EXPECT_EQ(s.Settings().rest, 60.0);
    EXPECT_TRUE(s.SetRestTime(0.0).ok);
    EXPECT_TRUE(s.SetRestTime(3600.0).ok);
}

}  // namespace

namespace {

// A layout and list of the table below, computed with the given rest.
struct RestCase {
    const char* name;
    double rest;
    std::function<TComputeResult(TSurveySession&)> compute;
};

TComputeResult DipoleDipole(TSurveySession& s, int32_t levels, bool reciprocals) {
    s.SetArrayType("dd");
    std::vector<int32_t> spacing;
    for (int32_t n = 1; n <= levels; ++n) spacing.push_back(n);
    s.SetSpacing(0, 1, spacing);
    TListOptions o;
    o.reciprocals = reciprocals;
    return s.ComputeList(o).statistics;
}

// The measurements of `list` that rest less than `rest` injections, counted here from scratch:
// the injections cut quadripole by quadripole (same A and B, M on the previous N, at most
// `channels`), each electrode's last current injection kept as the list is read.
int32_t ShortByRecount(const std::vector<Quadripole>& list, int32_t channels, int32_t rest) {
    std::map<int32_t, int32_t> lastCurrent;
    int32_t injection = -1, run = 0, shortCount = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const Quadripole& q = list[i];
        if (i > 0 && run < channels && q.A == list[i - 1].A && q.B == list[i - 1].B &&
            q.M == list[i - 1].N) {
            ++run;
        } else {
            run = 1;
            ++injection;
            for (const int32_t e : {q.A, q.B}) lastCurrent[e] = injection;
        }
        bool rested = true;
        for (const int32_t e : {q.M, q.N}) {
            const auto it = lastCurrent.find(e);
            if (e != 0 && it != lastCurrent.end() && injection - it->second < rest) rested = false;
        }
        if (!rested) ++shortCount;
    }
    return shortCount;
}

// The 48-electrode dipole-dipole list with reciprocals.
void Line48(TSurveySession& s) {
    s.SetLine(48, 2.0);
    s.SetArrayType("dd");
    for (int32_t k = 0; k < 3; ++k) s.SetSpacing(k, k + 1, {1, 2, 3, 4, 5, 6});
}

}  // namespace

// Lists where some order of the groups keeps the rest everywhere: the ordering must find one,
// at the injection count the list has without the rest (reciprocals and mixed arrays).
TEST(SessionRest, ReachableListsRestFully) {
    const RestCase cases[] = {
        {"line 48 dd three spacings reciprocals", 60.0,
         [](TSurveySession& s) {
             Line48(s);
             TListOptions o;
             o.reciprocals = true;
             return s.ComputeList(o).statistics;
         }},
        // The same measurements shuffled, imported and scheduled: the schedule forms the
        // injections from scratch.
        {"line 48 dd reciprocals shuffled and scheduled", 60.0,
         [](TSurveySession& s) {
             Line48(s);
             TListOptions o;
             o.reciprocals = true;
             s.ComputeList(o, false);
             std::vector<Quadripole> list = ListOf(s);
             std::mt19937 random(22);
             std::shuffle(list.begin(), list.end(), random);
             return ImportAndSchedule(
                 s, list,
                 (std::filesystem::temp_directory_path() / "session_rest_shuffled.csv").string());
         }},
        {"line 64 dd then ws appended", 60.0,
         [](TSurveySession& s) {
             s.SetLine(64, 1.0);
             DipoleDipole(s, 8, false);
             s.SetArrayType("ws");
             s.SetSpacing(0, 1, {1, 2, 3, 4, 5, 6, 7, 8});
             TListOptions o;
             o.append = true;
             return s.ComputeList(o).statistics;
         }},
        // 56 injections: 24 s (12 injections) can be kept, 34 s cannot by any order of these
        // groups (an exhaustive satisfiability check of the list says so).
        {"line 32 dd reciprocals", 24.0,
         [](TSurveySession& s) {
             s.SetLine(32, 1.0);
             return DipoleDipole(s, 6, true);
         }},
    };
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSurveySession plain;
        plain.SetChannels(8);
        plain.SetTimePerInjection(2.0);
        const TComputeResult without = c.compute(plain);
        TSurveySession rested;
        rested.SetChannels(8);
        rested.SetTimePerInjection(2.0);
        ASSERT_TRUE(rested.SetRestTime(c.rest).ok);
        const TComputeResult with = c.compute(rested);
        ASSERT_GT(with.optimized.quadripoles, 0);
        EXPECT_EQ(Sorted(ListOf(rested)), Sorted(ListOf(plain)));
        EXPECT_EQ(with.optimized.injections, without.optimized.injections);
        // Counted again on the list the session leaves, not taken from the report.
        const TRestFigures measured = TRestOrder::Measure(ListOf(rested), 8, c.rest, 2.0);
        EXPECT_EQ(measured.shortMeasurements, 0);
        EXPECT_EQ(ShortByRecount(ListOf(rested), 8, TRestOrder::RestInjections(c.rest, 2.0)), 0);
        EXPECT_EQ(with.rest.shortMeasurements, 0);
        EXPECT_GT(TRestOrder::Measure(ListOf(plain), 8, c.rest, 2.0).shortMeasurements, 0);
    }
}

// Lists where no order keeps the rest everywhere: the shortest rest reached is still at least
// the longest one that some order keeps everywhere (found for each list by an exact
// satisfiability check of its injection groups), at the injection count without the rest.
TEST(SessionRest, UnreachableRestLiftsTheShortestRest) {
    struct Case {
        const char* name;
        int32_t side;        // an n x n surface grid, dipole-dipole with reciprocals
        double rest;         // asked
        double keptByExact;  // seconds some order keeps everywhere
    };
    const Case cases[] = {{"grid 6 x 6", 6, 40.0, 24.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto compute = [&](TSurveySession& s, double rest) {
            s.SetSurfaceGrid(c.side, c.side, 1.0, 1.0);
            s.SetChannels(8);
            s.SetTimePerInjection(2.0);
            EXPECT_TRUE(s.SetRestTime(rest).ok);
            return DipoleDipole(s, 6, true);
        };
        TSurveySession plain, rested;
        const TComputeResult without = compute(plain, 0.0);
        const TComputeResult with = compute(rested, c.rest);
        EXPECT_EQ(with.optimized.injections, without.optimized.injections);
        const TRestFigures measured = TRestOrder::Measure(ListOf(rested), 8, c.rest, 2.0);
        ASSERT_TRUE(measured.shortestSeconds.has_value());
        EXPECT_GE(*measured.shortestSeconds, c.keptByExact);
        EXPECT_EQ(ShortByRecount(ListOf(rested), 8,
                                 TRestOrder::RestInjections(*measured.shortestSeconds, 2.0)),
                  0);
        EXPECT_EQ(with.rest.shortestSeconds, measured.shortestSeconds);
    }
}

// The design knows the rest: it builds its injections in field order and measures potential only
// on electrodes that have rested, so its list keeps the rest within the budget. The lists the
// design picks without the rest stay short however the rest ordering arranges them.
TEST(SessionRest, DesignPicksMeasurementsThatRest) {
    struct Case {
        const char* name;
        std::function<void(TSurveySession&)> layout;
        double injections;
        double rest;
    };
    const Case cases[] = {
        {"line 16", [](TSurveySession& s) { s.SetLine(16, 1.0); }, 40, 20.0},
        {"grid 4 x 4", [](TSurveySession& s) { s.SetSurfaceGrid(4, 4, 1.0, 1.0); }, 30, 20.0},
        {"boreholes 2 x 8", [](TSurveySession& s) { s.SetBoreholes(2, 8, 3.0, 1.0); }, 20, 10.0},
    };
    TDesignOptions options;
    options.channels = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSurveySession plain, rested;
        for (TSurveySession* s : {&plain, &rested}) {
            c.layout(*s);
            s->SetTimePerInjection(2.0);
        }
        ASSERT_TRUE(rested.SetRestTime(c.rest).ok);
        const TSurveyDesignResult a =
            plain.Design({TDesignBudget::kInjections, c.injections}, options);
        const TSurveyDesignResult b =
            rested.Design({TDesignBudget::kInjections, c.injections}, options);
        ASSERT_TRUE(a.status.ok && b.status.ok) << b.status.Text();
        EXPECT_LE(b.statistics.injections, static_cast<int32_t>(c.injections));
        EXPECT_EQ(b.statistics.injections, a.statistics.injections);
        const int32_t restInjections = TRestOrder::RestInjections(c.rest, 2.0);
        EXPECT_EQ(ShortByRecount(ListOf(rested), 8, restInjections), 0);
        EXPECT_EQ(b.rest.shortMeasurements, 0);
        EXPECT_EQ(b.rest.shortestSeconds,
                  TRestOrder::Measure(ListOf(rested), 8, c.rest, 2.0).shortestSeconds);
        const TRestOrder::Result reordered = TRestOrder::Order(ListOf(plain), 8, c.rest, 2.0);
        EXPECT_GT(ShortByRecount(reordered.List, 8, restInjections), 0);
    }
}
