#pragma once
// The depth level dialog: chooses which of the 64 depth levels of one spacing are used.

#include <QDialog>

#include <array>
#include <cstdint>

#include "model/Sequence.h"

class QListWidget;
class QPushButton;
class QShowEvent;

class TEditLevelFrm : public QDialog {
    Q_OBJECT
  public:
    // Fills the check list from the levels of sequence->Spacings[spacingIndex] (0, 1 or 2).
    TEditLevelFrm(QWidget* owner, int spacingIndex, TSequence* sequence);

    // OK: writes the check marks into the level flags; closes with OK unless the spacing's
    // multiple is 1 and the first spacing is left without a level ("Select at least one level").
    void BitBtn1Click();

    // Cancel (Escape or the close button): puts back the level flags the spacing had when the
    // dialog opened, also after an OK that was refused, and closes with Cancel.
    // Example: first spacing {1}; uncheck all, OK (refused), Escape -> levels {1}, Rejected.
    void reject() override;

    // The spacing's multiple as the list shows it: Value with its fraction dropped, at least 1.
    int Multiple() const { return multiple_; }

  protected:
    // Centres the dialog on the screen it opens on.
    void showEvent(QShowEvent* event) override;

  private:
    TSequence* sequence_;
    int spacingIndex_;
    int multiple_;
    std::array<uint8_t, kNbLevels> openingLevels_;
    QListWidget* checkListBox1_;
    QPushButton* bitBtn1_;
};
