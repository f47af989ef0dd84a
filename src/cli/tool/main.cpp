// rovorad: the command line over the survey session, for scripts and batch work.

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/JobRunner.h"
#include "platform/OperatingSystem.h"

namespace {

// The plot needs Qt, which the other verbs do without: `rovorad plot` hands its arguments to the
// plot program installed beside this one, so that rovorad itself starts without loading Qt.
std::string PlotProgram() {
    const std::string folder = os::ProgramFolder();
    const std::string name = os::ProgramFileName("rovorad-plot");
    return folder.empty() ? name : os::NameOf(os::PathOf(folder) / os::PathOf(name));
}

int RunPlotProgram(const std::vector<std::string>& arguments) {
    const std::string program = PlotProgram();
    const int status = os::RunProgram(program, arguments);
    if (status >= 0) return status;
    std::cerr << "rovorad: cannot run the plot program " << program << ": " << std::strerror(errno)
              << "\n";
    return 1;
}

// `rovorad design --resolution-png`: the plot program draws the cells file, and rovorad goes on
// to print its statistics once it is done.
int DrawResolution(const std::string& cells, const std::string& picture) {
    const std::string program = PlotProgram();
    const int status =
        os::RunProgramAndWait(program, {"--resolution", cells, "-o", picture});
    if (status >= 0) return status;
    std::cerr << "rovorad: cannot run the plot program " << program << ": " << std::strerror(errno)
              << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The files written to standard output are the same bytes as those written to a file.
    os::BinaryStandardOutput();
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
