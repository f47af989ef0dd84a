// The operating-system seam: the Windows command line built for the plot program (checked on
// every system, since the quoting is plain text), and the file name round trip through paths.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/OperatingSystem.h"

namespace {

// Each case as the C runtime's argument parser splits the command line back.
TEST(OperatingSystemTest, WindowsCommandLineQuotesWhatTheParserWouldSplit) {
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"rovorad-plot", "plot", "a.txt"}, "rovorad-plot plot a.txt"},
        {{"plot", "C:\\My surveys\\line 1.txt"}, "plot \"C:\\My surveys\\line 1.txt\""},
        {{""}, "\"\""},
        {{"say \"hi\""}, "\"say \\\"hi\\\"\""},
        // Backslashes stay single unless a quote follows, the closing one included.
        {{"C:\\folder\\"}, "C:\\folder\\"},
        {{"C:\\my folder\\"}, "\"C:\\my folder\\\\\""},
        {{"a\\\\\"b"}, "\"a\\\\\\\\\\\"b\""},
        {{"tab\there", "new\nline"}, "\"tab\there\" \"new\nline\""},
        {{"測線.txt", "-o", "x y.png"}, "測線.txt -o \"x y.png\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(os::QuoteWindowsArguments(c.arguments), c.line) << c.line;
}

TEST(OperatingSystemTest, FileNamesSurviveThePathRoundTrip) {
    for (const std::string name : {"plain.txt", "測線.txt", "dossier été/relevé.csv"}) {
        EXPECT_EQ(os::NameOf(os::PathOf(name)), name);
        EXPECT_EQ(os::NameOf(os::PathOf(name).filename()),
                  name.substr(name.find('/') == std::string::npos ? 0 : name.find('/') + 1));
    }
    EXPECT_EQ(os::ProgramFileName("rovorad-plot"),
#ifdef _WIN32
              "rovorad-plot.exe"
#else
              "rovorad-plot"
#endif
    );
    EXPECT_FALSE(os::ProgramFolder().empty());
    EXPECT_FALSE(os::ProcessEnded(os::ProcessId()));
}

}  // namespace
