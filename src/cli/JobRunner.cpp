#include "cli/JobRunner.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/SequenceLoader.h"
#include "compute/SurveyDuration.h"
#include "io/ElectrodeTableReader.h"
#include "io/QuadripoleListReader.h"
#include "model/NumberFormat.h"
#include "session/SurveySession.h"

namespace {

// Files the command line reads are small text files; anything larger is refused.
constexpr std::streamoff kLargestInput = 64 * 1024 * 1024;

// Reads a whole regular file; on failure the status names the file and the reason.
TFileStatus ReadText(const std::string& fileName, std::string& text) {
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0)
        return TFileStatus::Failure("Cannot read the file", fileName, 0, std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return TFileStatus::Failure("Cannot read the file", fileName, 0, "not a regular file");
    if (info.st_size > kLargestInput)
        return TFileStatus::Failure("Cannot read the file", fileName, 0, "the file is too large");
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return TFileStatus::Failure("Cannot read the file", fileName, 0, std::strerror(errno));
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return TFileStatus::Failure("Cannot read the file", fileName, 0, "a read failed");
    text = buffer.str();
    return TFileStatus::Success(fileName);
}

int Report(const TFileStatus& status, std::ostream& err) {
    err << "rovorad: " << status.fileName << ": " << status.message;
    if (const std::string where = status.Where(); !where.empty()) err << ": " << where;
    err << "\n";
    return TJobRunner::kInputOutputExit;
}

int Report(const TSessionStatus& status, std::ostream& err) {
    err << "rovorad: " << status.message;
    if (!status.detail.empty()) err << ": " << status.detail;
    err << "\n";
    return TJobRunner::kInputOutputExit;
}

// The shortest decimal text that reads back as the same double.
std::string JsonNumber(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : "null";
}

std::string JsonStatistics(const TListStatistics& s) {
    return "{\"quadripoles\":" + std::to_string(s.quadripoles) +
           ",\"injections\":" + std::to_string(s.injections) +
           ",\"channels_used\":" + std::to_string(s.channelsUsed) +
           ",\"duration_s\":" + JsonNumber(s.durationSeconds) + "}";
}

void PrintRow(std::ostream& out, const char* name, const TListStatistics& s) {
    out << std::left << std::setw(11) << name << std::right << std::setw(12) << s.quadripoles
        << std::setw(12) << s.injections << std::setw(15) << s.channelsUsed << "  "
        << FormatDuration(s.durationSeconds) << "\n";
}

TFileStatus LoadLayout(const TLayoutRequest& layout, bool borehole, TSurveySession& session,
                       TSessionStatus& placed) {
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
            std::string text;
            if (const TFileStatus read = ReadText(layout.file, text); !read.ok) return read;
            if (TElectrodeTableReader::IsSequenceText(text)) return session.Open(layout.file, '.');
            std::vector<TElectrodePoint> points;
            if (const TFileStatus parsed = TElectrodeTableReader::Parse(text, layout.file, points);
                !parsed.ok)
                return parsed;
            std::vector<int32_t> numbers;
            std::vector<double> x, y, z;
            for (const TElectrodePoint& p : points) {
                numbers.push_back(p.number);
                x.push_back(p.x);
                y.push_back(p.y);
                z.push_back(p.z);
            }
            placed = session.SetElectrodes(numbers, x, y, z);
            break;
        }
        case TLayoutRequest::kNone:
            placed = TSessionStatus::Failure("No layout");
            break;
    }
    return TFileStatus::Success(layout.file);
}

}  // namespace

int TJobRunner::RunCompute(const TComputeJob& job, std::ostream& out, std::ostream& err) {
    TSurveySession session;
    TSessionStatus status;
    if (const TFileStatus loaded = LoadLayout(job.layout, job.borehole, session, status);
        !loaded.ok)
        return Report(loaded, err);
    if (!status.ok) return Report(status, err);

    if (!job.arrayName.empty()) status = session.SetArrayType(job.arrayName);
    for (size_t k = 0; status.ok && k < job.spacings.size(); ++k)
        status = session.SetSpacing(static_cast<int32_t>(k), job.spacings[k].multiple,
                                    job.spacings[k].levels);
    if (status.ok && job.channels != 0) status = session.SetChannels(job.channels);
    if (status.ok && job.injectionTime != 0.0)
        status = session.SetTimePerInjection(job.injectionTime);
    if (!status.ok) return Report(status, err);

    const TComputeResult result = session.Compute(job.optimize);
    if (!job.output.empty()) {
        const TFileStatus saved = session.Save(job.output, job.sections, job.separator, '.');
        if (!saved.ok) return Report(saved, err);
    }

    const int32_t electrodes = session.ElectrodeCount();
    if (job.json) {
        out << "{\"electrodes\":" << electrodes
            << ",\"original\":" << JsonStatistics(result.original)
            << ",\"optimized\":" << JsonStatistics(result.optimized)
            << ",\"gain\":" << (result.optimized.injections != 0 ? JsonNumber(result.gain) : "null")
            << ",\"full\":" << (result.full ? "true" : "false") << "}\n";
        return 0;
    }
    out << "Electrodes: " << electrodes << "\n";
    out << std::left << std::setw(11) << "" << std::right << std::setw(12) << "quadripoles"
        << std::setw(12) << "injections" << std::setw(15) << "channels used"
        << "  estimated duration\n";
    PrintRow(out, "original", result.original);
    PrintRow(out, "optimized", result.optimized);
    out << "Optimization gain: "
        << (result.optimized.injections != 0 ? numfmt::FormatGeneral(result.gain, 2, '.') : "")
        << "\n";
    if (result.full) out << result.FullReport() << "\n";
    return 0;
}

int TJobRunner::RunStats(const TStatsJob& job, std::ostream& out, std::ostream& err) {
    std::string text;
    if (const TFileStatus read = ReadText(job.file, text); !read.ok) return Report(read, err);
    std::vector<Quadripole> list;
    if (const TFileStatus parsed = TQuadripoleListReader::Parse(text, job.file, list); !parsed.ok)
        return Report(parsed, err);

    TSurveySession session;
    int32_t electrodes = 0;
    if (text.find('X') != std::string::npos) {
        const TFileStatus opened = session.Open(job.file, '.');
        if (opened.ok)
            electrodes = session.ElectrodeCount();
        else if (opened.line > 0)
            return Report(opened, err);
    }
    if (job.channels != 0) {
        if (const TSessionStatus set = session.SetChannels(job.channels); !set.ok)
            return Report(set, err);
    }
    TSequence& seq = session.Sequence();
    for (size_t i = 0; i < list.size(); ++i) seq.Quadripoles[i] = list[i];
    seq.NbQuadripoles = static_cast<int32_t>(list.size());
    const TListStatistics stats = session.Statistics();
    if (job.json) {
        out << "{\"electrodes\":" << electrodes << ",\"quadripoles\":" << stats.quadripoles
            << ",\"injections\":" << stats.injections << ",\"channels_used\":" << stats.channelsUsed
            << "}\n";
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
    if (std::isnan(value)) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

int TJobRunner::RunPositions(const TPositionsJob& job, std::ostream& out, std::ostream& err) {
    TSurveySession session;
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
