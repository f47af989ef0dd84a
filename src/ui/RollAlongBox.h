#pragma once
// The array panel's "Roll-along" box: a spread of S electrodes moved by R positions between
// stations. Checked, Compute plans the roll-along line instead of one list; Save as then writes
// the first station's file, the following stations' beside it ("-next") and the whole line
// ("-line").
//
// Unchecked, only its title shows, so that the array panel keeps its height.
//
// Example: spread 48, move 12, 5 stations, checked: the title reads "Roll-along: 96 positions"
// (the line's length) and Request() == {48, 12, 5, 0}.

#include <QGroupBox>

#include "session/SurveySession.h"

class QSpinBox;

class TRollAlongBox : public QGroupBox {
    Q_OBJECT
  public:
    explicit TRollAlongBox(QWidget* parent);

    // Checked: Compute plans a roll-along line.
    bool Active() const { return isChecked(); }
    // The spread, the move and the stations as set.
    TRollAlongRequest Request() const;
    // Puts the spread to the layout's electrode count while the box is not checked (entering the
    // array step), so that the spread is the cable on the grid.
    void SuggestSpread(int32_t electrodes);
    // Shows the plan a list was computed for (undo and redo): checked with its figures when
    // active, unchecked otherwise.
    void Show(const TRollAlongSetting& setting);

  private:
    void ShowLength();
    void ShowContents(bool shown);

    QSpinBox* spreadSpn_;
    QSpinBox* stepSpn_;
    QSpinBox* stationsSpn_;
};
