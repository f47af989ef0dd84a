#pragma once
// The depth level dialog: chooses which of the 64 depth levels of one spacing are used.

#include <QDialog>

class QListWidget;
class QPushButton;
class QShowEvent;
class TSequence;

class TEditLevelFrm : public QDialog {
    Q_OBJECT
  public:
    // Fills the check list from the levels of sequence->Spacings[spacingIndex] (0, 1 or 2).
    TEditLevelFrm(QWidget* owner, int spacingIndex, TSequence* sequence);

    // OK: writes the check marks into the level flags; closes with OK unless the spacing's
    // multiple is 1 and the first spacing is left without a level ("Select at least one level").
    void BitBtn1Click();

    // The dialog ends through OK only: Escape and the window's close request are ignored.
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
    QListWidget* checkListBox1_;
    QPushButton* bitBtn1_;
};
