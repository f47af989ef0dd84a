/*
 * Runs each job that the command line describes and turns its outcome into an exit status. Each
 * Run method builds its own TSurveySession, except RunRollAlong, which takes over the session that
 * RunCompute has prepared. In each session the position tolerance is set first, then the layout is
 * placed or the input is imported, then the settings are applied and the list is computed,
 * scheduled or designed. Any output file is written before the summary, so a failed write prints
 * no summary. The summary goes to `out` either as an aligned table or as one JSON record per run.
 * Every failure is one "rovorad: ..." line on `err` and returns kInputOutputExit.
 */
#include "cli/JobRunner.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/SequenceLoader.h"
#include "compute/SurveyDuration.h"
#include "io/ElectrodeTableReader.h"
#include "io/SequenceFileIO.h"
#include "io/QuadripoleListReader.h"
#include "io/SurveyExport.h"
#include "io/SystemCalls.h"
#include "io/TextFile.h"
#include "model/NumberFormat.h"
#include "session/SettingsText.h"
#include "session/SurveySession.h"

namespace {

// The failure message handed to TTextFile::Read by both LoadLayout and RunStats, so an unreadable
// file is reported in the same words by every verb.
constexpr const char* kReadFailure = "Cannot read the file";

// Writes one line, "rovorad: NAME: MESSAGE", with ": WHERE" added when the status locates the
// fault. It returns kInputOutputExit so that callers can write `return Report(status, err)` in one
// step.
int Report(const TFileStatus& status, std::ostream& err) {
    err << "rovorad: " << status.fileName << ": " << status.message;
    if (const std::string where = status.Where(); !where.empty()) err << ": " << where;
    // A refused export names the ways out in this face's words.
    if (status.detail.ends_with(TSurveyExport::kNoFiniteFactor))
        err << "; compute --max-k VALUE leaves such quadripoles out, and the r2 and r3t formats "
               "(with --remote X,Z for a remote electrode) need no factor";
    err << "\n";
    return TJobRunner::kInputOutputExit;
}

// What a written file could not keep (its owner, its group), said on standard error.
void Warn(const TFileStatus& status, std::ostream& err) {
    if (status.warning.empty()) return;
    std::string text = status.warning;
    // Puts the warning prefix after every newline of a multi-line warning, so each line reads as
    // its own warning. The inserted text is 19 characters long. Moving ahead by 18 resumes the
    // search just past the newline that was inserted, so that newline is not found again. For
    // example, "a\nb" becomes "a\nrovorad: warning: b".
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 18)
        text.replace(at, 1, "\nrovorad: warning: ");
    err << "rovorad: warning: " << text << "\n";
}

// The session variant has no file name to show, so it prints only the message and, when there is
// one, the detail. It gives the same exit status as the file variant.
int Report(const TSessionStatus& status, std::ostream& err) {
    err << "rovorad: " << status.message;
    if (!status.detail.empty()) err << ": " << status.detail;
    err << "\n";
    return TJobRunner::kInputOutputExit;
}

// The shortest decimal text that reads back as the same double.
std::string JsonNumber(double value) {
    // std::to_chars with no format or precision gives the shortest text that round-trips. If
    // conversion fails, the JSON literal null is returned in place of a number.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : "null";
}

// The widths 11, 12, 12 and 15 must match the header rows written by PrintStatistics and
// RunDesign, or the columns drift apart.
void PrintRow(std::ostream& out, const char* name, const TListStatistics& s) {
    out << std::left << std::setw(11) << name << std::right << std::setw(12) << s.quadripoles
        << std::setw(12) << s.injections << std::setw(15) << s.channelsUsed << "  "
        << FormatDuration(s.durationSeconds) << "\n";
}

// The statistics as a short table: the electrode count, the list before and after (`after`
// names the second row), the gain.
void PrintStatistics(std::ostream& out, int32_t electrodes, const TComputeResult& result,
                     const char* after) {
    out << "Electrodes: " << electrodes << "\n";
    out << std::left << std::setw(11) << "" << std::right << std::setw(12) << "quadripoles"
        << std::setw(12) << "injections" << std::setw(15) << "channels used"
        << "  estimated duration\n";
    PrintRow(out, "original", result.original);
    PrintRow(out, after, result.optimized);
    // When the optimized list has no injections, an en dash is printed in place of the gain
    // figure.
    out << "Optimization gain: "
        << (result.optimized.injections != 0 ? numfmt::FormatGeneral(result.gain, 2, '.')
                                             : std::string("\u2013"))
        << "\n";
}

// The largest deviation of a layout that had to be fitted to its grid; nothing for a regular one.
void PrintLayout(std::ostream& out, const TSurveySession& session) {
    if (session.LayoutReport().fitted) out << session.LayoutReport().Text() << "\n";
}

// The fitted layout's figures, when the electrodes had to be fitted to their grid.
void AddLayout(settingstext::TRecord& record, const TSurveySession& session) {
    const TLayoutReport& r = session.LayoutReport();
    // A regular layout adds none of these keys, so JSON readers must treat them as optional.
    if (!r.fitted) return;
    record.AddFlag("layout_fitted", true);
    record.AddReal("max_deviation", r.maxDeviation);
    record.AddReal("max_deviation_fraction", r.maxRelativeDeviation);
    record.Add("max_deviation_electrode", r.worst);
}

void PrintRemotes(std::ostream& out, int32_t remote, int32_t remotePotential) {
    // A 0 means no remote electrode was written. WriteOutput resets both numbers to 0, and only an
    // export can set them.
    if (remote != 0) out << "Remote electrode written as electrode " << remote << "\n";
    if (remotePotential != 0)
        out << "Potential remote electrode written as electrode " << remotePotential << "\n";
}

// The position tolerance of a job (0: the session's default), through the settings value; the
// command line has checked it as Check() does.
void ApplyTolerance(TSurveySession& session, double percent) {
    // Settings are replaced as a whole, so a copy of the current settings is changed in its
    // tolerance alone and then applied back.
    if (percent == 0.0) return;
    TSurveySettings settings = session.Settings();
    settings.positionTolerance = percent;
    session.Apply(settings);
}

// Reports two kinds of failure. A file that cannot be read or parsed comes back as the returned
// TFileStatus. A generated layout the session refuses, or the kNone case, lands in `placed` while
// the return value still says success. Callers must check both. On the paths that return early,
// `placed` is left as the caller set it.
TFileStatus LoadLayout(const TLayoutRequest& layout, bool borehole, TSurveySession& session,
                       TSessionStatus& placed) {
    // The borehole flag is set before any layout is placed or opened.
    session.SetBorehole(borehole);
    switch (layout.kind) {
        case TLayoutRequest::kLine:
            placed = session.SetLine(layout.count1, layout.step1);
            break;
        case TLayoutRequest::kGrid:
            placed =
                session.SetSurfaceGrid(layout.count1, layout.count2, layout.step1, layout.step2);
            break;
        case TLayoutRequest::kBoreholes:
            placed = session.SetBoreholes(layout.count1, layout.count2, layout.step1, layout.step2);
            break;
        case TLayoutRequest::kFile: {
            const TTextFile::Result read = TTextFile::Read(layout.file, kReadFailure);
            if (!read.status.ok) return read.status;
            const std::string& text = read.text;
            // A file that is itself a sequence text file is opened whole with Open, rather than
            // read as a table of electrode positions.
            if (TElectrodeTableReader::IsSequenceText(text))
                return session.Open(layout.file, '.', borehole);
            std::vector<TElectrodePoint> points;
            if (const TFileStatus parsed = TElectrodeTableReader::Parse(text, layout.file, points);
                !parsed.ok)
                return parsed;
            // The points are split into parallel arrays; index i of numbers, x, y and z describes
            // the same electrode.
            std::vector<int32_t> numbers;
            std::vector<double> x, y, z;
            for (const TElectrodePoint& p : points) {
                numbers.push_back(p.number);
                x.push_back(p.x);
                y.push_back(p.y);
                z.push_back(p.z);
            }
            placed = session.SetElectrodes(numbers, x, y, z);
            // A layout that fits no grid is a fault of the file: name it.
            if (!placed.ok)
                return TFileStatus::Failure(placed.message, layout.file, 0, placed.detail);
            break;
        }
        case TLayoutRequest::kNone:
            placed = TSessionStatus::Failure("No layout");
            break;
    }
    // Generated layouts also come back as a success, carrying layout.file, which may be empty for
    // them.
    return TFileStatus::Success(layout.file);
}

void PrintCounts(std::ostream& out, const TListCounts& c) {
    // The appended, reciprocal, left-out and bridge lines appear only when they have something to
    // say. The --max-k line is always printed, even at 0.
    if (c.appended != 0 || c.duplicates != 0)
        out << "Appended groups: " << c.appended << " quadripoles added, " << c.duplicates
            << " already listed\n";
    out << "Dropped by --max-k: " << c.droppedByK << "\n";
    if (c.reciprocalsAdded != 0 || c.reciprocalsSkipped != 0)
        out << "Reciprocals: " << c.reciprocalsAdded << " added, " << c.reciprocalsSkipped
            << " pole quadripoles skipped\n";
    if (c.leftOut != 0) out << "Left out at the capacity: " << c.leftOut << "\n";
    if (c.scheduled) out << "Scheduled, bridges added: " << c.bridges << "\n";
}

// Every group computed and appended in the given order, then the limit, the reciprocals and the
// optimization step of the whole list.
TSessionStatus ComputeGroups(const TComputeJob& job, TSurveySession& session, TListResult& result) {
    // Builds the list in steps. With no groups, one ComputeList call uses the job's list options.
    // Otherwise the list from the base settings (already applied by RunCompute) is computed first,
    // without options or optimization. Each group then applies its own settings and appends its
    // list. Only the last group gets the job's list options and, when asked, the optimization. So
    // the --max-k limit, the reciprocals and the optimization act once, on the whole accumulated
    // list. With two groups, group 0 appends with default options and group 1 appends with the
    // job's options and optimizes.
    const TListOptions last = job.settings.list;
    if (job.groups.empty()) {
        result = session.ComputeList(last, job.optimize);
        return TSessionStatus::Success();
    }
    const TListResult first = session.ComputeList({}, false);
    int32_t appended = 0, duplicates = 0, leftOut = 0;
    // Each ComputeList call reports only its own counts. So appended, duplicates and left-out are
    // summed over the groups, and `full` is set if any step filled the list. These totals replace
    // the last call's figures after the loop, while its other counts stay.
    bool full = first.statistics.full;
    for (size_t i = 0; i < job.groups.size(); ++i) {
        TSurveySettings settings = job.groups[i].settings;
        // Group settings come from the command line. As for the base settings, the measurement
        // type follows the layout that was loaded.
        settings.SelectMeasurementType(session.Borehole());
        if (const TSessionStatus set = session.Apply(settings); !set.ok) return set;
        const bool final = i + 1 == job.groups.size();
        TListOptions options = final ? last : TListOptions{};
        // With append set, each group adds to the list already built rather than replacing it.
        options.append = true;
        result = session.ComputeList(options, final && job.optimize);
        appended += result.counts.appended;
        duplicates += result.counts.duplicates;
        leftOut += result.counts.leftOut;
        full = full || result.statistics.full;
    }
    result.counts.appended = appended;
    result.counts.duplicates = duplicates;
    result.counts.leftOut = leftOut;
    result.statistics.full = full;
    return TSessionStatus::Success();
}

// What the command line asked of an export: the separator of the sequence text file and the
// places of the current and the potential remote electrodes.
TExportOptions ExportOptions(const TExportRequest& request, char separator) {
    TExportOptions options;
    options.nativeSeparator = separator;
    // Only x and z come from the command line. The remote electrodes are given y 0 and number 0.
    if (request.hasRemote)
        options.remote = TSurveyElectrode{0, request.remoteX, 0.0, request.remoteZ};
    if (request.hasRemotePotential)
        options.remotePotential =
            TSurveyElectrode{0, request.remotePotentialX, 0.0, request.remotePotentialZ};
    return options;
}

// Writes the list on hand: the sequence text file as today, or an export format.
TFileStatus WriteOutput(TSurveySession& session, const std::string& fileName,
                        const TExportRequest& request, int32_t sections, char separator,
                        int32_t& remote, int32_t& remotePotential) {
    // Reset so that a native save reports no remote electrode.
    remote = 0;
    remotePotential = 0;
    // An empty format name means native. A name FromName does not know also falls through to the
    // native save below.
    const std::optional<TInteropFormat> format =
        request.format.empty() ? TInteropFormat::Native : TInteropFormats::FromName(request.format);
    if (!format || *format == TInteropFormat::Native)
        return session.Save(fileName, sections, separator, '.');
    return session.Export(fileName, *format, ExportOptions(request, separator), &remote,
                          &remotePotential);
}

TFileStatus WriteOutput(TSurveySession& session, const std::string& fileName,
                        const TExportRequest& request, int32_t sections, char separator,
                        int32_t& remote, int32_t& remotePotential, std::ostream& err) {
    const TFileStatus written =
        WriteOutput(session, fileName, request, sections, separator, remote, remotePotential);
    // Warnings are printed only for a file that was written; on failure the caller reports the
    // status.
    if (written.ok) Warn(written, err);
    return written;
}

std::optional<TInteropFormat> FormatNamed(const std::string& name) {
    // An empty --from passes no format to Import, and so does a name FromName does not know.
    if (name.empty()) return std::nullopt;
    return TInteropFormats::FromName(name);
}

}  // namespace

// Writes through TSystemCalls::Current() until every byte is out, because write may accept only
// part of the buffer. A call interrupted by a signal (EINTR) is retried. errno is cleared before
// each call, so that a return of 0 with no error set is reported as EIO. Empty text makes no call
// and returns 0.
int TJobRunner::WriteStandardOutput(std::string_view text, std::ostream& err, int fd) {
    size_t written = 0;
    while (written < text.size()) {
        errno = 0;
        const ssize_t n =
            TSystemCalls::Current().write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = errno != 0 ? errno : EIO;
            err << "rovorad: cannot write to standard output: " << std::strerror(error) << "\n";
            return kInputOutputExit;
        }
        written += static_cast<size_t>(n);
    }
    return 0;
}

// "Electrode rest: asked 60 s, shortest 62 s, 0 measurements short"; the shortest is "none"
// when no electrode measures after carrying current.
static void PrintRest(std::ostream& out, const TRestFigures& rest) {
    out << "Electrode rest: asked " << numfmt::FormatGeneral(rest.askedSeconds, 15, '.')
        << " s, shortest "
        << (rest.shortestSeconds ? numfmt::FormatGeneral(*rest.shortestSeconds, 15, '.') + " s"
                                 : std::string("none"))
        << ", " << rest.shortMeasurements << " measurements short\n";
}

// Import, write, then summary. A convert always writes its output file.
int TJobRunner::RunConvert(const TConvertJob& job, std::ostream& out, std::ostream& err) {
    TSurveySession session;
    ApplyTolerance(session, job.positionTolerance);
    if (const TFileStatus read = session.Import(job.input, FormatNamed(job.from)); !read.ok)
        return Report(read, err);
    int32_t remote = 0, remotePotential = 0;
    if (const TFileStatus written = WriteOutput(session, job.output, job.exportAs, 3,
                                                job.separator, remote, remotePotential, err);
        !written.ok)
        return Report(written, err);
    out << "Electrodes: " << session.ElectrodeCount()
        << "\nQuadripoles: " << session.Sequence().NbQuadripoles << "\n";
    PrintLayout(out, session);
    PrintRemotes(out, remote, remotePotential);
    return 0;
}

int TJobRunner::RunSchedule(const TScheduleJob& job, std::ostream& out, std::ostream& err) {
    TSurveySession session;
    ApplyTolerance(session, job.positionTolerance);
    if (const TFileStatus read = session.Import(job.input, FormatNamed(job.from)); !read.ok)
        return Report(read, err);
    TSurveySettings timing = session.Settings();
    // The job's injection time and rest are applied as given, replacing those read from the file,
    // before scheduling.
    timing.timePerInjection = job.injectionTime;
    timing.rest = job.rest;
    if (const TSessionStatus set = session.Apply(timing); !set.ok) return Report(set, err);
    TListResult result;
    // Without --channels, the channel count recorded in the imported sequence is used. For
    // example, a file with 8 channels is scheduled on 8.
    const int32_t channels = job.channels != 0 ? job.channels : session.Sequence().NbChannels;
    if (const TSessionStatus scheduled = session.Schedule(channels, result); !scheduled.ok)
        return Report(scheduled, err);
    int32_t remote = 0, remotePotential = 0;
    // The output file is optional for schedule. Without it, only the statistics are printed.
    if (!job.output.empty()) {
        if (const TFileStatus written = WriteOutput(session, job.output, job.exportAs, 3,
                                                    job.separator, remote, remotePotential, err);
            !written.ok)
            return Report(written, err);
    }
    const TComputeResult& s = result.statistics;
    const int32_t electrodes = session.ElectrodeCount();
    // The JSON path returns early, so none of the table lines below are printed with it.
    if (job.json) {
        settingstext::TRecord record = settingstext::ResultRecord(electrodes, s);
        record.Add("bridges", result.counts.bridges);
        if (job.restAsked) record.Add("rest", settingstext::RestRecord(s.rest));
        if (remote != 0) record.Add("remote_electrode", remote);
        if (remotePotential != 0) record.Add("remote_potential_electrode", remotePotential);
        AddLayout(record, session);
        out << settingstext::ToJson(record) << "\n";
        return 0;
    }
    PrintStatistics(out, electrodes, s, "scheduled");
    out << "Bridges added: " << result.counts.bridges << "\n";
    if (job.restAsked) PrintRest(out, s.rest);
    PrintLayout(out, session);
    PrintRemotes(out, remote, remotePotential);
    return 0;
}

int TJobRunner::RunCompute(const TComputeJob& job, std::ostream& out, std::ostream& err) {
    TSurveySession session;
    ApplyTolerance(session, job.positionTolerance);
    TSessionStatus status;
    // LoadLayout's two statuses are checked in turn: first the file fault, then the placement
    // fault.
    if (const TFileStatus loaded = LoadLayout(job.layout, job.borehole, session, status);
        !loaded.ok)
        return Report(loaded, err);
    if (!status.ok) return Report(status, err);

    // The layout gave the measurement type (a borehole file may say so itself).
    TSurveySettings settings = job.settings;
    settings.SelectMeasurementType(session.Borehole());
    if (status = session.Apply(settings); !status.ok) return Report(status, err);

    // Roll-along takes over here, with the settings already applied to this session.
    if (job.settings.rollAlong.active) return RunRollAlong(job, session, out, err);

    const TListOptions& options = job.settings.list;
    // Appended groups, reciprocals or a positive --max-k need the list steps of ComputeGroups.
    // Otherwise a plain Compute is enough, and listed.counts stays default and is never shown.
    const bool listOptions = !job.groups.empty() || options.reciprocals || options.maxK > 0.0;
    TListResult listed;
    if (listOptions) {
        status = ComputeGroups(job, session, listed);
        if (!status.ok) return Report(status, err);
    } else {
        listed.statistics = session.Compute(job.optimize);
    }
    const TComputeResult& result = listed.statistics;
    int32_t remote = 0, remotePotential = 0;
    if (!job.output.empty()) {
        const TFileStatus saved =
            WriteOutput(session, job.output, job.exportAs, job.sections, job.separator, remote,
                        remotePotential, err);
        if (!saved.ok) return Report(saved, err);
    }

    const int32_t electrodes = session.ElectrodeCount();
    if (job.json) {
        settingstext::TRecord record = settingstext::ResultRecord(electrodes, result);
        if (listOptions) record.Join(settingstext::CountsRecord(listed.counts));
        if (job.restAsked) record.Add("rest", settingstext::RestRecord(result.rest));
        if (remote != 0) record.Add("remote_electrode", remote);
        if (remotePotential != 0) record.Add("remote_potential_electrode", remotePotential);
        AddLayout(record, session);
        out << settingstext::ToJson(record) << "\n";
        return 0;
    }
    PrintStatistics(out, electrodes, result, "optimized");
    // Printed when the list reached its capacity, as reported by the computation.
    if (result.full) out << result.FullReport() << "\n";
    if (!result.emptyReport.empty()) out << result.emptyReport << "\n";
    if (listOptions) PrintCounts(out, listed.counts);
    if (job.restAsked) PrintRest(out, result.rest);
    PrintLayout(out, session);
    PrintRemotes(out, remote, remotePotential);
    return 0;
}

// ---- roll-along ----

namespace {

std::string JsonStatistics(const TListStatistics& s) {
    return settingstext::ToJson(settingstext::StatisticsRecord(s));
}

// Built by hand with string concatenation. It reads stations.front(), so it needs RollAlong to
// have given at least one station. "following" holds the second station's figures, or null when
// there is only one station.
std::string JsonRollAlong(const TRollAlongResult& r) {
    std::string text = "{\"spread\":" + std::to_string(r.plan.spread) +
                       ",\"step\":" + std::to_string(r.plan.step) +
                       ",\"stations\":" + std::to_string(r.plan.stations) +
                       ",\"length\":" + std::to_string(r.plan.Length()) +
                       ",\"first\":" + JsonStatistics(r.stations.front().statistics) +
                       ",\"following\":" +
                       (r.stations.size() > 1 ? JsonStatistics(r.stations[1].statistics)
                                              : std::string("null")) +
                       ",\"total\":" + JsonStatistics(r.total) + ",\"per_station\":[";
    for (size_t i = 0; i < r.stations.size(); ++i) {
        const TStationSummary& s = r.stations[i];
        if (i > 0) text += ",";
        text += "{\"station\":" + std::to_string(s.station) +
                ",\"first_position\":" + std::to_string(s.firstPosition) +
                ",\"statistics\":" + JsonStatistics(s.statistics) + "}";
    }
    return text + "]}";
}

}  // namespace

// Writes up to three files. The first station's list goes to -o. The list for the following
// stations goes to the name FollowingName derives from -o, and only when the plan has more than
// one station. The whole line goes to --whole-line. Writing stops at the first failure; files
// already written stay on disk.
int TJobRunner::RunRollAlong(const TComputeJob& job, TSurveySession& session, std::ostream& out,
                             std::ostream& err) {
    // The session holds the settings, roll-along included (applied by RunCompute).
    TRollAlongResult rolled;
    if (const TSessionStatus status = session.RollAlong(rolled); !status.ok)
        return Report(status, err);

    const std::optional<TInteropFormat> format = job.exportAs.format.empty()
                                                     ? TInteropFormat::Native
                                                     : TInteropFormats::FromName(job.exportAs.format);
    const TExportOptions exportOptions = ExportOptions(job.exportAs, job.separator);
    std::vector<std::string> written;
    // Exports one part. On success it prints any warnings and records the file name for the
    // summary. Names of failed files are never recorded.
    const auto write = [&](TSurveySession::TRollAlongPart part, const std::string& name) {
        const TFileStatus status = session.ExportRollAlong(part, name, *format, exportOptions,
                                                           nullptr, job.sections);
        if (status.ok) {
            Warn(status, err);
            written.push_back(name);
        }
        return status;
    };
    using Part = TSurveySession::TRollAlongPart;
    if (!job.output.empty()) {
        if (const TFileStatus s = write(Part::kFirst, job.output); !s.ok) return Report(s, err);
        if (rolled.plan.stations > 1) {
            const TFileStatus s = write(Part::kFollowing, TSurveySession::FollowingName(job.output));
            if (!s.ok) return Report(s, err);
        }
    }
    if (!job.wholeLine.empty()) {
        if (const TFileStatus s = write(Part::kLine, job.wholeLine); !s.ok) return Report(s, err);
    }

    // Hand-built JSON. The "files" array lists only the files actually written, in the order they
    // were written.
    if (job.json) {
        out << "{\"electrodes\":" << session.ElectrodeCount()
            << ",\"full\":" << (rolled.full ? "true" : "false")
            << ",\"roll_along\":" << JsonRollAlong(rolled) << ",\"files\":[";
        for (size_t i = 0; i < written.size(); ++i)
            out << (i > 0 ? "," : "") << "\"" << written[i] << "\"";
        out << "]}\n";
        return 0;
    }
    out << "Roll-along: spread " << rolled.plan.spread << ", moved by " << rolled.plan.step
        << ", " << rolled.plan.stations << " stations, line of " << rolled.plan.Length()
        << " positions\n";
    out << std::left << std::setw(11) << "station" << std::right << std::setw(12) << "positions"
        << std::setw(12) << "quadripoles" << std::setw(12) << "injections"
        << "  estimated duration\n";
    const auto row = [&out](const std::string& name, const std::string& positions,
                            const TListStatistics& s) {
        out << std::left << std::setw(11) << name << std::right << std::setw(12) << positions
            << std::setw(12) << s.quadripoles << std::setw(12) << s.injections << "  "
            << FormatDuration(s.durationSeconds) << "\n";
    };
    // Each station covers `spread` positions from its first. For example, spread 24 starting at 13
    // gives "13-36". The total row spans 1 to the plan's length.
    for (const TStationSummary& s : rolled.stations)
        row(std::to_string(s.station),
            std::to_string(s.firstPosition) + "-" +
                std::to_string(s.firstPosition + rolled.plan.spread - 1),
            s.statistics);
    row("total", "1-" + std::to_string(rolled.plan.Length()), rolled.total);
    if (rolled.full) out << "The spread's list is full: " << kMaxQuadripoles << " quadripoles\n";
    for (const std::string& name : written) out << "Written: " << name << "\n";
    return 0;
}

// Reads the file as a plain quadripole list first. Text holding an uppercase X anywhere is also
// opened as a sequence file, for its electrode count. A bare list keeps 0 electrodes. A text with
// neither is refused.
int TJobRunner::RunStats(const TStatsJob& job, std::ostream& out, std::ostream& err) {
    const TTextFile::Result read = TTextFile::Read(job.file, kReadFailure);
    if (!read.status.ok) return Report(read.status, err);
    const std::string& text = read.text;
    std::vector<Quadripole> list;
    if (const TFileStatus parsed = TQuadripoleListReader::Parse(text, job.file, list); !parsed.ok)
        return Report(parsed, err);

    TSurveySession session;
    ApplyTolerance(session, job.positionTolerance);
    int32_t electrodes = 0;
    // A sequence text file: its electrode section is read as every verb reads it, and a file
    // that gives neither electrodes nor quadripoles is no sequence to count.
    if (text.find('X') != std::string::npos) {
        const TFileStatus opened = session.Open(job.file, '.');
        if (!opened.ok) return Report(opened, err);
        electrodes = session.ElectrodeCount();
    } else if (list.empty()) {
        return Report(TFileStatus::Failure(TQuadripoleListReader::kMessage, job.file, 0,
                                           "the file holds no electrode or quadripole section"),
                      err);
    }
    // --channels replaces the channel count used for the statistics only when it is given; 0 keeps
    // the session's count.
    if (job.channels != 0) {
        if (const TSessionStatus set = session.SetChannels(job.channels); !set.ok)
            return Report(set, err);
    }
    // Replaces the session's list with the parsed one, after any Open, so the statistics always
    // describe the list parsed above.
    session.ReplaceList(list);
    const TListStatistics stats = session.Statistics();
    if (job.json) {
        settingstext::TRecord record;
        record.Add("electrodes", electrodes);
        record.Join(settingstext::StatisticsRecord(stats));
        out << settingstext::ToJson(record) << "\n";
        return 0;
    }
    out << "Electrodes: " << electrodes << "\nQuad. number: " << stats.quadripoles
        << "\nNumber of injection: " << stats.injections
        << "\nNumber of channel(s) used: " << stats.channelsUsed << "\n";
    return 0;
}

// ---- positions ----

namespace {

// The value with a fixed number of decimals; empty when it is undefined (NaN).
std::string Fixed(double value, int decimals) {
    // An undefined value becomes an empty field, so setw still pads the column and the rows stay
    // aligned.
    if (std::isnan(value)) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

int TJobRunner::RunPositions(const TPositionsJob& job, std::ostream& out, std::ostream& err) {
    TSurveySession session;
    ApplyTolerance(session, job.positionTolerance);
    // TSequenceLoader reads the file, with the borehole flag. Positions() then gives
    // per-quadripole arrays indexed like seq.Quadripoles.
    if (const TFileStatus read = TSequenceLoader::Load(job.file, job.borehole, session); !read.ok)
        return Report(read, err);
    const TQuadripolePositions p = session.Positions();
    const TSequence& seq = session.Sequence();
    if (job.csv) {
        // Full precision, so that other programs read back exactly what was computed.
        out << "index,a,b,m,n,x,y,depth,k\n";
        for (int32_t i = 0; i < seq.NbQuadripoles; ++i) {
            const Quadripole& q = seq.Quadripoles[i];
            const size_t at = static_cast<size_t>(i);
            out << i + 1 << ',' << q.A << ',' << q.B << ',' << q.M << ',' << q.N << ','
                << (std::isnan(p.x[at]) ? "" : JsonNumber(p.x[at])) << ','
                << (std::isnan(p.y[at]) ? "" : JsonNumber(p.y[at])) << ','
                << (std::isnan(p.depth[at]) ? "" : JsonNumber(p.depth[at])) << ','
                << (std::isnan(p.k[at]) ? "" : JsonNumber(p.k[at])) << '\n';
        }
        return 0;
    }
    // The third coordinate is headed "z" for a borehole session and "depth" otherwise. Values are
    // shown with three decimals.
    out << std::right << std::setw(6) << "index" << std::setw(6) << "a" << std::setw(6) << "b"
        << std::setw(6) << "m" << std::setw(6) << "n" << std::setw(12) << "x" << std::setw(12)
        << "y" << std::setw(12) << (session.Borehole() ? "z" : "depth") << std::setw(16) << "k"
        << '\n';
    for (int32_t i = 0; i < seq.NbQuadripoles; ++i) {
        const Quadripole& q = seq.Quadripoles[i];
        const size_t at = static_cast<size_t>(i);
        out << std::setw(6) << i + 1 << std::setw(6) << q.A << std::setw(6) << q.B << std::setw(6)
            << q.M << std::setw(6) << q.N << std::setw(12) << Fixed(p.x[at], 3) << std::setw(12)
            << Fixed(p.y[at], 3) << std::setw(12) << Fixed(p.depth[at], 3) << std::setw(16)
            << Fixed(p.k[at], 3) << '\n';
    }
    return 0;
}

// ---- design ----

std::string TJobRunner::ResolutionCells(const TResolutionImage& image) {
    // One header line marks the image as 2d or 3d, then a column header, then one row of seven
    // numbers per cell. The rows are taken from the parallel arrays up to value.size(). Numbers
    // use the shortest round-trip text, so ParseResolutionCells reads back the exact values.
    std::string text = image.threeD ? "# rovorad resolution 3d\n" : "# rovorad resolution 2d\n";
    text += "x,y,depth,size_x,size_y,size_depth,value\n";
    for (size_t i = 0; i < image.value.size(); ++i)
        text += JsonNumber(image.x[i]) + ',' + JsonNumber(image.y[i]) + ',' +
                JsonNumber(image.depth[i]) + ',' + JsonNumber(image.sizeX[i]) + ',' +
                JsonNumber(image.sizeY[i]) + ',' + JsonNumber(image.sizeDepth[i]) + ',' +
                JsonNumber(image.value[i]) + '\n';
    return text;
}

// Reads the text ResolutionCells writes. The first line must begin with "# rovorad resolution ",
// and "3d" anywhere on it marks a 3D image. The second line, the column header, is skipped unread,
// and blank lines are skipped. Any malformed line returns false and may leave the image partly
// filled; so does text with no cells at all. For example, "1,2,3,0.5,0.5,0.5,0.8" adds one cell.
bool TJobRunner::ParseResolutionCells(const std::string& text, TResolutionImage& image) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line.rfind("# rovorad resolution ", 0) != 0) return false;
    image = {};
    image.threeD = line.find("3d") != std::string::npos;
    if (!std::getline(in, line)) return false;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        double v[7];
        const char* p = line.data();
        const char* end = line.data() + line.size();
        for (int i = 0; i < 7; ++i) {
            const auto [next, error] = std::from_chars(p, end, v[i]);
            // std::from_chars skips no spaces and takes no leading '+', so "1, 2" fails. Each of
            // the first six numbers must be followed directly by a comma.
            if (error != std::errc() || (i < 6 && (next == end || *next != ','))) return false;
            p = next + (i < 6 ? 1 : 0);
        }
        image.x.push_back(v[0]), image.y.push_back(v[1]), image.depth.push_back(v[2]);
        image.sizeX.push_back(v[3]), image.sizeY.push_back(v[4]), image.sizeDepth.push_back(v[5]);
        image.value.push_back(v[6]);
    }
    return !image.value.empty();
}

// Loads the layout as compute does. Its settings are then kept except where an option was given (0
// or an unset flag meaning not given), and the design parameters always come from the job. The
// output file is written before the resolution image, so a failed drawing still leaves the output
// file in place.
int TJobRunner::RunDesign(const TDesignJob& job, std::ostream& out, std::ostream& err,
                          const DrawResolution& draw) {
    TSurveySession session;
    TSessionStatus status;
    if (const TFileStatus loaded = LoadLayout(job.layout, job.borehole, session, status);
        !loaded.ok)
        return Report(loaded, err);
    if (!status.ok) return Report(status, err);
    // The layout's settings with the options given in place of theirs.
    TSurveySettings settings = session.Settings();
    if (job.injectionTime != 0.0) settings.timePerInjection = job.injectionTime;
    if (job.restAsked) settings.rest = job.rest;
    if (job.channels != 0) settings.channels = job.channels;
    settings.design = job.design;
    const TSurveyDesignResult result = session.Design(settings);
    if (!result.status.ok) return Report(result.status, err);

    int32_t remote = 0, remotePotential = 0;
    if (!job.output.empty()) {
        const TFileStatus saved = WriteOutput(session, job.output, job.exportAs, 3,
                                              job.separator, remote, remotePotential, err);
        if (!saved.ok) return Report(saved, err);
    }
    if (!job.resolutionPng.empty()) {
        // The cells go to a temporary CSV named after the current steady-clock count, which the
        // `draw` callback turns into the image.
        const std::filesystem::path cells =
            std::filesystem::temp_directory_path() /
            ("rovorad-resolution-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
             ".csv");
        if (const TFileStatus written =
                TSequenceFileIO::WriteText(cells.string(), ResolutionCells(session.Resolution()));
            !written.ok)
            return Report(written, err);
        // Without a callback, the job fails with kInputOutputExit. The temporary file is removed
        // before the drawing's nonzero status is returned, whether or not drawing succeeded.
        const int drawn = draw ? draw(cells.string(), job.resolutionPng) : kInputOutputExit;
        std::error_code ignored;
        std::filesystem::remove(cells, ignored);
        if (drawn != 0) return drawn;
    }

    const TListStatistics& s = result.statistics;
    if (job.json) {
        settingstext::TRecord record = settingstext::DesignRecord(result);
        if (job.restAsked) record.Add("rest", settingstext::RestRecord(result.rest));
        if (remote != 0) record.Add("remote_electrode", remote);
        out << settingstext::ToJson(record) << "\n";
        return 0;
    }
    out << "Electrodes: " << result.electrodes << "\nCandidates: " << result.candidates << " of "
        << result.comprehensive << "\n";
    out << std::left << std::setw(11) << "" << std::right << std::setw(12) << "quadripoles"
        << std::setw(12) << "injections" << std::setw(15) << "channels used"
        << "  estimated duration\n";
    PrintRow(out, "designed", s);
    // The mean resolution and the design time are shown with FormatGeneral to 3 and the '.'
    // decimal mark.
    out << "Mean relative resolution: " << numfmt::FormatGeneral(result.figure, 3, '.') << "\n"
        << "Design time: " << numfmt::FormatGeneral(result.seconds, 3, '.') << " s\n";
    if (job.restAsked) PrintRest(out, result.rest);
    if (remote != 0) out << "Remote electrode written as electrode " << remote << "\n";
    return 0;
}
