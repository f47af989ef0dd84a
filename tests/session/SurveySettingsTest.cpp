// The settings value, its check, the session's all-or-nothing Apply, the list's staleness, and
// the text faces' shared words.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "session/SettingsText.h"
#include "session/SurveySession.h"
#include "session/SurveySettings.h"

namespace {

// Returns first to last inclusive, or an empty vector when first is above last.
std::vector<int32_t> Range(int32_t first, int32_t last) {
    std::vector<int32_t> levels;
    for (int32_t t = first; t <= last; ++t) levels.push_back(t);
    return levels;
}

}  // namespace

TEST(SurveySettingsTest, CheckNamesTheFieldAtFault) {
    // Each case changes one default field; says is the expected Check message, and empty means
    // sound. For roll-along, a spread of 8 moved by 3 covers 8 + 3k positions: 14 for k = 2 and 17
    // for k = 3, so 16 is unreachable. Moves of 4 reach 16 with k = 2.
    const struct {
        const char* name;
        std::function<void(TSurveySettings&)> change;
        const char* says;
    } cases[] = {
        {"defaults", [](TSurveySettings&) {}, ""},
        {"surface type", [](TSurveySettings& s) { s.surfaceArrayType = 12; },
         "Array type: the surface types go from 0 to 11, not 12"},
        {"borehole type", [](TSurveySettings& s) { s.boreholeArrayType = -1; },
         "Array type: the borehole types go from 0 to 1, not -1"},
        {"first multiple", [](TSurveySettings& s) { s.spacings[0].multiple = 2; },
         "First spacing: its multiple is 1"},
        {"first without level", [](TSurveySettings& s) { s.spacings[0].levels.clear(); },
         "First spacing: select at least one level"},
        {"level 65", [](TSurveySettings& s) { s.spacings[0].levels = {1, 65}; },
         "First spacing: levels go from 1 to 64, not 65"},
        {"second multiple 13", [](TSurveySettings& s) { s.spacings[1] = {13, {1}}; },
         "Second spacing: the multiple goes from 2 to 12 (0: not used)"},
        {"third multiple 1", [](TSurveySettings& s) { s.spacings[2] = {1, {1}}; },
         "Third spacing: the multiple goes from 2 to 12 (0: not used)"},
        {"unused with levels", [](TSurveySettings& s) { s.spacings[1] = {0, {2}}; },
         "Second spacing: a spacing not used has no level"},
        {"chosen without levels", [](TSurveySettings& s) { s.spacings[1] = {3, {}}; }, ""},
        {"Wenner second spacing",
         [](TSurveySettings& s) {
             s.surfaceArrayType = kWenner;
             // Wenner offers only the first spacing, so a used second spacing is refused.
             s.spacings[1] = {2, {1}};
         },
         "Second spacing: the array type \"Wenner\" has only the first spacing"},
        {"borehole second spacing",
         [](TSurveySettings& s) {
             s.borehole = true;
             // In borehole mode, the array type is the equatorial dipole-dipole, which also has
             // only the first spacing.
             s.spacings[2] = {2, {1}};
         },
         "Third spacing: the array type \"dipole-dipole equatorial\" has only the first spacing"},
        {"channels 0", [](TSurveySettings& s) { s.channels = 0; },
         "Channel count: goes from 1 to 10"},
        {"channels 11", [](TSurveySettings& s) { s.channels = 11; },
         "Channel count: goes from 1 to 10"},
        {"time 0", [](TSurveySettings& s) { s.timePerInjection = 0.0; },
         "Time per injection: a number of seconds above 0 and up to 3600"},
        {"time NaN",
         [](TSurveySettings& s) { s.timePerInjection = std::numeric_limits<double>::quiet_NaN(); },
         "Time per injection: a number of seconds above 0 and up to 3600"},
        {"time 3600", [](TSurveySettings& s) { s.timePerInjection = 3600.0; }, ""},
        {"max k negative", [](TSurveySettings& s) { s.list.maxK = -5.0; },
         "Max |k|: must be a positive number (0: no limit)"},
        {"max k infinite",
         [](TSurveySettings& s) { s.list.maxK = std::numeric_limits<double>::infinity(); },
         "Max |k|: must be a positive number (0: no limit)"},
        {"design budget 0 injections", [](TSurveySettings& s) { s.design.value = 0.0; },
         "Design budget: the budget in injections is a whole number from 1 to 16000"},
        {"design budget 2.5 quadripoles",
         [](TSurveySettings& s) { s.design = {TDesignSetting::kQuadripoles, 2.5}; },
         "Design budget: the budget in quadripoles is a whole number from 1 to 16000"},
        {"design budget 16000 injections", [](TSurveySettings& s) { s.design.value = 16000.0; },
         ""},
        {"design budget NaN minutes",
         [](TSurveySettings& s) {
             // NaN fails every comparison, so it must be refused explicitly as not above 0.
             s.design = {TDesignSetting::kMinutes, std::numeric_limits<double>::quiet_NaN()};
         },
         "Design budget: the budget in minutes is a number above 0"},
        {"design budget 0.5 minutes",
         [](TSurveySettings& s) { s.design = {TDesignSetting::kMinutes, 0.5}; }, ""},
        {"design max k negative", [](TSurveySettings& s) { s.design.maxK = -1.0; },
         "Design |k| limit: must be a positive number (0: no limit)"},
        // The roll-along plan is checked only when active.
        {"roll-along inactive", [](TSurveySettings& s) { s.rollAlong = {8, 9, 2, 0, false}; }, ""},
        {"roll-along move beyond the spread",
         [](TSurveySettings& s) { s.rollAlong = {8, 9, 2, 0, true}; },
         "Roll-along: the move goes from 1 to the spread's 8 electrodes"},
        {"roll-along length not reached",
         [](TSurveySettings& s) { s.rollAlong = {8, 3, 0, 16, true}; },
         "Roll-along: whole moves of 3 from a spread of 8 cover 14 or 17 positions, not 16"},
        {"roll-along by length", [](TSurveySettings& s) { s.rollAlong = {8, 4, 0, 16, true}; }, ""},
    };
    for (const auto& c : cases) {
        TSurveySettings settings;
        // The defaults alone pass Check, so each message comes from the one change.
        c.change(settings);
        EXPECT_EQ(settings.Check(), c.says) << c.name;

        // The session takes a refused value not at all, and a sound one whole.
        TSurveySession session;
        const TSurveySettings before = session.Settings();
        // Apply runs the same check: a refused value leaves every setting as before, and a sound
        // one replaces them all.
        const TSessionStatus applied = session.Apply(settings);
        EXPECT_EQ(applied.ok, std::string(c.says).empty()) << c.name;
        if (applied.ok) {
            EXPECT_EQ(session.Settings(), settings) << c.name;
        } else {
            // Apply's status text is exactly Check's message.
            EXPECT_EQ(applied.Text(), c.says) << c.name;
            EXPECT_EQ(session.Settings(), before) << c.name;
        }
    }
}

TEST(SurveySettingsTest, ArrayAndMeasurementTypeLeaveUnofferedSpacingsUnused) {
    TSurveySettings settings;
    settings.spacings[1] = {3, {1, 2}};
    // The equatorial type offers a second spacing, so the spacing is left as it was.
    settings.SelectArrayType(kDipoleDipoleEquatorial);
    EXPECT_EQ(settings.spacings[1], (TSpacingSetting{3, {1, 2}}));
    // Complete pole-pole does not offer it, so it is reset to the unused default.
    settings.SelectArrayType(kCompletePolePole);
    EXPECT_EQ(settings.spacings[1], TSpacingSetting{});
    settings.SelectArrayType(kDipoleDipole);
    settings.spacings[2] = {4, {1}};
    // Switching to borehole clears the third spacing and selects kBoreholeEquatorial, after which
    // the settings pass Check.
    settings.SelectMeasurementType(true);
    EXPECT_EQ(settings.spacings[2], TSpacingSetting{});
    EXPECT_EQ(settings.ArrayType(), kBoreholeEquatorial);
    EXPECT_EQ(settings.Check(), "");
}

TEST(SurveySettingsTest, ListIsStaleWhenAnythingItCameFromChanges) {
    const struct {
        const char* name;
        std::function<void(TSurveySettings&)> change;
        bool stale;
    } cases[] = {
        {"nothing", [](TSurveySettings&) {}, false},
        {"time per injection", [](TSurveySettings& s) { s.timePerInjection = 7.5; }, false},
        {"array type", [](TSurveySettings& s) { s.SelectArrayType(kWenner); }, true},
        {"a level", [](TSurveySettings& s) { s.spacings[0].levels.push_back(7); }, true},
        {"second spacing", [](TSurveySettings& s) { s.spacings[1] = {2, {1}}; }, true},
        {"channels", [](TSurveySettings& s) { s.channels = 4; }, true},
        {"measurement type", [](TSurveySettings& s) { s.SelectMeasurementType(true); }, true},
        {"reciprocals", [](TSurveySettings& s) { s.list.reciprocals = true; }, true},
        {"max k", [](TSurveySettings& s) { s.list.maxK = 100.0; }, true},
        // Compute does not use the design's budget and filters.
        {"design", [](TSurveySettings& s) { s.design = {TDesignSetting::kMinutes, 5.0, 80.0, true}; },
         false},
    };
    for (const auto& c : cases) {
        TSurveySession session;
        ASSERT_TRUE(session.SetLine(24, 1.0).ok);
        // Levels 1 to 6 on the first spacing give a non-empty list to compare against.
        ASSERT_TRUE(session.SetSpacing(0, 1, Range(1, 6)).ok);
        session.ComputeList();
        ASSERT_FALSE(session.ListIsStale()) << c.name;
        // Each case starts from the session's own settings, so only the case's change differs.
        TSurveySettings settings = session.Settings();
        c.change(settings);
        ASSERT_TRUE(session.Apply(settings).ok) << c.name;
        // Only inputs the list is computed from make it stale; time per injection and the design's
        // budget do not.
        EXPECT_EQ(session.ListIsStale(), c.stale) << c.name;
        // Computing again makes the list match.
        session.ComputeList();
        EXPECT_FALSE(session.ListIsStale()) << c.name;
    }
}

TEST(SettingsTextTest, LevelListsNeverOverflowNorAllocate) {
    const struct {
        const char* text;
        std::vector<int32_t> levels;  // empty: refused
    } cases[] = {
        {"1-6,8", {1, 2, 3, 4, 5, 6, 8}},
        {" 3 , 1-2 ", {1, 2, 3}},
        {"64", {64}},
        {"1-64", Range(1, 64)},
        {"5-5,5", {5}},
        {"0", {}},
        {"65", {}},
        {"6-3", {}},
        {"", {}},
        {"1,", {}},
        {"1-", {}},
        {"-3", {}},
        {"1-x", {}},
        {"2147483647", {}},
        {"4294967297", {}},
        {"-2147483648-0", {}},
        {"1-2147483647", {}},
        {"99999999999999999999", {}},
        {"+5", {}},
    };
    for (const auto& c : cases) {
        // The vector is seeded with 99, so a successful parse must replace its contents rather
        // than append to them.
        std::vector<int32_t> levels = {99};
        // ParseLevels sorts and merges its input: "5-5,5" gives {5} and " 3 , 1-2 " gives {1, 2,
        // 3}. Values past 64 or beyond int32 range, a sign, an empty text or a dangling comma or
        // dash are refused with the same message.
        const std::string problem = settingstext::ParseLevels(c.text, levels);
        if (c.levels.empty()) {
            EXPECT_EQ(problem, "Levels: \"" + std::string(c.text) +
                                   "\" is not a level or range within 1 to 64, like 1-6 or 1,3,5")
                << c.text;
        } else {
            EXPECT_EQ(problem, "") << c.text;
            EXPECT_EQ(levels, c.levels) << c.text;
            // Any list that parsed must format back to a non-empty text.
            EXPECT_EQ(settingstext::FormatLevels(levels).empty(), false);
        }
    }
    // Runs of consecutive levels collapse into ranges: 1, 2, 3 give 1-3, and 7, 8 give 7-8.
    EXPECT_EQ(settingstext::FormatLevels({1, 2, 3, 5, 7, 8}), "1-3,5,7-8");
}

TEST(SettingsTextTest, SeparatorsAndRemotePositions) {
    const struct {
        const char* text;
        char separator;  // 0: refused
    } separators[] = {
        {",", ','},   {" ", ' '},    {"\t", '\t'},         {"comma", ','}, {"Space", ' '},
        {"tab", '\t'}, {"tabulation", '\t'}, {"TAB", '\t'}, {";", 0},     {"", 0},
    };
    for (const auto& c : separators) {
        // The separator is reset before each case, so a refused text can be told apart from one
        // that set it.
        char separator = 0;
        const std::string problem = settingstext::ParseSeparator(c.text, separator);
        // Only comma, space and tab are accepted, given as the character itself or as a name in
        // any case; ";" and an empty text are refused.
        if (c.separator == 0)
            EXPECT_EQ(problem, "Separator: \"" + std::string(c.text) +
                                   "\" is not comma, space or tab");
        else
            EXPECT_EQ(separator, c.separator) << c.text;
    }
    double x = 0.0, z = 0.0;
    // ParseRemote needs exactly two comma-separated finite numbers, X and then Z.
    EXPECT_EQ(settingstext::ParseRemote("-100,2.5", x, z), "");
    EXPECT_EQ(x, -100.0);
    EXPECT_EQ(z, 2.5);
    // A single value, letters, three values, NaN, a value overflowing double, or an empty text are
    // all refused with the same message.
    for (const char* bad : {"1", "a,b", "1,2,3", "nan,1", "1e999,0", ""})
        EXPECT_EQ(settingstext::ParseRemote(bad, x, z),
                  "Remote: expected two numbers X,Z, not \"" + std::string(bad) + "\"")
            << bad;
}

TEST(SettingsTextTest, OneRecordGivesTheJson) {
    TSurveySession session;
    ASSERT_TRUE(session.SetLine(8, 1.0).ok);
    const TComputeResult result = session.Compute();
    // The first argument is the electrode count written under "electrodes".
    settingstext::TRecord record = settingstext::ResultRecord(8, result);
    // Join merges in the counts from an empty input, which supply appended and scheduled.
    record.Join(settingstext::CountsRecord({}));
    const std::string json = settingstext::ToJson(record);
    // Keys are looked for as substrings, so their order in the JSON does not matter.
    for (const char* key :
         {"\"electrodes\":8", "\"original\":{\"quadripoles\":", "\"duration_s\":", "\"gain\":",
          "\"full\":false", "\"appended\":0", "\"scheduled\":false"})
        EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
    TComputeResult empty;
    // A default-constructed result writes its gain as JSON null rather than as a number.
    EXPECT_NE(settingstext::ToJson(settingstext::ResultRecord(0, empty)).find("\"gain\":null"),
              std::string::npos);
}
