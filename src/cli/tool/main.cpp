// rovorad: the command line over the survey session, for scripts and batch work.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/JobRunner.h"

namespace {

// The plot needs Qt, which the other verbs do without: `rovorad plot` hands its arguments to the
// plot program installed beside this one, so that rovorad itself starts without loading Qt.
int RunPlotProgram(const std::vector<std::string>& arguments) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string program =
        (error ? std::filesystem::path("rovorad-plot") : self.parent_path() / "rovorad-plot")
            .string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("rovorad-plot"));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    std::cerr << "rovorad: cannot run the plot program " << program << ": " << std::strerror(errno)
              << "\n";
    return 1;
}

// Runs the verb with its output gathered in memory, then writes that output and checks it.
int Run(const TCommandLine::Request& request) {
    std::ostringstream out;
    int code = 0;
    switch (request.verb) {
        case TCommandLine::kCompute:
            code = TJobRunner::RunCompute(request.compute, out, std::cerr);
            break;
        case TCommandLine::kStats:
            code = TJobRunner::RunStats(request.stats, out, std::cerr);
            break;
        case TCommandLine::kConvert:
            code = TJobRunner::RunConvert(request.convert, out, std::cerr);
            break;
        case TCommandLine::kSchedule:
            code = TJobRunner::RunSchedule(request.schedule, out, std::cerr);
            break;
        case TCommandLine::kPositions:
            code = TJobRunner::RunPositions(request.positions, out, std::cerr);
            break;
        case TCommandLine::kShowText:
            out << request.text;
            code = request.exitCode;
            break;
        case TCommandLine::kPlot:
        case TCommandLine::kUsageError:
            break;
    }
    const int written = TJobRunner::WriteStandardOutput(out.view(), std::cerr);
    return code != 0 ? code : written;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const TCommandLine::Request request = TCommandLine::Parse(arguments);
    if (request.verb == TCommandLine::kPlot) return RunPlotProgram(arguments);
    if (request.verb != TCommandLine::kUsageError) return Run(request);
    std::cerr << request.text;
    return request.exitCode;
}
