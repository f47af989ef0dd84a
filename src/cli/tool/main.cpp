// rovorad: the command line over the survey session, for scripts and batch work.

#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/JobRunner.h"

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
        case TCommandLine::kShowText:
            std::cout << request.text;
            return request.exitCode;
        case TCommandLine::kUsageError:
            break;
    }
    std::cerr << request.text;
    return request.exitCode;
}
