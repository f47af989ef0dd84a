// The table of bad settings through the rovorad program: each is refused as a usage error with
// the sentence of the table, the same one the window and the Python module give.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessFixture.h"
#include "BadSettings.h"

namespace {

using BadSettingsProcess = TProcessTest;

// The verbs that take each setting: compute takes all but the design's budget; design takes
// its budget, the channel count, the time per injection and the rest.
bool ComputeTakes(const std::string& setting) {
    return setting != "injections" && setting != "minutes" && setting != "quadripoles";
}
bool DesignTakes(const std::string& setting) {
    return !ComputeTakes(setting) || setting == "channels" || setting == "injection_time" ||
           setting == "rest";
}

TEST_F(BadSettingsProcess, EveryBadSettingIsRefusedWithTheTableSentence) {
    const auto rows = badsettings::Read(ROVORAD_BAD_SETTINGS);
    ASSERT_FALSE(rows.empty()) << ROVORAD_BAD_SETTINGS;
    for (const badsettings::TRow& row : rows) {
        const std::string output = File("out.txt");
        // --option=value, so that a negative value is not read as an option.
        const std::string given = badsettings::Option(row.setting) + "=" + row.value;
        std::vector<std::vector<std::string>> runs;
        if (ComputeTakes(row.setting))
            runs.push_back({"compute", "--line", "12", "--array", "dd", "--spacing", "1:1-6",
                            given, "-o", output});
        if (DesignTakes(row.setting)) {
            runs.push_back({"design", "--line", "12", given, "-o", output});
            if (ComputeTakes(row.setting)) runs.back().push_back("--injections=5");
        }
        ASSERT_FALSE(runs.empty()) << row.setting;
        for (const std::vector<std::string>& args : runs) {
            const TProcessOutcome run = Run(args);
            EXPECT_EQ(run.status, 2) << args[0] << " " << given << ": " << run.err;
            // The first line of the message; on Windows standard error ends its lines with CR LF.
            std::string first = run.err.substr(0, run.err.find('\n'));
            if (!first.empty() && first.back() == '\r') first.pop_back();
            EXPECT_EQ(first, "rovorad: " + row.refusal) << args[0] << " " << given;
            EXPECT_FALSE(std::filesystem::exists(output)) << args[0] << " " << given;
        }
    }
}

}  // namespace
