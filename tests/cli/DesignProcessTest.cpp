// rovorad design: the JSON's last line, the file it writes (counted again by stats), the
// resolution picture through the plot program, and the exit statuses of refusals.
#include <gtest/gtest.h>

#include "ProcessFixture.h"

namespace {

// Uses TProcessTest unchanged, for its Run and File helpers.
class DesignProcess : public TProcessTest {};

// The number after "key": in a JSON line.
double Member(const std::string& json, const std::string& key) {
    // The search includes the closing quote and the colon, so "electrodes" cannot match a key such
    // as "electrodes_x". The first match in the string wins.
    const auto at = json.find("\"" + key + "\":");
    // -1 stands for a missing key, which the EXPECT_GE(…, 0.0) checks below then catch.
    if (at == std::string::npos) return -1.0;
    // The offset skips the two quotes, the key and the colon; for "seconds" (7 letters) that is 10
    // characters. std::stod reads the leading number and throws if no number follows.
    return std::stod(json.substr(at + key.size() + 3));
}

}  // namespace

TEST_F(DesignProcess, WritesTheListAndReportsItsFigures) {
    const TProcessOutcome run = Run({"design", "--line", "14", "--channels", "6", "--minutes",
                                     "1", "--injection-time", "3", "-o", File("d.txt"), "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The substring starts at the last '{', which yields the whole last line only while that line
    // is a flat object.
    const std::string last = run.out.substr(run.out.rfind('{'));
    for (const char* key : {"electrodes", "candidates", "quadripoles", "injections",
                            "channels_used", "duration_s", "resolution", "seconds"})
        EXPECT_GE(Member(last, key), 0.0) << key;
    EXPECT_EQ(Member(last, "electrodes"), 14);
    // Candidates are 14·13·12·11/8: 14·13 = 182, ·12 = 2184, ·11 = 24024, /8 = 3003.
    EXPECT_EQ(Member(last, "candidates"), 14 * 13 * 12 * 11 / 8);
    // A 1-minute budget at 3 s per injection allows at most 60 / 3 = 20 injections.
    EXPECT_LE(Member(last, "injections"), 20);
    // Duration is the injection time times the injection count, e.g. 20 injections give 60 s.
    EXPECT_EQ(Member(last, "duration_s"), 3 * Member(last, "injections"));
    EXPECT_GT(Member(last, "resolution"), 0.3);
    // stats counts the written file again with the same 6 channels, and its figures must match
    // what design reported.
    const TProcessOutcome stats = Run({"stats", File("d.txt"), "--channels", "6", "--json"});
    ASSERT_EQ(stats.status, 0);
    EXPECT_EQ(Member(stats.out, "injections"), Member(last, "injections"));
    EXPECT_EQ(Member(stats.out, "quadripoles"), Member(last, "quadripoles"));

    // The table form names the figure.
    const TProcessOutcome text = Run({"design", "--grid", "3,3", "--channels", "4",
                                      "--quadripoles", "12"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Mean relative resolution: "), std::string::npos);
}

// --rest designs a list that keeps the electrode rest and reports it as compute does, within
// the injections of the design without it.
TEST_F(DesignProcess, RestShapesTheDesignedList) {
    // The same design is run twice, with and without --rest 12, each writing its own file.
    const std::vector<std::string> base = {"design", "--line", "16", "--channels", "8",
                                           "--injections", "24", "--json"};
    std::vector<std::string> rested = base;
    for (const char* a : {"--rest", "12", "-o", "r.txt"}) rested.push_back(a);
    // The "r.txt" just pushed is replaced by its path in the test's folder.
    rested.back() = File("r.txt");
    std::vector<std::string> plain = base;
    plain.push_back("-o");
    plain.push_back(File("p.txt"));
    const TProcessOutcome with = Run(rested);
    ASSERT_EQ(with.status, 0) << with.err;
    const TProcessOutcome without = Run(plain);
    ASSERT_EQ(without.status, 0) << without.err;
    // With --rest, the JSON gains a nested "rest" object. Member's first match then finds
    // short_measurements and shortest_s inside it.
    EXPECT_NE(with.out.find("\"rest\":{\"asked_s\":12"), std::string::npos) << with.out;
    EXPECT_EQ(Member(with.out, "short_measurements"), 0.0);
    // No measurement falls short of the rest, and the shortest gap equals the 12 s asked.
    EXPECT_EQ(Member(with.out, "shortest_s"), 12.0);
    EXPECT_EQ(without.out.find("\"rest\""), std::string::npos);
    // Keeping the rest must not cost injections compared with the plain design.
    EXPECT_EQ(Member(with.out, "injections"), Member(without.out, "injections"));
    const TProcessOutcome stats = Run({"stats", File("r.txt"), "--channels", "8", "--json"});
    ASSERT_EQ(stats.status, 0);
    EXPECT_EQ(Member(stats.out, "injections"), Member(with.out, "injections"));

    const TProcessOutcome text = Run({"design", "--line", "10", "--channels", "4",
                                      "--injections", "6", "--rest", "8"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Electrode rest: asked 8 s"), std::string::npos) << text.out;
}

#ifdef ROVORAD_HAS_PLOT
// Byte 0 of a PNG file is 0x89, so bytes 1 to 3 spell "PNG". The second run writes into a folder
// that does not exist and must end with exit 1 and "Cannot write".
TEST_F(DesignProcess, ResolutionPictureThroughThePlotProgram) {
    const TProcessOutcome run = Run({"design", "--boreholes", "2,6:3", "--channels", "4",
                                     "--injections", "6", "--resolution-png", File("r.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(File("r.png")).substr(1, 3), "PNG");
    const TProcessOutcome bad = Run({"design", "--line", "8", "--channels", "4", "--injections",
                                     "3", "--resolution-png", File("none/r.png")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Cannot write"), std::string::npos) << bad.err;
}
#endif

// Exit 2 marks malformed options. Exit 1 marks options that parse but cannot be met: 3 electrodes
// are below the minimum of 4, and 0.01 minutes is 0.6 s, which allows no injection. --max-k=-5 and
// --max-k 0 are refused with different messages. Every refusal must leave standard output empty.
TEST_F(DesignProcess, RefusalsExitWithTheirStatus) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"design", "--line", "12", "--channels", "8"}, 2, "give one budget"},
        {{"design", "--line", "12", "--injections", "5", "--minutes", "3"}, 2, "give one budget"},
        {{"design", "--line", "12", "--injections", "0"},
         2,
         "Design budget: the budget in injections is a whole number"},
        {{"design", "--line", "12", "--quadripoles", "1.5"}, 2, "budget in quadripoles is a whole"},
        {{"design", "--line", "12", "--minutes=-2"}, 2, "budget in minutes is a number above 0"},
        {{"design", "--line", "12", "--injections", "5", "--channels", "11"},
         2,
         "Channel count: goes from 1 to 10"},
        {{"design", "--line", "12", "--injections", "5", "--max-k=-5"},
         2,
         "Design |k| limit: must be a positive number (0: no limit)"},
        {{"design", "--line", "12", "--injections", "5", "--max-k", "0"},
         2,
         "--max-k takes a positive number"},
        {{"design", "--line", "12", "--injections", "5", "--injection-time", "x"},
         2,
         "Time per injection: a number of seconds above 0 and up to 3600"},
        {{"design", "--injections", "5"}, 2, "give one layout"},
        {{"design", "--line", "3", "--injections", "5"}, 1, "at least 4 electrodes"},
        {{"design", "--line", "12", "--minutes", "0.01"}, 1, "allows no injection"},
        {{"design", "--line", "12", "--injections", "5", "--rest", "-1"}, 2, "Rest: a number"},
        {{"design", "--line", "12", "--injections", "5", "--rest", "x"}, 2, "Rest: a number"},
    };
    for (const auto& c : cases) {
        const TProcessOutcome run = Run(c.args);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}
