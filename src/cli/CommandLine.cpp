/*
 * Turns the rovorad command-line arguments into one TCommandLine::Request: a job for one verb,
 * text to show, or a usage error carrying its exit code and the usage text. Parse declares every
 * verb and option with CLI11, binds them to local jobs and strings, and runs CLI11 once; the verbs
 * are then examined in a fixed order, and the parsed one returns its job. CLI11 handles only
 * single options, so compute's mixed array groups are cut out of the arguments beforehand by
 * SplitGroups. Rules that span options (one layout, one budget, formats, remotes, separators,
 * tolerance, timing) are checked afterwards by small helpers that return an empty string when
 * sound. Numeric limits go through TSurveySettings::Check where possible, so every face reports
 * the same words.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "io/InteropFormat.h"
#include "platform/VersionInfo.h"
#include "session/ArrayCatalog.h"
#include "session/SettingsText.h"
#include "session/SurveySession.h"
#include "session/SurveySettings.h"

namespace {

// ParseSize refuses either side above this.
constexpr int32_t kLargestPicture = 20000;  // pixels along a side, as the plot renders

// The result always has at least one part: an empty text gives one empty part, and "a::b" split on
// ':' gives "a", "", "b".
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// The whole text must be one base-10 int32, so "12x", "", " 12", "+3" and values beyond int32 are
// refused; from_chars stops at the first character it cannot take and reports out-of-range values.
bool ToInt(const std::string& text, int32_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// A step of a layout: a number, judged by the session as every face's steps are. Empty when
// sound, else what is wrong with `text`.
std::string ParseStep(const std::string& text, double& value) {
    // A text such as "1e999" parses fully but out of range and gets its own message, while "abc"
    // or "1.5m" is not a number; sound values go on to the session's step check.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range))
        return "the step \"" + text + "\" is not a number";
    if (error == std::errc::result_out_of_range) return "the step \"" + text + "\" is out of range";
    return TSurveySession::CheckStep(value, "step");
}

std::string CheckCount(const TLayoutRequest& layout) {
    // The product is formed in 64 bits so that counts like 100000,100000 cannot overflow before
    // the comparison.
    if (static_cast<int64_t>(layout.count1) * layout.count2 > kMaxElectrodes)
        return "at most " + std::to_string(kMaxElectrodes) + " electrodes";
    return {};
}

// The message comes first, then the usage text, and the exit code marks the result as a usage
// error.
TCommandLine::Request UsageError(const std::string& message) {
    TCommandLine::Request request;
    request.verb = TCommandLine::kUsageError;
    request.exitCode = TCommandLine::kUsageExit;
    request.text = "rovorad: " + message + "\n" + TCommandLine::kUsage + "\n";
    return request;
}

TCommandLine::Request ShowText(std::string text) {
    TCommandLine::Request request;
    request.verb = TCommandLine::kShowText;
    request.text = std::move(text);
    return request;
}

std::string VersionText() {
    return "rovorad " + platform::FormatVersion(platform::ProgramVersion()) + "\n";
}

// The --spacing values of one array group into its settings (the spacings not given unused, the
// first at level 1 when none is given); empty when they parse.
std::string ReadSpacings(const std::vector<std::string>& spacings, TSurveySettings& settings) {
    if (spacings.size() > 3) return "--spacing may be given at most three times";
    // The spacings are reset to the defaults first, so a group copied from the job's settings does
    // not keep the job's spacings, and a group with no --spacing ends up with the defaults.
    settings.spacings = TSurveySettings{}.spacings;
    for (size_t k = 0; k < spacings.size(); ++k) {
        TSpacingRequest spacing;
        const std::string problem = TCommandLine::ParseSpacing(spacings[k], spacing);
        if (!problem.empty()) return "--spacing " + spacings[k] + ": " + problem;
        // The k-th --spacing fills the k-th slot; for example, "--spacing 1:1-6 --spacing 2:1-3"
        // sets slots 0 and 1 and leaves slot 2 at its default.
        settings.spacings[k] = {spacing.multiple, spacing.levels};
    }
    return {};
}

using GroupArguments = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The array groups after the first: from the second --array on, each --array NAME opens a group
// and the --spacing values after it belong to it; every other argument stays for CLI11. With one
// --array or none the arguments are left as they are. Empty when sound.
std::string SplitGroups(std::vector<std::string>& arguments, GroupArguments& groups) {
    // This matches "--array" alone, with the value in the next argument, or "--array=NAME", where
    // joined is set; "--arrayX" matches neither form.
    const auto valueOf = [](const std::string& arg, const char* option, bool& joined) {
        const std::string prefix = std::string(option) + "=";
        joined = arg.rfind(prefix, 0) == 0;
        return joined || arg == option;
    };
    int arrays = 0;
    std::vector<std::string> rest;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        bool joined = false;
        if (arg == "--") {
            // Everything from "--" on is passed to CLI11 untouched, so words after it never open a
            // group.
            rest.insert(rest.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i),
                        arguments.end());
            break;
        }
        const bool array = valueOf(arg, "--array", joined);
        // The first --array stays for CLI11 as the job's own array. For example, "--array dd
        // --spacing 1:1-6 --array wenner --spacing 1:1-3" leaves "--array dd --spacing 1:1-6" and
        // gives one group, wenner, with "1:1-3".
        if (array && ++arrays >= 2) {
            // substr(8) drops "--array=" and keeps the name after it.
            std::string name = joined ? arg.substr(8) : std::string();
            if (!joined) {
                if (i + 1 >= arguments.size()) return "--array needs an array type";
                // The next argument is taken as the name whatever it looks like, even one that
                // starts with "-".
                name = arguments[++i];
            }
            groups.emplace_back(name, std::vector<std::string>{});
            continue;
        }
        // Once a group is open, every later --spacing belongs to the last group, including one
        // that comes after unrelated options.
        if (!groups.empty() && valueOf(arg, "--spacing", joined)) {
            // substr(10) drops "--spacing=".
            std::string value = joined ? arg.substr(10) : std::string();
            if (!joined) {
                if (i + 1 >= arguments.size()) return "--spacing needs MULT:LEVELS";
                value = arguments[++i];
            }
            groups.back().second.push_back(value);
            continue;
        }
        rest.push_back(arg);
    }
    // The remaining arguments replace the input, so CLI11 never sees the groups' --array and
    // --spacing options.
    arguments = rest;
    return {};
}

// "X,Z": the remote electrode's place.
std::string ParseRemote(const std::string& value, TExportRequest& request) {
    // The place is written straight into the request, and hasRemote is set only when it parses.
    if (std::string p = settingstext::ParseRemote(value, request.remoteX, request.remoteZ);
        !p.empty())
        return p;
    request.hasRemote = true;
    return {};
}

// "X,Z": the potential remote electrode's place (--remote-potential).
std::string ParseRemotePotential(const std::string& value, TExportRequest& request) {
    // A scratch request is used so that the current remote's fields stay untouched. The message
    // loses its leading "--remote"-length prefix and gets "--remote-potential" instead.
    TExportRequest scratch;
    const std::string problem = ParseRemote(value, scratch);
    if (!problem.empty()) return "--remote-potential" + problem.substr(std::string("--remote").size());
    request.hasRemotePotential = true;
    request.remotePotentialX = scratch.remoteX;
    request.remotePotentialZ = scratch.remoteZ;
    return {};
}

// Both remotes, each when given; the first problem, or "".
std::string ParseRemotes(const std::string& current, const std::string& potential,
                         TExportRequest& request) {
    // The current remote is checked first, so when both are wrong only its problem is reported.
    if (!current.empty())
        if (std::string p = ParseRemote(current, request); !p.empty()) return p;
    return potential.empty() ? std::string() : ParseRemotePotential(potential, request);
}

// --position-tolerance, judged as the settings judge it; 0 stands for the default.
std::string CheckTolerance(double percent) {
    // Only 0 passes unchecked, standing for the default; any other value, negatives included, is
    // judged by the check of an otherwise default settings value.
    if (percent == 0.0) return {};
    TSurveySettings settings;
    settings.positionTolerance = percent;
    return settings.Check();
}

std::string CheckFormat(const std::string& format, const char* option) {
    // An empty name passes, meaning the default format for --format and no format given for
    // --from.
    if (format.empty() || TInteropFormats::FromName(format)) return {};
    return std::string(option) + " " + format + ": the formats are native, pygimli, r2, r3t, csv, ohmpi";
}

std::string CheckSeparator(const std::string& separator, char& parsed) {
    return settingstext::ParseSeparator(separator, parsed);
}

// The rules between options that CLI11 does not know; empty when the job is sound.
std::string CheckCompute(TComputeJob& job, const std::vector<std::string>& layouts,
                         const std::string& arrayName, const std::vector<std::string>& spacings,
                         const GroupArguments& groups,
                         const std::string& separator, const std::string& sections) {
    // layouts holds one entry per layout option given, so both zero and two layouts are refused
    // here.
    if (layouts.size() != 1)
        return "give exactly one layout: --electrodes, --line, --grid or --boreholes";
    // --borehole together with --line or --grid is refused, and --boreholes sets the borehole type
    // on its own.
    if (job.borehole &&
        (job.layout.kind == TLayoutRequest::kLine || job.layout.kind == TLayoutRequest::kGrid))
        return "--borehole goes with --boreholes or --electrodes, not with " + layouts[0];
    if (job.layout.kind == TLayoutRequest::kBoreholes) job.borehole = true;

    TSurveySettings& settings = job.settings;
    // The measurement type is set before the array is chosen, because array names are parsed with
    // job.borehole.
    settings.SelectMeasurementType(job.borehole);
    const auto selectArray = [&job](const std::string& name, TSurveySettings& chosen) {
        int32_t index = 0;
        std::string p = settingstext::ParseArrayType(name, job.borehole, index);
        if (p.empty()) chosen.SelectArrayType(index);
        return p;
    };
    // Without --array, the settings keep whatever array type the measurement type's selection
    // left.
    if (!arrayName.empty())
        if (const std::string p = selectArray(arrayName, settings); !p.empty()) return p;
    if (const std::string p = ReadSpacings(spacings, settings); !p.empty()) return p;
    // The job's own settings are checked before the groups, so every group starts from settings
    // that pass.
    if (const std::string p = settings.Check(); !p.empty()) return p;
    for (const auto& [name, groupSpacings] : groups) {
        // Each group copies the job's checked settings and then replaces only its array type and
        // spacings.
        TArrayGroup group{settings};
        if (const std::string p = selectArray(name, group.settings); !p.empty()) return p;
        if (const std::string p = ReadSpacings(groupSpacings, group.settings); !p.empty())
            return p;
        if (const std::string p = group.settings.Check(); !p.empty()) return p;
        job.groups.push_back(group);
    }

    if (const std::string p = CheckSeparator(separator, job.separator); !p.empty()) return p;

    // The section bits are rebuilt from scratch: "quadripoles,electrodes" gives 3. An empty value,
    // or a trailing comma as in "electrodes,", yields an empty part and is refused.
    job.sections = 0;
    for (const std::string& part : Split(sections, ',')) {
        if (part == "electrodes")
            job.sections |= 1;
        else if (part == "quadripoles")
            job.sections |= 2;
        else
            return "--sections lists electrodes, quadripoles or both, separated by a comma";
    }
    return {};
}

}  // namespace

std::string TCommandLine::ParseLine(const std::string& value, TLayoutRequest& layout) {
    // For example, "48:2.5" gives 48 electrodes 2.5 apart, "48" keeps the step at 1, and "48:"
    // fails in ParseStep as an empty step.
    const std::vector<std::string> parts = Split(value, ':');
    if (parts.size() > 2) return "expected N or N:DX";
    if (!ToInt(parts[0], layout.count1) || layout.count1 < 1)
        return "the electrode count \"" + parts[0] + "\" is not a whole number from 1";
    // These are reset so that values an earlier layout option wrote into the same request do not
    // remain.
    layout.count2 = 1;
    layout.step1 = 1.0;
    if (parts.size() == 2)
        if (const std::string p = ParseStep(parts[1], layout.step1); !p.empty()) return p;
    return CheckCount(layout);
}

std::string TCommandLine::ParsePair(const std::string& value, TLayoutRequest& layout) {
    const std::vector<std::string> parts = Split(value, ':');
    // For example, "10,4:2" gives 10 by 4 with both steps 2, and "10,4:2,0.5" gives steps 2 and
    // 0.5.
    if (parts.size() > 2) return "expected N1,N2 or N1,N2:D1 or N1,N2:D1,D2";
    const std::vector<std::string> counts = Split(parts[0], ',');
    if (counts.size() != 2) return "expected two counts N1,N2";
    if (!ToInt(counts[0], layout.count1) || layout.count1 < 1 || !ToInt(counts[1], layout.count2) ||
        layout.count2 < 1)
        return "the counts \"" + parts[0] + "\" are not whole numbers from 1";
    layout.step1 = 1.0;
    layout.step2 = 1.0;
    if (parts.size() == 2) {
        const std::vector<std::string> steps = Split(parts[1], ',');
        if (steps.size() > 2) return "the steps \"" + parts[1] + "\" are not one or two numbers";
        if (const std::string p = ParseStep(steps[0], layout.step1); !p.empty()) return p;
        if (steps.size() == 2)
            if (const std::string p = ParseStep(steps[1], layout.step2); !p.empty()) return p;
        // A single step serves both directions.
        if (steps.size() == 1) layout.step2 = layout.step1;
    }
    return CheckCount(layout);
}

std::string TCommandLine::ParseSpacing(const std::string& value, TSpacingRequest& spacing) {
    // Only the first colon splits the text; for example, "2:1-6" gives multiple 2 and passes "1-6"
    // on as the levels. ToInt accepts any int32 here, 0 and negatives included.
    const auto colon = value.find(':');
    if (colon == std::string::npos) return "expected MULT:LEVELS, like 1:1-6";
    if (!ToInt(value.substr(0, colon), spacing.multiple))
        return "the multiple is not a whole number";
    return settingstext::ParseLevels(value.substr(colon + 1), spacing.levels);
}

std::string TCommandLine::ParseSize(const std::string& value, int32_t& width, int32_t& height) {
    // The first x, X or comma splits the text, so "1600x900", "1600X900" and "1600,900" all give
    // 1600 by 900, while "1600x" fails on its empty height.
    const auto cut = value.find_first_of("xX,");
    if (cut == std::string::npos) return "expected WxH, like 1600x900";
    int32_t w = 0, h = 0;
    if (!ToInt(value.substr(0, cut), w) || !ToInt(value.substr(cut + 1), h) || w < 1 || h < 1 ||
        w > kLargestPicture || h > kLargestPicture)
        return "each side is a whole number of pixels from 1 to " + std::to_string(kLargestPicture);
    width = w;
    height = h;
    return {};
}

TCommandLine::Request TCommandLine::Parse(const std::vector<std::string>& arguments) {
    CLI::App app{"Designs the measurement sequences of multi-electrode resistivity surveys.",
                 "rovorad"};
    app.set_version_flag("--version", VersionText());
    // Exactly one verb is required, and CLI11 refuses none or several.
    app.require_subcommand(1, 1);

    TComputeJob compute;
    std::string electrodes, line, grid, boreholes;
    std::vector<std::string> spacings;
    std::string separator = "comma";
    std::string sections = "electrodes,quadripoles";
    CLI::App* computeCmd =
        app.add_subcommand("compute", "Compute a sequence and write it, with its statistics");
    computeCmd->add_option("--electrodes", electrodes,
                           "A sequence text file or an n,x,y,z table (a header line allowed)");
    computeCmd->add_option("--line", line, "N electrodes along X, DX apart (default 1)")
        ->type_name("N[:DX]");
    computeCmd->add_option("--grid", grid, "A surface grid, numbered along X first")
        ->type_name("NX,NY[:DX[,DY]]");
    computeCmd
        ->add_option("--boreholes", boreholes,
                     "NB boreholes DX apart with NZ electrodes each, DZ apart")
        ->type_name("NB,NZ[:DX[,DZ]]");
    computeCmd->add_flag("--borehole", compute.borehole, "The borehole measurement type");
    std::string arrayName;
    computeCmd->add_option("--array", arrayName, "The array type, by name or alias");
    computeCmd->add_option("--spacing", spacings, "Up to three times: MULT:LEVELS, like 1:1-6")
        ->type_name("MULT:LEVELS")
        ->allow_extra_args(false);
    // The count is read into a local and copied into the settings only when given, so the settings
    // otherwise keep their default.
    int32_t computeChannels = 0;
    CLI::Option* computeChannelsOption =
        computeCmd->add_option("--channels", computeChannels, "Receiver channels, 1 to 10");
    bool noOptimize = false;
    computeCmd->add_flag("--no-optimize", noOptimize, "Keep the computed order");
    computeCmd->add_option("-o,--output", compute.output, "The sequence text file to write");
    computeCmd->add_option("--separator", separator, "comma, space or tab (default comma)");
    computeCmd->add_option("--sections", sections,
                           "electrodes, quadripoles or both (default both)");
    computeCmd->add_flag("--json", compute.json, "The statistics as one JSON object");
    std::string computeFormat, computeRemote;
    CLI::Option* maxK = nullptr;
    computeCmd->add_option("--format", computeFormat,
                           "Output format: native, pygimli, r2, r3t, csv or ohmpi (default native)");
    // These options are bound directly to the settings' list options, which CheckCompute judges
    // along with the rest.
    computeCmd->add_flag("--reciprocals", compute.settings.list.reciprocals,
                         "Append the reciprocal of every quadripole, then schedule");
    maxK = computeCmd->add_option("--max-k", compute.settings.list.maxK,
                                  "Drop quadripoles whose |k| exceeds VALUE, before optimizing");
    // A text option whose value the verb checks itself, shown as `shape` in the help.
    const auto textOption = [](CLI::App* command, const char* name, std::string& value,
                               const char* help, const char* shape) {
        command->add_option(name, value, help)->type_name(shape);
    };
    // --remote and --remote-potential of every verb that writes protocols.
    const auto remotes = [&](CLI::App* command, std::string& current, std::string& potential) {
        textOption(command, "--remote", current,
                   "Where the current remote electrode stands, for r2 and r3t", "X,Z");
        textOption(command, "--remote-potential", potential,
                   "Where the potential remote electrode of pole-pole stands, for r2 and r3t", "X,Z");
    };
    std::string computeRemotePotential;
    remotes(computeCmd, computeRemote, computeRemotePotential);
    // This is the same option for every verb that reads electrode positions; each value is checked
    // later through CheckTolerance.
    const auto tolerance = [](CLI::App* command, double& percent) {
        command
            ->add_option("--position-tolerance", percent,
                         "How far an electrode may stand from its node, in percent of the "
                         "spacing (above 0, up to 50; default 30)")
            ->type_name("PERCENT");
    };
    tolerance(computeCmd, compute.positionTolerance);
    std::string roll;
    computeCmd
        ->add_option("--roll", roll,
                     "Roll-along: a spread of S electrodes moved by R between stations; writes "
                     "OUT for the first station and OUT with -next before the suffix for the others")
        ->type_name("S:R");
    // These are bound straight to the roll-along settings, and their values are judged below only
    // with --roll.
    CLI::Option* rollStations = computeCmd->add_option(
        "--stations", compute.settings.rollAlong.stations, "Roll-along: the number of stations");
    CLI::Option* rollLength = computeCmd->add_option(
        "--length", compute.settings.rollAlong.length, "Roll-along: the line's length in electrode positions");
    computeCmd->add_option("--whole-line", compute.wholeLine,
                           "Roll-along: the whole line in global numbers, in the --format given");

    TConvertJob convert;
    std::string convertSeparator = "comma", convertRemote;
    CLI::App* convertCmd = app.add_subcommand("convert", "Convert a sequence between file formats");
    convertCmd->add_option("IN", convert.input, "A file in any importable format")->required();
    convertCmd->add_option("-o,--output", convert.output, "The file to write")->required();
    convertCmd->add_option("--format", convert.exportAs.format, "native, pygimli, r2, r3t, csv or ohmpi")
        ->required();
    convertCmd->add_option("--from", convert.from, "The input format (default: detected)");
    std::string convertRemotePotential;
    remotes(convertCmd, convertRemote, convertRemotePotential);
    tolerance(convertCmd, convert.positionTolerance);
    convertCmd->add_option("--separator", convertSeparator, "native format: comma, space or tab");

    TScheduleJob schedule;
    std::string scheduleSeparator = "comma", scheduleRemote;
    CLI::App* scheduleCmd = app.add_subcommand(
        "schedule", "Schedule any quadripole list for a multi-channel instrument");
    scheduleCmd->add_option("IN", schedule.input, "A file in any importable format")->required();
    CLI::Option* scheduleChannels =
        scheduleCmd->add_option("--channels", schedule.channels, "Receiver channels, 1 to 10");
    scheduleCmd->add_option("-o,--output", schedule.output, "The scheduled list's file");
    scheduleCmd->add_option("--format", schedule.exportAs.format,
                            "native, pygimli, r2, r3t, csv or ohmpi (default native)");
    scheduleCmd->add_option("--from", schedule.from, "The input format (default: detected)");
    std::string scheduleRemotePotential;
    remotes(scheduleCmd, scheduleRemote, scheduleRemotePotential);
    tolerance(scheduleCmd, schedule.positionTolerance);
    scheduleCmd->add_option("--separator", scheduleSeparator, "native format: comma, space or tab");
    scheduleCmd->add_flag("--json", schedule.json, "The statistics as one JSON object");

    // Timing options are taken as text so that an option left out can be told apart from an
    // explicit 0.
    std::string injectionTime, computeRest, scheduleInjectionTime, scheduleRest;
    // --injection-time and --rest of the verbs that time a list.
    const auto timing = [&](CLI::App* command, std::string& injection, std::string& rest) {
        textOption(command, "--injection-time", injection,
                   "Seconds one injection takes in the field (default 2)", "S");
        textOption(command, "--rest", rest,
                   "Seconds an electrode rests after carrying current before it measures "
                   "potential (default 0: no rest)",
                   "SECONDS");
    };
    timing(computeCmd, injectionTime, computeRest);
    timing(scheduleCmd, scheduleInjectionTime, scheduleRest);
    // Seconds as the settings hold them; a text that is not one number becomes NaN, which the
    // settings' check refuses with its own words.
    const auto seconds = [](const std::string& text, double& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // For example, "2s", "" or "1e999" becomes NaN.
        if (error != std::errc() || end != text.data() + text.size()) value = std::nan("");
    };

    TStatsJob stats;
    CLI::App* statsCmd =
        app.add_subcommand("stats", "Count the injections of a saved sequence as it stands");
    statsCmd->add_option("FILE", stats.file, "A sequence text file")->required();
    CLI::Option* statsChannels =
        statsCmd->add_option("--channels", stats.channels, "Receiver channels, 1 to 10");
    statsCmd->add_flag("--json", stats.json, "The statistics as one JSON object");
    tolerance(statsCmd, stats.positionTolerance);

    TPositionsJob positions;
    bool positionsBorehole = false, positionsSurface = false;
    CLI::App* positionsCmd = app.add_subcommand(
        "positions", "Print where each quadripole of a sequence file sits, its depth and k");
    positionsCmd->add_option("FILE", positions.file, "A sequence text file")->required();
    positionsCmd->add_flag("--csv", positions.csv, "Comma-separated values with a header line");
    positionsCmd->add_flag("--borehole", positionsBorehole, "The borehole measurement type");
    positionsCmd->add_flag("--surface", positionsSurface, "The surface measurement type");
    tolerance(positionsCmd, positions.positionTolerance);

    TPlotJob plot;
    std::string plotSize;
    bool plotBorehole = false, plotSurface = false;
    CLI::App* plotCmd =
        app.add_subcommand("plot", "Draw the quadripoles of a sequence file to PNG or SVG");
    plotCmd->add_option("FILE", plot.file, "A sequence text file")->required();
    plotCmd->add_option("-o,--output", plot.output, "The picture: a .png or .svg file")->required();
    plotCmd->add_option("--color", plot.color, "level, k, injection or time (default level)");
    plotCmd->add_option("--size", plotSize, "Picture size in pixels (default 1600x900)")
        ->type_name("WxH");
    plotCmd->add_flag("--borehole", plotBorehole, "The borehole measurement type");
    plotCmd->add_flag("--surface", plotSurface, "The surface measurement type");
    tolerance(plotCmd, plot.positionTolerance);

    TDesignJob design;
    std::string designElectrodes, designLine, designGrid, designBoreholes, designFormat,
        designRemote, designSeparator = "comma", designTime, designRest;
    double designBudgets[3] = {0.0, 0.0, 0.0};  // as settingstext::kDesignBudgetNames
    CLI::App* designCmd = app.add_subcommand(
        "design", "Design the most informative sequence that fits a budget of field time");
    designCmd->add_option("--electrodes", designElectrodes,
                          "A sequence text file or a table of n,x,y,z");
    designCmd->add_option("--line", designLine, "N electrodes along X, DX apart (default 1)")
        ->type_name("N[:DX]");
    designCmd->add_option("--grid", designGrid, "A surface grid, numbered along X first")
        ->type_name("NX,NY[:DX[,DY]]");
    designCmd->add_option("--boreholes", designBoreholes, "NB boreholes of NZ electrodes")
        ->type_name("NB,NZ[:DX[,DZ]]");
    designCmd->add_flag("--borehole", design.borehole, "The borehole measurement type");
    CLI::Option* designChannels =
        designCmd->add_option("--channels", design.channels, "Receiver channels, 1 to 10");
    // The options are kept so that the design check can count which budgets were given.
    CLI::Option* budgetOptions[3];
    {
        const char* const helps[3] = {"The budget: this many current injections",
                                      "The budget: this many minutes in the field",
                                      "The budget: this many quadripoles"};
        // Option names come from kDesignBudgetNames, in the same order as helps and designBudgets.
        for (size_t i = 0; i < 3; ++i)
            budgetOptions[i] = designCmd->add_option(
                std::string("--") + settingstext::kDesignBudgetNames[i], designBudgets[i],
                helps[i]);
    }
    CLI::Option* designMaxK = designCmd->add_option("--max-k", design.design.maxK,
                                                    "Leave out quadripoles whose |k| exceeds V");
    designCmd->add_flag("--non-straddling", design.design.nonStraddling,
                        "Leave out quadripoles whose dipoles interleave along a line");
    timing(designCmd, designTime, designRest);
    designCmd->add_option("-o,--output", design.output, "The designed sequence's file");
    designCmd->add_option("--format", designFormat,
                          "Output format: native, pygimli, r2, r3t or csv (default native)");
    designCmd->add_option("--separator", designSeparator, "native format: comma, space or tab");
    designCmd->add_option("--remote", designRemote, "Where the remote electrode stands")
        ->type_name("X,Z");
    designCmd->add_flag("--json", design.json, "The statistics as one JSON object");
    designCmd->add_option("--resolution-png", design.resolutionPng,
                          "Draw the relative resolution of every cell to this PNG file");

    CLI::App* helpCmd = app.add_subcommand("help", "Show this help");

    // This is a copy that SplitGroups may rewrite; the later steps, including the ordering of
    // extras, read this copy.
    std::vector<std::string> remaining = arguments;
    GroupArguments groups;
    // Groups are cut only from compute arguments, and only when compute is the first word.
    if (!remaining.empty() && remaining[0] == "compute") {
        if (const std::string p = SplitGroups(remaining, groups); !p.empty()) return UsageError(p);
    }
    // A first word that is no verb is named, rather than said to be missing.
    if (!remaining.empty() && !remaining[0].empty() && remaining[0][0] != '-') {
        bool known = false;
        // get_subcommands({}) lists every declared verb, whether parsed or not.
        for (const CLI::App* sub : app.get_subcommands({}))
            known = known || sub->get_name() == remaining[0];
        if (!known)
            return UsageError("unknown verb \"" + remaining[0] +
                              "\"; the verbs are compute, convert, schedule, stats, positions, "
                              "plot and help");
    }
    // Arguments no option takes are gathered and named below in the order they were given.
    for (CLI::App* sub : app.get_subcommands({})) sub->allow_extras();
    // CLI11's parse of a vector expects the arguments in reverse order, hence the reversed copy.
    std::vector<std::string> reversed(remaining.rbegin(), remaining.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return ShowText(app.help());
    } catch (const CLI::CallForAllHelp&) {
        return ShowText(app.get_formatter()->make_help(&app, "rovorad", CLI::AppFormatMode::All));
    } catch (const CLI::CallForVersion&) {
        return ShowText(VersionText());
    } catch (const CLI::ParseError& error) {
        // Any other CLI11 parse error, such as a missing required option or no verb, becomes a
        // usage error with CLI11's message.
        return UsageError(error.what());
    }

    for (const CLI::App* sub : app.get_subcommands({})) {
        if (!sub->parsed()) continue;
        // An empty value ("--array ''", "-o ''") would quietly mean "not given".
        for (const CLI::Option* option : sub->get_options()) {
            // Flags, whose type size is 0, and options not given are skipped; only given values
            // are checked.
            if (option->count() == 0 || option->get_type_size() == 0) continue;
            for (const std::string& value : option->results()) {
                if (!value.empty()) continue;
                const std::string name = !option->get_lnames().empty()
                                             ? "--" + option->get_lnames().front()
                                             : !option->get_snames().empty()
                                                   ? "-" + option->get_snames().front()
                                                   : option->get_name();
                return UsageError(name + " needs a value; an empty one was given");
            }
        }
        // These are the arguments no option took, kept because allow_extras was set.
        std::vector<std::string> extras = sub->remaining();
        if (extras.empty()) continue;
        // In the order of the command line (CLI11 hands them over in its own order).
        std::stable_sort(extras.begin(), extras.end(), [&](const auto& l, const auto& r) {
            // Each extra is placed by its first match in remaining, so repeated words share a
            // position and stable_sort keeps CLI11's order among them.
            return std::find(remaining.begin(), remaining.end(), l) <
                   std::find(remaining.begin(), remaining.end(), r);
        });
        std::string listed;
        // For example, extras a and b give "\"a\" \"b\"" and the plural wording.
        for (const std::string& e : extras) listed += (listed.empty() ? "\"" : " \"") + e + "\"";
        return UsageError(sub->get_name() + ": " + (extras.size() == 1 ? "the argument " : "the arguments ") +
                          listed + (extras.size() == 1 ? " was" : " were") + " not expected");
    }

    if (helpCmd->parsed())
        return ShowText(app.get_formatter()->make_help(&app, "rovorad", CLI::AppFormatMode::All));

    // A channel count given to stats or schedule, judged as the settings judge it.
    const auto checkChannels = [](int32_t channels) {
        TSurveySettings settings;
        settings.channels = channels;
        return settings.Check();
    };
    // The verbs are examined in this fixed order, and since exactly one verb parses, at most one
    // of these branches returns.
    if (statsCmd->parsed()) {
        // The channel count is checked only when --channels was given; otherwise it stays 0.
        if (statsChannels->count() > 0)
            if (const std::string p = checkChannels(stats.channels); !p.empty())
                return UsageError(p);
        Request request;
        request.verb = kStats;
        request.stats = stats;
        return request;
    }

    if (convertCmd->parsed()) {
        // The checks run in this order and stop at the first problem, which becomes the usage
        // error.
        std::string p = CheckFormat(convert.exportAs.format, "--format");
        if (p.empty()) p = CheckFormat(convert.from, "--from");
        if (p.empty()) p = ParseRemotes(convertRemote, convertRemotePotential, convert.exportAs);
        if (p.empty()) p = CheckTolerance(convert.positionTolerance);
        if (p.empty()) p = CheckSeparator(convertSeparator, convert.separator);
        if (!p.empty()) return UsageError(p);
        Request request;
        request.verb = kConvert;
        request.convert = convert;
        return request;
    }

    if (scheduleCmd->parsed()) {
        std::string p = CheckFormat(schedule.exportAs.format, "--format");
        if (p.empty()) p = CheckFormat(schedule.from, "--from");
        if (p.empty()) p = ParseRemotes(scheduleRemote, scheduleRemotePotential, schedule.exportAs);
        if (p.empty()) p = CheckTolerance(schedule.positionTolerance);
        if (p.empty()) p = CheckSeparator(scheduleSeparator, schedule.separator);
        if (p.empty() && scheduleChannels->count() > 0) p = checkChannels(schedule.channels);
        // A default settings value holds the timing, and only the given texts overwrite its
        // defaults, so the job gets those defaults for what was left out.
        if (p.empty()) {
            TSurveySettings timing;
            if (!scheduleInjectionTime.empty()) seconds(scheduleInjectionTime, timing.timePerInjection);
            if (!scheduleRest.empty()) seconds(scheduleRest, timing.rest);
            p = timing.Check();
            schedule.injectionTime = timing.timePerInjection;
            schedule.rest = timing.rest;
            schedule.restAsked = !scheduleRest.empty();
        }
        if (!p.empty()) return UsageError(p);
        Request request;
        request.verb = kSchedule;
        request.schedule = schedule;
        return request;
    }

    if (designCmd->parsed()) {
        int budgets = 0;
        // Each budget given is written into design.design; a count other than one is refused right
        // after.
        for (size_t i = 0; i < 3; ++i)
            if (budgetOptions[i]->count() > 0) {
                ++budgets;
                settingstext::SetDesignBudget(settingstext::kDesignBudgetNames[i],
                                              designBudgets[i], design.design);
            }
        if (budgets != 1)
            return UsageError("give one budget: --injections N, --minutes M or --quadripoles Q");
        // Without --max-k there is no limit; given, it is a limit and 0 is none.
        if (designMaxK->count() > 0 && design.design.maxK == 0.0)
            return UsageError("--max-k takes a positive number");
        // Judged by the settings, with the same words as compute, schedule and the other faces.
        TSurveySettings judged;
        // A default settings value carries the budget, the given channel count and the times, so
        // one Check judges them together.
        judged.design = design.design;
        if (designChannels->count() > 0) judged.channels = design.channels;
        if (!designTime.empty()) seconds(designTime, judged.timePerInjection);
        if (!designRest.empty()) seconds(designRest, judged.rest);
        if (const std::string problem = judged.Check(); !problem.empty())
            return UsageError(problem);
        // injectionTime stays 0, meaning the session's default, unless it was given, whereas rest
        // is always copied and is 0 when not given.
        if (!designTime.empty()) design.injectionTime = judged.timePerInjection;
        design.rest = judged.rest;
        design.restAsked = !designRest.empty();
        design.exportAs.format = designFormat;
        std::string p = CheckFormat(designFormat, "--format");
        // design has no potential remote, so ParseRemote is called directly.
        if (p.empty() && !designRemote.empty()) p = ParseRemote(designRemote, design.exportAs);
        if (p.empty()) p = CheckSeparator(designSeparator, design.separator);
        if (!p.empty()) return UsageError(p);
        int layouts = 0;
        // Each layout given bumps the count and overwrites the kind, so with two the last kind
        // wins, but the count check below refuses that case.
        const auto layout = [&](const std::string& value, TLayoutRequest::Kind kind,
                                const char* option) -> std::string {
            if (value.empty()) return {};
            ++layouts;
            design.layout.kind = kind;
            std::string problem;
            if (kind == TLayoutRequest::kFile)
                design.layout.file = value;
            else if (kind == TLayoutRequest::kLine)
                problem = ParseLine(value, design.layout);
            else
                problem = ParsePair(value, design.layout);
            return problem.empty() ? problem : std::string(option) + " " + value + ": " + problem;
        };
        // All four are evaluated before any problem is returned, and the first failing one in this
        // list order is reported.
        for (const std::string& problem :
             {layout(designElectrodes, TLayoutRequest::kFile, "--electrodes"),
              layout(designLine, TLayoutRequest::kLine, "--line"),
              layout(designGrid, TLayoutRequest::kGrid, "--grid"),
              layout(designBoreholes, TLayoutRequest::kBoreholes, "--boreholes")})
            if (!problem.empty()) return UsageError(problem);
        if (layouts != 1)
            return UsageError(
                "give one layout: --electrodes, --line, --grid or --boreholes");
        // --boreholes implies the borehole measurement type, as it does for compute.
        if (design.layout.kind == TLayoutRequest::kBoreholes) design.borehole = true;
        Request request;
        request.verb = kDesign;
        request.design = design;
        return request;
    }

    // These checks run for every verb that reaches this point (compute, positions and plot); for
    // the latter two the compute strings are empty and pass.
    compute.exportAs.format = computeFormat;
    if (const std::string p = CheckFormat(computeFormat, "--format"); !p.empty())
        return UsageError(p);
    if (const std::string p = ParseRemotes(computeRemote, computeRemotePotential, compute.exportAs);
        !p.empty())
        return UsageError(p);
    // Tolerances of verbs that were not parsed are still 0 and pass.
    for (const double percent : {compute.positionTolerance, stats.positionTolerance,
                                 positions.positionTolerance, plot.positionTolerance})
        if (const std::string p = CheckTolerance(percent); !p.empty()) return UsageError(p);
    // Without --max-k there is no limit; given, it is a limit and 0 is none.
    if (maxK->count() > 0 && compute.settings.list.maxK == 0.0)
        return UsageError("--max-k takes a positive number");

    if (positionsCmd->parsed()) {
        if (positionsBorehole && positionsSurface)
            return UsageError("give --borehole or --surface, not both");
        // With neither flag, borehole stays empty and is derived from the file.
        if (positionsBorehole || positionsSurface) positions.borehole = positionsBorehole;
        Request request;
        request.verb = kPositions;
        request.positions = positions;
        return request;
    }

    if (plotCmd->parsed()) {
        if (plotBorehole && plotSurface)
            return UsageError("give --borehole or --surface, not both");
        if (plotBorehole || plotSurface) plot.borehole = plotBorehole;
        // The colour is lower-cased so that --color K or Level are accepted.
        std::transform(plot.color.begin(), plot.color.end(), plot.color.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (plot.color != "level" && plot.color != "k" && plot.color != "injection" &&
            plot.color != "time")
            return UsageError("--color is level, k, injection or time");
        if (!plotSize.empty())
            if (const std::string p = ParseSize(plotSize, plot.width, plot.height); !p.empty())
                return UsageError("--size " + plotSize + ": " + p);
        Request request;
        request.verb = kPlot;
        request.plot = plot;
        return request;
    }

    // Only compute reaches this point, since every other verb has returned above.
    if (!injectionTime.empty()) seconds(injectionTime, compute.settings.timePerInjection);
    if (!computeRest.empty()) seconds(computeRest, compute.settings.rest);
    compute.restAsked = !computeRest.empty();
    compute.optimize = !noOptimize;
    // --channels overrides the settings only when given.
    if (computeChannelsOption->count() > 0) compute.settings.channels = computeChannels;
    // Each layout given is recorded, and a parse problem is kept rather than returned, so that two
    // layouts are reported as such and not as a parse error.
    std::vector<std::string> layouts;
    std::string problem;
    if (!electrodes.empty()) {
        layouts.push_back("--electrodes");
        compute.layout.kind = TLayoutRequest::kFile;
        compute.layout.file = electrodes;
    }
    if (!line.empty()) {
        layouts.push_back("--line");
        compute.layout.kind = TLayoutRequest::kLine;
        if (const std::string p = ParseLine(line, compute.layout); !p.empty())
            problem = "--line " + line + ": " + p;
    }
    if (!grid.empty()) {
        layouts.push_back("--grid");
        compute.layout.kind = TLayoutRequest::kGrid;
        if (const std::string p = ParsePair(grid, compute.layout); !p.empty())
            problem = "--grid " + grid + ": " + p;
    }
    if (!boreholes.empty()) {
        layouts.push_back("--boreholes");
        compute.layout.kind = TLayoutRequest::kBoreholes;
        if (const std::string p = ParsePair(boreholes, compute.layout); !p.empty())
            problem = "--boreholes " + boreholes + ": " + p;
    }
    // Any roll-along option given without --roll is refused.
    if (!roll.empty() || rollStations->count() > 0 || rollLength->count() > 0 ||
        !compute.wholeLine.empty()) {
        if (roll.empty()) return UsageError("--stations, --length and --whole-line go with --roll S:R");
        TRollAlongSetting& rolling = compute.settings.rollAlong;
        const std::vector<std::string> parts = Split(roll, ':');
        // For example, "12:4" gives spread 12 and step 4, the step may not exceed the spread, and
        // "12:0" or "1:1" are refused.
        if (parts.size() != 2 || !ToInt(parts[0], rolling.spread) ||
            !ToInt(parts[1], rolling.step) || rolling.spread < 2 ||
            rolling.spread > kMaxElectrodes || rolling.step < 1 || rolling.step > rolling.spread)
            return UsageError("--roll " + roll +
                              ": expected S:R, a spread of 2 to 1999 electrodes moved by 1 to S");
        // Exactly one of --stations and --length is needed, so both or neither is refused.
        if ((rollStations->count() > 0) == (rollLength->count() > 0))
            return UsageError("--roll takes --stations N or --length L, one of them");
        if (rollStations->count() > 0 && rolling.stations < 1)
            return UsageError("--stations takes a whole number from 1");
        // The line must hold at least one spread's positions.
        if (rollLength->count() > 0 && rolling.length < rolling.spread)
            return UsageError("--length takes the line's positions, at least the spread's");
        if (!groups.empty()) return UsageError("--roll moves one array group along the line");
        if (noOptimize)
            return UsageError("--roll schedules the stations' lists; leave out --no-optimize");
        rolling.active = true;
        // Without a layout the spread is a line of S electrodes one unit apart.
        if (layouts.empty()) {
            layouts.push_back("--line");
            compute.layout.kind = TLayoutRequest::kLine;
            // count1 becomes the spread, and the other layout fields keep their defaults of count2
            // 1 and step 1.
            compute.layout.count1 = rolling.spread;
        }
    }
    // A lone layout that failed to parse reports its own problem; with none or several,
    // CheckCompute reports the count instead.
    if (layouts.size() == 1 && !problem.empty()) return UsageError(problem);
    // CheckCompute also fills in the groups, the separator and the sections of the job.
    problem = CheckCompute(compute, layouts, arrayName, spacings, groups, separator, sections);
    if (!problem.empty()) return UsageError(problem);
    Request request;
    request.verb = kCompute;
    request.compute = compute;
    return request;
}
