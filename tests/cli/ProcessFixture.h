#pragma once
// The rovorad program run as a process by the command-line tests: each test gets a scratch folder
// of its own, removed afterwards, and Run() gives the exit status and both outputs.
//
// Example:
//   TEST_F(TProcessTest, Version) {
//       const TProcessOutcome run = Run({"--version"});
//       EXPECT_EQ(run.status, 0);
//   }

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct TProcessOutcome {
    int status = -1;  // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The text as one single-quoted shell word.
inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class TProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("rovorad-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" +
                   std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // A test may have taken the write permission away to make a save fail.
        std::error_code ec;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(folder_, ec);
    }

    // Runs rovorad with the arguments; `prefix` is shell text put before it (limits).
    TProcessOutcome Run(const std::vector<std::string>& args,
                        const std::string& prefix = "") const {
        std::string command = prefix + "exec " + Quote(ROVORAD_BINARY);
        for (const std::string& a : args) command += " " + Quote(a);
        const std::filesystem::path out = folder_ / "stdout", err = folder_ / "stderr";
        command += " >" + Quote(out) + " 2>" + Quote(err);
        const int raw = std::system(("sh -c " + Quote(command)).c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(out), ReadBytes(err)};
    }
    // A file of the test's scratch folder.
    std::string File(const std::string& name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};
