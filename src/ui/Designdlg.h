#pragma once
// The optimized design's two dialogs: the budget asked before the design (injections or field
// minutes, for the channel count of the panel), and its statistics after it, with the mean
// relative resolution, the resolution picture and the pseudosection of the designed list.

#include <QDialog>

#include "design/SurveyDesigner.h"
#include "session/SurveySession.h"

class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class TPlotPanel;
class TResolutionView;

class TDesignBudgetFrm : public QDialog {
    Q_OBJECT
  public:
    // channels: the panel's channel count; secondsPerInjection turns minutes into injections
    // in the hint under the fields.
    TDesignBudgetFrm(QWidget* owner, int32_t channels, double secondsPerInjection);
    TDesignBudget Budget() const;

  private:
    void Refresh();
    QRadioButton* injectionsRb_;
    QRadioButton* minutesRb_;
    QSpinBox* injectionsSpin_;
    QDoubleSpinBox* minutesSpin_;
    QLabel* hintLbl_;
    double secondsPerInjection_;
};

class TDesignStatisticsFrm : public QDialog {
    Q_OBJECT
  public:
    // OK (accepted) goes on to Save as, Close leaves the list in the session.
    TDesignStatisticsFrm(QWidget* owner, const TSurveyDesignResult& result,
                         const TResolutionImage& image, const TSequence& sequence, bool borehole);
};
