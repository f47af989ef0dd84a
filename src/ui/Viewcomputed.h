#pragma once
// The computed statistics dialog: the sequence as generated and as optimized, and the gain.

#include <QDialog>

#include <cstdint>

class QLabel;

class TViewComputedFRm : public QDialog {
    Q_OBJECT
  public:
    explicit TViewComputedFRm(QWidget* owner);

    // "Original sequence statistics": quadripoles, injections and channels used after Compute.
    void SetOriginalStatistics(int32_t quadripoles, int32_t injections, int32_t channelsUsed);
    // "Optimized sequence statistics" after Optimize; the gain originalInjections / injections is
    // shown with two significant digits, and left empty when injections is 0.
    void SetOptimizedStatistics(int32_t quadripoles, int32_t injections, int32_t channelsUsed,
                                int32_t originalInjections);
    // A line of its own under the original statistics saying that the list is full and which
    // electrodes it leaves out; hidden while empty.
    void SetFullReport(const QString& text);

  private:
    QLabel* fullReportLbl_;
    QLabel* originalQuadMaxLblx_;
    QLabel* originalInjectionLblx_;
    QLabel* numberOfChannelLblx_;
    QLabel* optimizedQuadMaxLblx_;
    QLabel* optimizedStepCountLblx_;
    QLabel* optimizedChanUsedLblx_;
    QLabel* optimizedQuadByStepRatioLblx_;
};
