// The survey session's roll-along lines: one spread's sequence moved along a longer line.

#include <cmath>
#include <filesystem>
#include <string>

#include "compute/InjectionCount.h"
#include "compute/RestOrder.h"
#include "compute/SurveyDuration.h"
#include "session/SurveySession.h"

namespace {

// Title of every roll-along refusal and export failure in this file.
constexpr const char* kRollAlongError = "Roll-along error";
// Used as a relative allowance on X (scaled by |expected|, at least 1) and as an absolute
// allowance on Y.
constexpr double kTolerance = 0.001;  // the generators' position tolerance

TSessionStatus Refusal(const std::string& detail) {
    return TSessionStatus::Failure(kRollAlongError, detail);
}

// Figures of one station's list: its quadripole count, the injections and longest run counted for
// the channel count, and a duration of injections times the time per injection.
TListStatistics Figures(const std::vector<Quadripole>& list, int32_t channels,
                        double timePerInjection) {
    const TInjectionCount::Result counted = TInjectionCount::Count(list, channels);
    return {static_cast<int32_t>(list.size()), counted.injections, counted.longest,
            SurveySeconds(counted.injections, timePerInjection)};
}

}  // namespace

TSessionStatus TSurveySession::RollAlong(const TRollAlongRequest& request,
                                         const TListOptions& options, TRollAlongResult& result) {
    // Cleared first, so a refusal leaves an empty result.
    result = {};
    TRollAlongPlan plan{request.spread, request.step, request.stations};
    // Without a station count the line length sets it, through SetLength.
    if (request.stations == 0) {
        if (request.length == 0) return Refusal("give the number of stations or the line's length");
        if (const std::string p = plan.SetLength(request.length); !p.empty()) return Refusal(p);
    }
    if (const std::string p = plan.Check(); !p.empty()) return Refusal(p);
    if (borehole_) return Refusal("a roll-along line is a surface line");

    // The spread is the electrode table: 1..S in order along X at equal gaps on one line, so
    // that electrode e + R stands where electrode e stood before the move.
    const TCable& cable = sequence_->Cable;
    const int32_t S = plan.spread;
    const std::string layout = "the spread must be the electrodes 1 to " + std::to_string(S) +
                               " in order along X at equal gaps on one line";
    // The electrode table must hold exactly S electrodes, and S must fit the slots.
    if (S > kLastScannedSlot || ElectrodeCount() != S) return Refusal(layout);
    for (int32_t e = 1; e <= S; ++e)
        if (cable.Electrodes[e].Defined == 0) return Refusal(layout);
    const Electrode& e1 = cable.Electrodes[1];
    const double gap = static_cast<double>(cable.Electrodes[2].X) - e1.X;
    // The negated test also refuses a NaN gap.
    if (!(gap > 0.0)) return Refusal(layout);
    for (int32_t e = 1; e <= S; ++e) {
        const Electrode& el = cable.Electrodes[e];
        const double expected = e1.X + (e - 1) * gap;
        // Example: e1.X = 0 and gap 5 put electrode 4 at 15 with an allowance of 0.015; expected
        // 500 would allow 0.5.
        if (std::fabs(el.X - expected) > kTolerance * std::max(1.0, std::fabs(expected)) ||
            std::fabs(static_cast<double>(el.Y) - e1.Y) > kTolerance)
            return Refusal(layout);
    }

    // The spread's sequence as a compute makes it, in the generators' order.
    const TListResult computed = ComputeList(options, false);
    TSequence& seq = *sequence_;
    const std::vector<Quadripole> spread = TRollAlong::Distinct(List());
    const int32_t channels = seq.NbChannels;
    result.plan = plan;
    result.full = computed.statistics.full;
    result.first = TRollAlong::Scheduled(spread, channels);
    // Every later station's list is derived from the spread by the plan, and each list is
    // scheduled for the same channel count.
    result.following = TRollAlong::Scheduled(TRollAlong::Following(spread, plan), channels);
    // Each station is a run of its own: its list rests on its own.
    if (restTime_ > 0.0) {
        result.first = TRestOrder::Order(result.first, channels, restTime_, timePerInjection_).List;
        result.following =
            TRestOrder::Order(result.following, channels, restTime_, timePerInjection_).List;
    }

    const TListStatistics first = Figures(result.first, channels, timePerInjection_);
    const TListStatistics following = Figures(result.following, channels, timePerInjection_);
    TListStatistics& total = result.total;
    // Starts at 1 and takes the largest channel use among the stations.
    total.channelsUsed = 1;
    for (int32_t k = 0; k < plan.stations; ++k) {
        const TListStatistics& figures = k == 0 ? first : following;
        // Station k+1 starts at electrode 1 + k·step: with step 8, the third station starts at 17.
        result.stations.push_back({k + 1, 1 + k * plan.step, figures});
        total.quadripoles += figures.quadripoles;
        total.injections += figures.injections;
        total.channelsUsed = std::max(total.channelsUsed, figures.channelsUsed);
    }
    // The total duration comes from the summed injections, not from the per-station durations.
    total.durationSeconds = SurveySeconds(total.injections, timePerInjection_);

    TSurvey& line = result.line;
    const auto length = static_cast<int32_t>(plan.Length());
    line.Electrodes.reserve(static_cast<size_t>(length));
    for (int32_t g = 1; g <= length; ++g)
        line.Electrodes.push_back({g, e1.X + (g - 1) * gap, e1.Y, e1.Z});
    line.Quadripoles = TRollAlong::Line(result.first, result.following, plan);

    // The list on hand becomes the first station's list.
    SetList(result.first);
    ForgetBridges();
    seq.CountInjections();
    rollAlong_ = result;
    // Tagged with the table version, so LastRollAlong returns it only until the electrode table
    // changes.
    rollAlongVersion_ = tableVersion_;
    return TSessionStatus::Success();
}

TSessionStatus TSurveySession::RollAlong(TRollAlongResult& result) {
    if (!rollAlongSetting_.active) return Refusal("the roll-along setting is not active");
    TListOptions options = listOptions_;
    // Append is forced off so the spread's list is computed afresh.
    options.append = false;
    return RollAlong(rollAlongSetting_, options, result);
}

const TRollAlongResult* TSurveySession::LastRollAlong() const {
    // Null when there is no plan or when the table has changed since it was made.
    if (!rollAlong_ || rollAlongVersion_ != tableVersion_) return nullptr;
    return &*rollAlong_;
}

TFileStatus TSurveySession::ExportRollAlong(TRollAlongPart part, const std::string& fileName,
                                            TInteropFormat format, const TExportOptions& options,
                                            int32_t* remoteNumber, int32_t sections) {
    if (remoteNumber != nullptr) *remoteNumber = 0;
    const TRollAlongResult* rolled = LastRollAlong();
    if (rolled == nullptr)
        return TFileStatus::Failure(kRollAlongError, fileName, 0, "no roll-along line is planned");
    // The whole line is exported as its own survey; the two station parts export one station's
    // list.
    if (part == TRollAlongPart::kLine)
        return ExportSurvey(rolled->line, fileName, format, options, remoteNumber);
    const std::vector<Quadripole>& list =
        part == TRollAlongPart::kFirst ? rolled->first : rolled->following;
    if (format == TInteropFormat::Native) {
        // The station's list goes through the sequence file writer, then the list on hand comes
        // back as it was.
        const std::vector<Quadripole> onHand = List();
        const int32_t used = sequence_->NbChannelsUsed;
        SetList(list);
        const TFileStatus saved = Save(fileName, sections, options.nativeSeparator, '.');
        SetList(onHand);
        sequence_->NbChannelsUsed = used;
        return saved;
    }
    // Non-native formats pair the station's list with the electrodes on hand.
    TSurvey survey = CurrentSurvey();
    survey.Quadripoles = list;
    return ExportSurvey(survey, fileName, format, options, remoteNumber);
}

// Example: "dir/line.csv" becomes "dir/line-next.csv" in the same folder.
std::string TSurveySession::FollowingName(const std::string& fileName) {
    std::filesystem::path path(fileName);
    const std::string extension = path.extension().string();
    path.replace_filename(path.stem().string() + "-next" + extension);
    return path.string();
}
