#pragma once
// The grid function dialog: numbers a run of node cells with a step, or empties a range.

#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TUpDown;

class TIncGridFrm : public QDialog {
    Q_OBJECT
  public:
    // Builds the form ("Increment electrode value", "Row", step 1); nothing else.
    explicit TIncGridFrm(QWidget* owner);

    // Item indices of the two radio groups: SelectionRg 0 "Increment electrode value",
    // 1 "Delete all selection"; TypeOfIncrementRg 0 "Row", 1 "Column".
    int SelectionIndex() const;
    void SetSelectionIndex(int index);
    int IncrementIndex() const;
    void SetIncrementIndex(int index);

    // IncrementPanel is visible exactly while "Increment electrode value" is selected.
    void SelectionRgClick();

    QGroupBox* SelectionRg;
    QRadioButton* SelectionItems[2];
    QFrame* IncrementPanel;
    QGroupBox* TypeOfIncrementRg;
    QRadioButton* IncrementItems[2];
    QLabel* StepLbl;
    QLineEdit* StepTxt;
    TUpDown* StepUD;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};
