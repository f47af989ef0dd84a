// rovorad: the command line over the survey session, for scripts and batch work.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/JobRunner.h"

namespace {

// The plot needs Qt, which the other verbs do without: `rovorad plot` hands its arguments to the
// plot program installed beside this one, so that rovorad itself starts without loading Qt.
std::string PlotProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path("rovorad-plot") : self.parent_path() / "rovorad-plot")
        .string();
}

int RunPlotProgram(const std::vector<std::string>& arguments) {
    const std::string program = PlotProgram();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("rovorad-plot"));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    std::cerr << "rovorad: cannot run the plot program " << program << ": " << std::strerror(errno)
              << "\n";
    return 1;
}

// `rovorad design --resolution-png`: the plot program draws the cells file, and rovorad goes on
// to print its statistics when it is done.
int DrawResolution(const std::string& cells, const std::string& picture) {
    const std::string program = PlotProgram();
    std::vector<std::string> arguments{"rovorad-plot", "--resolution", cells, "-o", picture};
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (const int failed = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(),
                                         environ);
        failed != 0) {
        std::cerr << "rovorad: cannot run the plot program " << program << ": "
                  << std::strerror(failed) << "\n";
        return 1;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const TCommandLine::Request request = TCommandLine::Parse(arguments);
    switch (request.verb) {
        case TCommandLine::kCompute:
            return TJobRunner::RunCompute(request.compute, std::cout, std::cerr);
        case TCommandLine::kStats:
            return TJobRunner::RunStats(request.stats, std::cout, std::cerr);
        case TCommandLine::kConvert:
            return TJobRunner::RunConvert(request.convert, std::cout, std::cerr);
        case TCommandLine::kSchedule:
            return TJobRunner::RunSchedule(request.schedule, std::cout, std::cerr);
        case TCommandLine::kPositions:
            return TJobRunner::RunPositions(request.positions, std::cout, std::cerr);
        case TCommandLine::kPlot:
            return RunPlotProgram(arguments);
        case TCommandLine::kDesign:
            return TJobRunner::RunDesign(request.design, std::cout, std::cerr, DrawResolution);
        case TCommandLine::kShowText:
            std::cout << request.text;
            return request.exitCode;
        case TCommandLine::kUsageError:
            break;
    }
    std::cerr << request.text;
    return request.exitCode;
}
