// rovorad: the command line over the survey session, for scripts and batch work.

#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>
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
        case TCommandLine::kDesign:
            code = TJobRunner::RunDesign(request.design, out, std::cerr, DrawResolution);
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
    // The files written to standard output are the same bytes as those written to a file.
    os::BinaryStandardOutput();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const TCommandLine::Request request = TCommandLine::Parse(arguments);
    if (request.verb == TCommandLine::kPlot) return RunPlotProgram(arguments);
    if (request.verb != TCommandLine::kUsageError) return Run(request);
    std::cerr << request.text;
    return request.exitCode;
}
