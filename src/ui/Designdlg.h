#pragma once
// The optimized design's two dialogs: the budget asked before the design (injections or field
// minutes, for the channel count of the panel), and its statistics after it, with the mean
// relative resolution, the resolution picture and the pseudosection of the designed list.

#include <QDialog>

#include "design/SurveyDesigner.h"
#include "session/SurveySession.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class TPlotPanel;
class TResolutionView;

class TDesignBudgetFrm : public QDialog {
    Q_OBJECT
  public:
    // The fields show the settings' design budget (a budget in quadripoles, which the window
    // does not offer, shows the injections) and candidate filters; their channel count is the
    // panel's, and their time per injection turns minutes into injections in the hint.
    TDesignBudgetFrm(QWidget* owner, const TSurveySettings& settings);
    // The settings given with the budget of the fields.
    TSurveySettings Settings() const;

  private:
    void Refresh();
    TSurveySettings settings_;
    QRadioButton* injectionsRb_;
    QRadioButton* minutesRb_;
    QSpinBox* injectionsSpin_;
    QDoubleSpinBox* minutesSpin_;
    QDoubleSpinBox* maxKSpin_;
    QCheckBox* nonStraddlingCb_;
    QLabel* hintLbl_;
};

class TDesignStatisticsFrm : public QDialog {
    Q_OBJECT
  public:
    // OK (accepted) goes on to Save as, Close leaves the list in the session.
    TDesignStatisticsFrm(QWidget* owner, const TSurveyDesignResult& result,
                         const TResolutionImage& image, const TSequence& sequence, bool borehole);
};
