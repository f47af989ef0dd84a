#pragma once
// The depth level dialog: chooses which of the 64 depth levels of one spacing are used.

#include <QDialog>

#include <array>
#include <cstdint>
#include <vector>

#include "session/SurveySettings.h"

class QListWidget;
class QPushButton;
class QShowEvent;

class TEditLevelFrm : public QDialog {
    Q_OBJECT
  public:
    // Fills the check list from the levels of settings->spacings[spacingIndex] (0, 1 or 2). The
    // dialog edits that settings value; the caller applies it to the session after OK.
    TEditLevelFrm(QWidget* owner, int spacingIndex, TSurveySettings* settings);

    // OK: writes the check marks into the spacing's levels; closes with OK unless the spacing's
    // multiple is 1 and the first spacing is left without a level ("Select at least one level").
    void BitBtn1Click();

    // Cancel (Escape or the close button): puts back the levels the spacing had when the
    // dialog opened, also after an OK that was refused, and closes with Cancel.
    // Example: first spacing {1}; uncheck all, OK (refused), Escape -> levels {1}, Rejected.
    void reject() override;

    // The spacing's multiple as the list shows it, at least 1.
    int Multiple() const { return multiple_; }

  protected:
    // Centres the dialog on the screen it opens on.
    void showEvent(QShowEvent* event) override;

  private:
    TSurveySettings* settings_;
    int spacingIndex_;
    int multiple_;
    std::vector<int32_t> openingLevels_;
    QListWidget* checkListBox1_;
    QPushButton* bitBtn1_;
};
