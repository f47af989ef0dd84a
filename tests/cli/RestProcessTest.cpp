// The rest option of compute and schedule run as a process: the written file read back and every
// electrode's rest counted from it, the figures of the JSON, the unchanged injection count, and
// the refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessFixture.h"

namespace {

using RestProcess = TProcessTest;
using Outcome = TProcessOutcome;

struct Quad {
    int a, b, m, n;
};

// The quadripoles of a csv export (a,b,m,n,k).
std::vector<Quad> ReadCsv(const std::string& text) {
    std::vector<Quad> list;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        Quad q{};
        char c = 0;
        std::istringstream row(line);
        if (row >> q.a >> c >> q.b >> c >> q.m >> c >> q.n) list.push_back(q);
    }
    return list;
}

// Shortest rest in injections (max when none) and the measurements below `rest`, counted from the
// file as the instrument would run it.
std::pair<int, int> RestOf(const std::vector<Quad>& list, int channels, int rest) {
    std::map<int, int> lastCurrent;
    // injection starts at -1 so that the first measurement's injection is 0.
    int injection = -1, run = 0, shortest = std::numeric_limits<int>::max(), shortCount = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const Quad& q = list[i];
        const bool joins = i > 0 && run < channels && q.a == list[i - 1].a &&
                           q.b == list[i - 1].b && q.m == list[i - 1].n;
        run = joins ? run + 1 : 1;
        if (!joins) {
            ++injection;
            lastCurrent[q.a] = injection;
            lastCurrent[q.b] = injection;
        }
        int gap = std::numeric_limits<int>::max();
        for (const int e : {q.m, q.n})
            if (e != 0 && lastCurrent.count(e)) gap = std::min(gap, injection - lastCurrent[e]);
        shortest = std::min(shortest, gap);
        if (gap < rest) ++shortCount;
    }
    return {shortest, shortCount};
}

std::string Member(const std::string& json, const std::string& name) {
    // Takes the first match only: the text after "name": up to the next comma or closing brace. An
    // absent member gives "missing".
    const std::regex pattern("\"" + name + "\":([^,}]+)");
    std::smatch match;
    return std::regex_search(json, match, pattern) ? match[1].str() : std::string("missing");
}

TEST_F(RestProcess, ComputeAndScheduleWriteRestedLists) {
    const std::vector<std::string> survey = {"compute", "--line", "32", "--array", "dd",
                                             "--spacing", "1:1-6", "--reciprocals",
                                             "--channels", "8", "--json", "--format", "csv"};
    std::vector<std::string> plain = survey, rested = survey;
    plain.insert(plain.end(), {"-o", File("plain.csv")});
    rested.insert(rested.end(), {"--rest", "20", "-o", File("rested.csv")});
    const Outcome without = Run(plain);
    const Outcome with = Run(rested);
    ASSERT_EQ(without.status, 0) << without.err;
    ASSERT_EQ(with.status, 0) << with.err;
    // Without --rest the output is as before; with it the injections stay.
    EXPECT_EQ(without.out.find("\"rest\""), std::string::npos);
    EXPECT_EQ(Member(with.out, "injections"), Member(without.out, "injections"));
    const std::vector<Quad> before = ReadCsv(ReadBytes(File("plain.csv")));
    const std::vector<Quad> after = ReadCsv(ReadBytes(File("rested.csv")));
    EXPECT_EQ(after.size(), before.size());
    const auto [shortest, shortCount] = RestOf(after, 8, 10);  // 20 s at 2 s per injection
    EXPECT_EQ(Member(with.out, "asked_s"), "20");
    // The JSON counts in seconds, so the shortest gap in injections is doubled at 2 s per
    // injection.
    EXPECT_EQ(Member(with.out, "shortest_s"), std::to_string(2 * shortest));
    EXPECT_EQ(Member(with.out, "short_measurements"), std::to_string(shortCount));
    // Resting must lengthen the shortest rest of the plain list.
    EXPECT_GT(shortest, RestOf(before, 8, 10).first);

    // The same list shuffled, through schedule, at 1 s per injection.
    std::vector<Quad> shuffled = before;
    // The fixed seed makes the shuffle the same on every run.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    {
        std::ofstream list(File("shuffled.csv"));
        list << "a,b,m,n\n";
        for (const Quad& q : shuffled) list << q.a << ',' << q.b << ',' << q.m << ',' << q.n << '\n';
        std::ofstream companion(File("shuffled.electrodes.csv"));
        companion << "n,x,y,z\n";
        // Electrodes 1 to 32 lie 1 m apart, at x 0 to 31.
        for (int n = 1; n <= 32; ++n) companion << n << "," << n - 1 << ",0,0\n";
    }
    const Outcome scheduled =
        Run({"schedule", File("shuffled.csv"), "--channels", "8", "--injection-time", "1",
             "--rest", "10", "--json", "-o", File("scheduled.csv"), "--format", "csv"});
    ASSERT_EQ(scheduled.status, 0) << scheduled.err;
    // At 1 s per injection a 10 s rest is 10 injections, so gaps in injections equal seconds.
    const auto [s, c] = RestOf(ReadCsv(ReadBytes(File("scheduled.csv"))), 8, 10);
    EXPECT_EQ(Member(scheduled.out, "shortest_s"), std::to_string(s));
    EXPECT_EQ(Member(scheduled.out, "short_measurements"), std::to_string(c));
    const Outcome text = Run({"schedule", File("shuffled.csv"), "--channels", "8", "--rest", "0"});
    // Even a rest of 0 reports the asked and the shortest rest in the text output.
    EXPECT_NE(text.out.find("Electrode rest: asked 0 s, shortest "), std::string::npos) << text.out;
}

TEST_F(RestProcess, RefusesRestsOutOfRange) {
    // Negative, above 3600, non-numeric, NaN and suffixed values are each refused.
    for (const char* rest : {"-1", "3601", "abc", "nan", "5s"}) {
        const Outcome compute = Run({"compute", "--line", "12", "--rest", rest});
        EXPECT_EQ(compute.status, 2) << rest;
        EXPECT_NE(compute.err.find("Rest: a number of seconds from 0 (no rest) up to 3600"),
                  std::string::npos)
            << compute.err;
        const Outcome schedule = Run({"schedule", File("x.csv"), "--rest", rest});
        // x.csv is never written. Status 2, not the 1 that a missing file gives, shows the option
        // is refused.
        EXPECT_EQ(schedule.status, 2) << rest;
    }
}

}  // namespace
