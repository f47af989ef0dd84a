// The table of bad settings through the rovorad program: each is refused as a usage error with
// the sentence of the table, the same one the window and the Python module give.

#include <gtest/gtest.h>

#include <string>

#include "ProcessFixture.h"
#include "BadSettings.h"

namespace {

using BadSettingsProcess = TProcessTest;

TEST_F(BadSettingsProcess, EveryBadSettingIsRefusedWithTheTableSentence) {
    const auto rows = badsettings::Read(ROVORAD_BAD_SETTINGS);
    ASSERT_FALSE(rows.empty()) << ROVORAD_BAD_SETTINGS;
    for (const badsettings::TRow& row : rows) {
        const std::string output = File("out.txt");
        // --option=value, so that a negative value is not read as an option.
        const TProcessOutcome run =
            Run({"compute", "--line", "12", "--array", "dd", "--spacing", "1:1-6",
                 badsettings::Option(row.setting) + "=" + row.value, "-o", output});
        EXPECT_EQ(run.status, 2) << row.setting << " " << row.value << ": " << run.err;
        // The first line of the message; on Windows standard error ends its lines with CR LF.
        std::string first = run.err.substr(0, run.err.find('\n'));
        if (!first.empty() && first.back() == '\r')
            first.pop_back();
        EXPECT_EQ(first, "rovorad: " + row.refusal)
            << row.setting << " " << row.value;
        EXPECT_FALSE(std::filesystem::exists(output)) << row.setting << " " << row.value;
    }
}

}  // namespace
