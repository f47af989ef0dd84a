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
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/FileTestSupport.h"  // ReadBytes, WriteBytes
#include "platform/OperatingSystem.h"

struct TProcessOutcome {
    int status = -1;  // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

#ifdef _WIN32
// Windows runs the program without a shell: no shell text may come before it.
constexpr bool kShellPrefixes = false;
// Folder permissions do not keep a user from creating files there.
inline bool FolderPermissionsBind() { return false; }
#else
constexpr bool kShellPrefixes = true;
// Root writes into read-only folders.
inline bool FolderPermissionsBind() { return ::geteuid() != 0; }
#endif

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
                   std::to_string(os::ProcessId()));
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

    // Runs rovorad with the arguments; `prefix` is shell text put before it (limits), POSIX only.
    TProcessOutcome Run(const std::vector<std::string>& args,
                        const std::string& prefix = "") const {
        const std::filesystem::path out = folder_ / "stdout", err = folder_ / "stderr";
#ifdef _WIN32
        EXPECT_TRUE(prefix.empty()) << "no shell runs the program on Windows";
        std::vector<std::string> words = {ROVORAD_BINARY};
        words.insert(words.end(), args.begin(), args.end());
        std::wstring line = os::PathOf(os::QuoteWindowsArguments(words)).native();
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        const auto open = [&](const std::filesystem::path& path, bool write) {
            return ::CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
        };
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = open(L"NUL", false);
        startup.hStdOutput = open(out, true);
        startup.hStdError = open(err, true);
        PROCESS_INFORMATION child{};
        int status = -1;
        if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &child)) {
            ::WaitForSingleObject(child.hProcess, INFINITE);
            DWORD code = 0;
            if (::GetExitCodeProcess(child.hProcess, &code)) status = static_cast<int>(code);
            ::CloseHandle(child.hThread);
            ::CloseHandle(child.hProcess);
        }
        for (const HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
            ::CloseHandle(h);
        return {status, ReadBytes(out), ReadBytes(err)};
#else
        std::string command = prefix + "exec " + Quote(ROVORAD_BINARY);
        for (const std::string& a : args) command += " " + Quote(a);
        command += " >" + Quote(out) + " 2>" + Quote(err);
        const int raw = std::system(("sh -c " + Quote(command)).c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(out), ReadBytes(err)};
#endif
    }
    // A file of the test's scratch folder.
    std::string File(const std::string& name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};
