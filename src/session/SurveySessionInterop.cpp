// The survey session's interchange operations: other programs' formats, mixed lists,
// reciprocals, the geometric-factor limit and the schedule of any list.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <tuple>
#include <memory>

#include "compute/GeometricFactor.h"
#include "compute/LayoutFit.h"
#include "compute/ListOperations.h"
#include "compute/Scheduler.h"
#include "io/SequenceFileIO.h"
#include "io/SurveyImport.h"
#include "io/TextFile.h"
#include "session/EmptyListReport.h"
#include "session/SurveySession.h"

namespace {

// Title of every failure that Import reports, and the title used when reading neighbouring files
// to check for a shared legacy companion.
constexpr const char* kImportError = "Sequence import error";

// The csv, r2 and r3t formats are the ones whose electrode positions are read from a separate
// companion file; Import and SharerOfLegacyCompanion both pick formats by this test.
bool NeedsCompanion(TInteropFormat format) {
    return format == TInteropFormat::Csv || format == TInteropFormat::R2 ||
           format == TInteropFormat::R3t;
}

// Earlier versions gave every format's companion the one name "<stem>.electrodes.csv", so a csv
// and an r2 export of one stem shared it, the later one's electrodes winning. Such a companion is
// only sound when no other export of that stem sits beside the file: the name of one that does,
// else empty.
std::string SharerOfLegacyCompanion(const std::string& fileName) {
    namespace fs = std::filesystem;
    const fs::path path(fileName);
    // A bare file name has an empty parent path, so the current folder "." is scanned instead.
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const std::string stem = path.stem().string();
    std::error_code ec;
    // The error_code overloads keep a folder that cannot be listed from throwing: the loop just
    // ends and no sharer is reported.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path other = it->path();
        // Only other exports of the same stem are considered: the file itself and any file ending
        // in ".electrodes.csv" are skipped.
        if (other.stem().string() != stem || other.filename() == path.filename() ||
            other.filename().string().ends_with(".electrodes.csv"))
            continue;
        // A neighbour that cannot be read is passed over rather than failing the import.
        const TTextFile::Result read = TTextFile::Read(other.string(), kImportError);
        if (!read.status.ok) continue;
        const auto format = TInteropFormats::Detect(read.text);
        // The first qualifying neighbour is returned; directory order is unspecified, so with
        // several sharers which one gets named is not fixed.
        if (format && NeedsCompanion(*format)) return other.string();
    }
    return {};
}

// A measurement as one value: its potential electrodes in increasing order, since the ordering
// may reverse a potential dipole.
Quadripole MeasurementKey(Quadripole q) {
    // Only M and N are put in order, A and B stay as given: {A1,B2,M5,N4} and {A1,B2,M4,N5} both
    // become {1,2,4,5}.
    if (q.M > q.N) std::swap(q.M, q.N);
    return q;
}

// Lexicographic order on A, B, M, N; bridges_ and every key vector here must be sorted with this
// same comparator for the set algorithms and binary_search to be valid.
bool KeyLess(const Quadripole& l, const Quadripole& r) {
    return std::tie(l.A, l.B, l.M, l.N) < std::tie(r.A, r.B, r.M, r.N);
}

// Turns a list into a sorted set of measurement keys: each one is normalised, sorted with KeyLess,
// and adjacent equal keys are removed, ready for the std::set_* calls.
std::vector<Quadripole> SortedKeys(const std::vector<Quadripole>& list) {
    std::vector<Quadripole> keys;
    keys.reserve(list.size());
    for (const Quadripole& q : list) keys.push_back(MeasurementKey(q));
    std::sort(keys.begin(), keys.end(), KeyLess);
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

}  // namespace

// Bridges are measurements the ordering step put in the list that were not asked for. bridges_
// becomes (listed minus asked) united with the old bridges still in the list, so it stays sorted
// and free of repeats. Example: asked {1,2,3,4}, listed {1,2,3,4} and {1,2,4,5}, no old bridges,
// gives bridges_ = {1,2,4,5}. An old bridge that is no longer in the list is dropped.
void TSurveySession::NoteBridges(const std::vector<Quadripole>& asked) {
    const std::vector<Quadripole> listed = SortedKeys(List());
    const std::vector<Quadripole> wanted = SortedKeys(asked);
    std::vector<Quadripole> added;
    std::set_difference(listed.begin(), listed.end(), wanted.begin(), wanted.end(),
                        std::back_inserter(added), KeyLess);
    std::vector<Quadripole> kept;
    std::set_intersection(bridges_.begin(), bridges_.end(), listed.begin(), listed.end(),
                          std::back_inserter(kept), KeyLess);
    bridges_.clear();
    std::set_union(added.begin(), added.end(), kept.begin(), kept.end(),
                   std::back_inserter(bridges_), KeyLess);
}

// One flag per list position, true where that entry's key is in bridges_; with no bridges every
// flag is false and the search is skipped.
std::vector<bool> TSurveySession::Bridges() const {
    const std::vector<Quadripole> list = List();
    std::vector<bool> flags(list.size(), false);
    if (bridges_.empty()) return flags;
    for (size_t i = 0; i < list.size(); ++i)
        flags[i] = std::binary_search(bridges_.begin(), bridges_.end(),
                                      MeasurementKey(list[i]), KeyLess);
    return flags;
}

TSurvey TSurveySession::CurrentSurvey() const {
    return TSurvey::FromSequence(*sequence_, borehole_);
}

std::vector<Quadripole> TSurveySession::List() const {
    const TSequence& seq = *sequence_;
    // The count is clamped to 0..kMaxQuadripoles, so a negative or oversized NbQuadripoles never
    // reads outside the array.
    return {seq.Quadripoles, seq.Quadripoles + std::clamp(seq.NbQuadripoles, 0, kMaxQuadripoles)};
}

void TSurveySession::SetList(const std::vector<Quadripole>& list) {
    TSequence& seq = *sequence_;
    // At most kMaxQuadripoles entries are stored and the rest are silently dropped; callers learn
    // about the overflow from their own counts or the full flag.
    const auto count = static_cast<int32_t>(std::min<size_t>(list.size(), kMaxQuadripoles));
    // Example: a previous count of 10 and a new list of 6 clears records 6 to 9.
    const int32_t previous = std::clamp(seq.NbQuadripoles, 0, kMaxQuadripoles);
    std::copy_n(list.begin(), count, seq.Quadripoles);
    // Records past the list are empty, as after Compute.
    for (int32_t i = count; i < previous; ++i) seq.Quadripoles[i] = Quadripole{};
    seq.NbQuadripoles = count;
}

TListResult TSurveySession::ComputeList(const TListOptions& options, bool optimize) {
    TListResult result;
    // Any planned roll-along belongs to the old list and is discarded.
    rollAlong_.reset();
    // With no append, no reciprocals and no k limit, plain Compute does all the work; only the
    // options are recorded.
    if (!options.append && !options.reciprocals && options.maxK <= 0.0) {
        result.statistics = Compute(optimize);
        computedSettings_.list = options;
        return result;
    }
    TSequence& seq = *sequence_;
    TComputeResult& stats = result.statistics;
    TListCounts& counts = result.counts;

    // Appending to an empty list is treated as a fresh compute.
    const bool append = options.append && seq.NbQuadripoles > 0;
    std::vector<Quadripole> list;
    // The old list is copied before seq.Compute overwrites the sequence's records.
    if (append) list = List();
    if (!append) ForgetBridges();
    seq.Compute(borehole_);
    // Here full means the new group alone reached capacity; the append and reciprocal steps can
    // also set it.
    stats.full = seq.NbQuadripoles >= kMaxQuadripoles;
    stats.unmeasured = Unmeasured();
    // The group itself came out empty: say why, whatever the list it would have joined.
    if (seq.NbQuadripoles == 0) stats.emptyReport = ExplainEmptyList(Settings(), seq.Cable.NbElectrodes);
    if (append) {
        // What the new group asks for is no bridge, even where the ordering had added it before.
        const std::vector<Quadripole> group = List();
        const std::vector<Quadripole> groupKeys = SortedKeys(group);
        // erase_if keeps the remaining bridges in order, so later binary searches still hold.
        std::erase_if(bridges_, [&](const Quadripole& b) {
            return std::binary_search(groupKeys.begin(), groupKeys.end(), b, KeyLess);
        });
        // Distinct entries of the group are appended to the old list; the added, duplicate and
        // left-out counts come from that join.
        const TListOperations::AppendResult joined = TListOperations::AppendDistinct(list, group);
        counts.appended = joined.added;
        counts.duplicates = joined.duplicates;
        counts.leftOut += joined.leftOut;
        stats.full = stats.full || joined.full;
        SetList(list);
        origin_ = TListOrigin::kAppended;
    } else {
        origin_ = TListOrigin::kComputed;
    }
    ListMatches();
    computedSettings_.list = options;

    // The k limit runs before reciprocals, so reciprocals are taken of the list that survives the
    // limit.
    if (options.maxK > 0.0) DropLargeK(options.maxK, counts.droppedByK);
    if (options.reciprocals) {
        const TListCounts added = AddReciprocals();
        counts.reciprocalsAdded = added.reciprocalsAdded;
        counts.reciprocalsSkipped = added.reciprocalsSkipped;
        counts.leftOut += added.leftOut;
        stats.full = stats.full || added.leftOut > 0;
    }

    // Figures before ordering; optimized stays equal to them when optimize is false.
    const int32_t injections = seq.CountInjections();
    stats.original = {seq.NbQuadripoles, injections, seq.NbChannelsUsed};
    stats.optimized = stats.original;
    stats.rest = RestFigures();
    // A freshly computed list goes through the sequence's optimizer; an appended list is reordered
    // by Schedule with the current channel count, and its figures and bridge count are copied
    // over.
    if (optimize && origin_ == TListOrigin::kComputed) {
        // The list is captured before Optimize so that NoteBridges can tell which entries the
        // optimizer added.
        const std::vector<Quadripole> asked = List();
        const int32_t steps = seq.Optimize(borehole_);
        NoteBridges(asked);
        stats.optimized = {seq.NbQuadripoles, steps, seq.NbChannelsUsed};
        stats.rest = OrderForRest();
    } else if (optimize) {
        TListResult scheduled;
        Schedule(seq.NbChannels, scheduled);
        stats.optimized = scheduled.statistics.optimized;
        stats.rest = scheduled.statistics.rest;
        counts.bridges = scheduled.counts.bridges;
        counts.scheduled = true;
    }
    Conclude(stats);
    return result;
}

// Uses the stored list options and always optimizes.
TListResult TSurveySession::ComputeList() {
    return ComputeList(listOptions_, true);
}

// An outside list has no bridges from this session's ordering, so any recorded ones are cleared.
void TSurveySession::ReplaceList(const std::vector<Quadripole>& list) {
    SetList(list);
    ForgetBridges();
    ListMatches();
    origin_ = TListOrigin::kImported;
}

TSessionStatus TSurveySession::Schedule(int32_t channels, TListResult& result) {
    // A list that matched its settings still does once scheduled for the new channel count.
    const bool matched = !ListIsStale();
    // If the channel count is refused, the function returns before the result or the list is
    // touched.
    if (const TSessionStatus set = SetChannels(channels); !set.ok) return set;
    if (matched) computedSettings_.channels = channels;
    TSequence& seq = *sequence_;
    // The result is cleared only after the channels are accepted.
    result = {};
    const int32_t before = seq.CountInjections();
    result.statistics.original = {seq.NbQuadripoles, before, seq.NbChannelsUsed};
    const std::vector<Quadripole> asked = List();
    // The scheduler's list replaces the one on hand; NoteBridges then compares it with the list as
    // it was before.
    const TScheduleResult scheduled = TScheduler::Schedule(asked, channels);
    SetList(scheduled.List);
    NoteBridges(asked);
    result.statistics.rest = OrderForRest();
    const int32_t after = seq.CountInjections();
    result.statistics.optimized = {seq.NbQuadripoles, after, seq.NbChannelsUsed};
    Conclude(result.statistics);
    // SetList caps the list at kMaxQuadripoles, so reaching that count means the scheduled list
    // may have been cut short.
    result.statistics.full = seq.NbQuadripoles >= kMaxQuadripoles;
    // Counts only the bridges this scheduling run reports, not bridges_, which can also hold
    // earlier bridges that are still present.
    result.counts.bridges = static_cast<int32_t>(scheduled.Bridges.size());
    result.counts.scheduled = true;
    return TSessionStatus::Success();
}

TListCounts TSurveySession::AddReciprocals() {
    std::vector<Quadripole> list = List();
    const TListOperations::AppendResult added = TListOperations::AppendReciprocals(list);
    SetList(list);
    // The origin changes only when a reciprocal was actually added; entries that AppendReciprocals
    // reports as poles are counted as skipped.
    if (added.added > 0) origin_ = TListOrigin::kAppended;
    TListCounts counts;
    counts.reciprocalsAdded = added.added;
    counts.reciprocalsSkipped = added.poles;
    counts.leftOut = added.leftOut;
    return counts;
}

TSessionStatus TSurveySession::DropLargeK(double maxK, int32_t& dropped) {
    dropped = 0;
    // A non-finite or non-positive limit is refused with dropped left at 0 and the list unchanged.
    if (!std::isfinite(maxK) || maxK <= 0.0)
        return TSessionStatus::Failure("Geometric factor limit error",
                                       "the largest |k| must be a positive number");
    TSurvey survey = CurrentSurvey();
    dropped = TListOperations::DropLargeFactors(survey, maxK);
    // The list is rewritten only when something was dropped.
    if (dropped > 0) SetList(survey.Quadripoles);
    return TSessionStatus::Success();
}

std::vector<std::optional<double>> TSurveySession::ExportFactors() const {
    return TGeometricFactor::All(CurrentSurvey());
}

TFileStatus TSurveySession::Export(const std::string& fileName, TInteropFormat format,
                                   const TExportOptions& options, int32_t* remoteNumber,
                                   int32_t* remotePotentialNumber) {
    // Both outputs are zeroed first, so any failure leaves them at 0.
    if (remoteNumber != nullptr) *remoteNumber = 0;
    if (remotePotentialNumber != nullptr) *remotePotentialNumber = 0;
    if (format == TInteropFormat::Native) return Save(fileName, 3, options.nativeSeparator, '.');
    return ExportSurvey(CurrentSurvey(), fileName, format, options, remoteNumber,
                        remotePotentialNumber);
}

TFileStatus TSurveySession::ExportSurvey(const TSurvey& survey, const std::string& fileName,
                                         TInteropFormat format, const TExportOptions& options,
                                         int32_t* remoteNumber, int32_t* remotePotentialNumber) {
    if (remoteNumber != nullptr) *remoteNumber = 0;
    if (remotePotentialNumber != nullptr) *remotePotentialNumber = 0;
    // The caller's numbers are filled only after the files are written, so a failed write still
    // leaves them at 0.
    const auto tell = [&](const TExportResult& written) {
        if (remoteNumber != nullptr) *remoteNumber = written.remoteNumber;
        if (remotePotentialNumber != nullptr)
            *remotePotentialNumber = written.remotePotentialNumber;
    };
    const TExportResult written =
        TSurveyExport::Write(format, survey, TGeometricFactor::All(survey), options, fileName);
    if (!written.status.ok) return written.status;

    // A non-empty companion means the format keeps positions in a second file; both files are
    // written through WritePair.
    if (!written.companion.empty()) {
        // Both files under one lock, the companion renamed first: see WritePair.
        const TFileStatus pair = TSequenceFileIO::WritePair(
            fileName, written.text, TSurveyExport::CompanionName(fileName, format),
            written.companion);
        if (pair.ok) tell(written);
        return pair;
    }
    const TFileStatus main = TSequenceFileIO::WriteText(fileName, written.text);
    if (main.ok) tell(written);
    return main;
}

TFileStatus TSurveySession::Import(const std::string& fileName,
                                   std::optional<TInteropFormat> format,
                                   TCompanion companionUse) {
    const TTextFile::Result read = TTextFile::Read(fileName, kImportError);
    if (!read.status.ok) return read.status;
    // A format given by the caller skips detection.
    if (!format) format = TInteropFormats::Detect(read.text);
    if (!format)
        return TFileStatus::Failure(kImportError, fileName, 0,
                                    "the file is in none of the formats native, pygimli, r2, r3t, "
                                    "csv or ohmpi");
    std::string companionText;
    std::string companionName;
    bool companionMissing = false;
    if (NeedsCompanion(*format)) {
        // The format's own companion; the one name all formats shared before, when it is
        // missing, so that earlier exports still read.
        for (const std::string& name : {TSurveyExport::CompanionName(fileName, *format),
                                        TSurveyExport::LegacyCompanionName(fileName)}) {
            const TTextFile::Result c = TTextFile::Read(name, kImportError);
            // A companion that exists but cannot be read stops the import; a missing one moves on
            // to the next name.
            if (!c.status.ok && !c.missing) return c.status;
            if (c.missing) continue;
            companionText = c.text;
            companionName = name;
            break;
        }
        // The legacy name is reached only when the format's own companion is missing. It is
        // refused if another export of the same stem could have written it.
        if (companionName == TSurveyExport::LegacyCompanionName(fileName))
            if (const std::string other = SharerOfLegacyCompanion(fileName); !other.empty())
                return TFileStatus::Failure(
                    kImportError, companionName, 0,
                    "the electrode file may belong to \"" + other +
                        "\" instead (earlier versions gave the exports of one name in csv, r2 "
                        "and r3t one electrode file); export the survey again");
        // True when neither companion name was found.
        companionMissing = companionName.empty();
    }
    TImportResult imported =
        TSurveyImport::Read(*format, read.text, fileName, companionText, companionName);
    if (!imported.status.ok) return imported.status;
    // The rows read well but give no position: their electrode file is missing (or empty).
    if (!imported.positions && NeedsCompanion(*format) && companionUse == TCompanion::kRequired)
        return TFileStatus::Failure(
            kImportError,
            companionMissing ? TSurveyExport::CompanionName(fileName, *format) : companionName, 0,
            companionMissing ? "the electrode file of " +
                                   std::filesystem::path(fileName).filename().string() +
                                   " is missing: it gives the electrodes' positions"
                             : std::string("the electrode file is empty"));
    TSurvey& survey = imported.survey;
    if (imported.positions && *format != TInteropFormat::Pygimli) {
        // Only the pygimli header tells the layout. Elsewhere, as the other formats give
        // elevations (z up), a native file (depths) with electrodes all at Y = 0 and some below
        // the surface, or an electrode file with some at a negative z (or marked buried), is a
        // borehole layout (X and the depth Z).
        auto& e = survey.Electrodes;
        const bool flat =
            std::all_of(e.begin(), e.end(), [](const TSurveyElectrode& p) { return p.Y == 0.0; });
        if (*format == TInteropFormat::Native) {
            survey.Borehole = flat && std::any_of(e.begin(), e.end(), [](const auto& p) {
                                  return p.Z != 0.0;
                              });
        } else {
            survey.Borehole = imported.buried || std::any_of(e.begin(), e.end(), [](const auto& p) {
                                  return p.Z < 0.0;
                              });
            // Converts elevations to depths by flipping the sign, keeping 0.0 unsigned: z = -2.5
            // becomes a depth of 2.5.
            if (survey.Borehole)
                for (TSurveyElectrode& p : e) p.Z = p.Z == 0.0 ? 0.0 : -p.Z;
        }
    }
    if (!imported.positions) {
        // The file names electrodes only: they stand where the table on hand puts them.
        survey.Electrodes = CurrentSurvey().Electrodes;
        survey.Borehole = borehole_;
    }
    std::string why;
    if (const auto bad = survey.FirstInvalidQuadripole(why)) {
        // imported.lines maps a quadripole index to its line in the file; 0 stands for no known
        // line.
        const int64_t line =
            *bad < imported.lines.size() ? imported.lines[*bad] : 0;
        // The quadripole is numbered from 1 in the message.
        std::string detail = "quadripole " + std::to_string(*bad + 1) + ": " + why;
        if (!imported.positions && NeedsCompanion(*format))
            detail += " (the electrode file \"" + TSurveyExport::CompanionName(fileName, *format) +
                      "\" is missing, so the electrodes are those on hand)";
        return TFileStatus::Failure(kImportError, fileName, line, detail);
    }
    if (survey.Electrodes.empty())
        return TFileStatus::Failure(kImportError, fileName, 0, "the file gives no electrode");
    // Electrode numbers must lie in 1..kLastScannedSlot.
    for (const TSurveyElectrode& e : survey.Electrodes)
        if (e.Number < 1 || e.Number > kLastScannedSlot)
            return TFileStatus::Failure(kImportError, fileName, 0,
                                        "electrode " + std::to_string(e.Number) +
                                            ": numbers go from 1 to " +
                                            std::to_string(kLastScannedSlot));
    for (const TSurveyElectrode& e : survey.Electrodes)
        if (!std::isfinite(e.X) || !std::isfinite(e.Y) || !std::isfinite(e.Z) ||
            std::fabs(e.X) > 1e8 || std::fabs(e.Y) > 1e8 || std::fabs(e.Z) > 1e8)
            return TFileStatus::Failure(kImportError, fileName, 0,
                                        "a coordinate of electrode " + std::to_string(e.Number) +
                                            " is not a finite number within 1e8");
    // The layout must fit its node grid before anything changes.
    const std::vector<int32_t>& remotes = imported.remotes;
    // Every check up to here leaves the session untouched; the fitting uses positionTolerance_
    // divided by 100.
    const TLayoutFit fit = TLayoutFitter::Fit(OnNodes(survey.Electrodes, remotes),
                                              survey.Borehole, positionTolerance_ / 100.0);
    if (!fit.ok) return TFileStatus::Failure("Electrode layout error", fileName, 0, fit.problem);
    if (!survey.ToSequence(*sequence_, why))
        return TFileStatus::Failure(kImportError, fileName, 0, why);
    // Once the sequence holds the survey, the roll-along plan, the layout, the list state, the
    // origin and the bridges all move to the new survey.
    rollAlong_.reset();
    PlaceLayout(survey.Electrodes, survey.Borehole, remotes);
    ListMatches();
    origin_ = TListOrigin::kImported;
    ForgetBridges();
    return TFileStatus::Success(fileName);
}
