#pragma once
// The computed statistics dialog: the sequence as generated and as optimized, and the gain.

#include <QDialog>

#include <cstdint>

#include "session/SurveySession.h"

class QGroupBox;
class QLabel;

// "Electrode rest: asked 60 s, shortest 62 s, 0 measurements short", the seconds with the
// desktop's decimal separator; the shortest reads "none" when no electrode measures after
// carrying current. The computed and the design statistics show it alike.
QString RestSentence(const TRestFigures& rest);

class TViewComputedFRm : public QDialog {
    Q_OBJECT
  public:
    explicit TViewComputedFRm(QWidget* owner);

    // "Original sequence statistics": quadripoles, injections and channels used after Compute.
    void SetOriginalStatistics(int32_t quadripoles, int32_t injections, int32_t channelsUsed);
    // "Optimized sequence statistics" after Optimize; the gain originalInjections / injections is
    // shown with two significant digits, and as a dash ("\u2013") when injections is 0.
    void SetOptimizedStatistics(int32_t quadripoles, int32_t injections, int32_t channelsUsed,
                                int32_t originalInjections);
    // Seconds one injection takes in the field (on-time times stacks, plus switching); the
    // "Estimated duration" of each group is its injections times this, as "1 h 02 min 05 s".
    // Default 2.0; a negative or non-finite value leaves the durations empty.
    // Example: 1862 injections at 2.0 s show "1 h 02 min 04 s".
    void SetTimePerInjection(double seconds);
    // A line of its own under the optimized statistics with what the list operations did: the
    // operations the options asked for, and any other whose count is not 0; hidden when none.
    // Example: options {append}, counts {appended 345, duplicates 3, scheduled, bridges 2} show
    // "Appended: 345, duplicates dropped: 3; scheduled, bridges added: 2".
    void SetListCounts(const TListCounts& counts, const TListOptions& options);
    // A line of its own under the original statistics saying that the list is full and which
    // electrodes it leaves out; hidden while empty.
    void SetFullReport(const QString& text);
    // A line of its own under the original statistics saying why no quadripole was computed
    // (TComputeResult::emptyReport); hidden while empty.
    void SetEmptyReport(const QString& text);
    // A line of its own under the optimized statistics with the electrode rest reached, shown
    // when a rest was asked. Example: "Electrode rest: asked 60 s, shortest 62 s, 0
    // measurements short"; the shortest reads "none" when no electrode measures after carrying
    // current.
    void SetRest(const TRestFigures& rest);

    // The "Roll-along survey" group under the others (hidden until set): the stations, what
    // each following station measures, and the survey total (quadripoles, injections, estimated
    // duration); the original group then shows the first station's list.
    void SetRollAlong(const TRollAlongResult& rolled);

  private:
    void ShowDurations();

    QLabel* fullReportLbl_;
    QLabel* emptyReportLbl_;
    QLabel* originalQuadMaxLblx_;
    QLabel* originalInjectionLblx_;
    QLabel* numberOfChannelLblx_;
    QLabel* optimizedQuadMaxLblx_;
    QLabel* optimizedStepCountLblx_;
    QLabel* optimizedChanUsedLblx_;
    QLabel* optimizedQuadByStepRatioLblx_;
    QLabel* originalDurationLblx_;
    QLabel* optimizedDurationLblx_;
    QLabel* listCountsLbl_;
    QGroupBox* rollAlongGb_;
    QLabel* rollStationsLblx_;
    QLabel* rollFollowingLblx_;
    QLabel* rollTotalQuadLblx_;
    QLabel* rollTotalInjectionLblx_;
    QLabel* rollTotalDurationLblx_;
    QLabel* restLbl_;
    double secondsPerInjection_ = 2.0;
    int32_t originalInjections_ = -1;  // -1 until the statistics are set
    int32_t optimizedInjections_ = -1;
};
