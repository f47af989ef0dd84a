/*
 * Builds the grid function dialog at fixed pixel positions. One radio group chooses between
 * incrementing electrode values and deleting the selection. A panel holds the row or column choice
 * and a step edit driven by an up-down, and Apply and Cancel end the dialog with accept or reject.
 * The panel is visible only while the first choice is checked; user clicks and SetSelectionIndex
 * both go through SelectionRgClick to keep that. The index getters test only the second button, so
 * any other state reads as 0.
 */
#include "ui/Incgrid.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/TypingLimit.h"
#include "ui/UpDown.h"

TIncGridFrm::TIncGridFrm(QWidget* owner) : QDialog(owner) {
    setObjectName("IncGridFrm");
    setWindowTitle(tr("Grid function"));
    // A tool window with only a title and a close button, sized to fit the fixed geometry below.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(484, 181);

    SelectionRg = new QGroupBox(this);
    SelectionRg->setObjectName("SelectionRg");
    SelectionRg->setGeometry(8, 8, 226, 120);
    auto* selectionLayout = new QVBoxLayout(SelectionRg);
    const char* selectionTexts[2] = {QT_TR_NOOP("Increment electrode value"),
                                     QT_TR_NOOP("Delete all selection")};
    // The captions are marked with QT_TR_NOOP and translated here with tr, in this class's
    // context.
    for (int i = 0; i < 2; ++i) {
        SelectionItems[i] = new QRadioButton(tr(selectionTexts[i]), SelectionRg);
        SelectionItems[i]->setObjectName(QString("SelectionRgItem%1").arg(i));
        selectionLayout->addWidget(SelectionItems[i]);
        // clicked, not toggled: setChecked from code does not emit it, which is why
        // SetSelectionIndex calls SelectionRgClick itself.
        connect(SelectionItems[i], &QRadioButton::clicked, this, &TIncGridFrm::SelectionRgClick);
    }

    IncrementPanel = new QFrame(this);
    IncrementPanel->setObjectName("IncrementPanel");
    IncrementPanel->setFrameShape(QFrame::StyledPanel);
    IncrementPanel->setFrameShadow(QFrame::Sunken);
    IncrementPanel->setGeometry(242, 8, 234, 120);

    TypeOfIncrementRg = new QGroupBox(tr("Increment in :"), IncrementPanel);
    TypeOfIncrementRg->setObjectName("TypeOfIncrementRg");
    TypeOfIncrementRg->setGeometry(8, 6, 106, 106);
    auto* incrementLayout = new QVBoxLayout(TypeOfIncrementRg);
    const char* incrementTexts[2] = {QT_TR_NOOP("Row"), QT_TR_NOOP("Column")};
    // Both buttons share one parent group box, so Qt's automatic exclusivity unchecks one when the
    // other is checked.
    for (int i = 0; i < 2; ++i) {
        IncrementItems[i] = new QRadioButton(tr(incrementTexts[i]), TypeOfIncrementRg);
        IncrementItems[i]->setObjectName(QString("TypeOfIncrementRgItem%1").arg(i));
        incrementLayout->addWidget(IncrementItems[i]);
    }

    StepLbl = new QLabel(tr("Step :"), IncrementPanel);
    StepLbl->setObjectName("StepLbl");
    StepLbl->setGeometry(122, 46, 42, 24);
    StepTxt = new QLineEdit("1", IncrementPanel);
    StepTxt->setObjectName("StepTxt");
    StepTxt->setGeometry(164, 46, 44, 24);
    StepUD = new TUpDown(StepTxt, -2000, 2000, 1, true, IncrementPanel);
    StepUD->setObjectName("StepUD");
    StepUD->setGeometry(208, 46, 16, 24);
    // Three typed characters at most; the up-down writes its whole range (-2000..2000).
    StepTxt->setValidator(new TTypingLimit(StepUD, 3, StepTxt));

    BitBtn1 =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), tr("Apply"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(300, 140, 84, 30);
    // As the default button, Apply also takes Enter.
    BitBtn1->setDefault(true);
    BitBtn2 =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), tr("Cancel"), this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setGeometry(392, 140, 84, 30);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // The form starts on increment and row, which also shows the increment panel.
    SetSelectionIndex(0);
    SetIncrementIndex(0);
}

int TIncGridFrm::SelectionIndex() const {
    return SelectionItems[1]->isChecked() ? 1 : 0;
}

void TIncGridFrm::SetSelectionIndex(int index) {
    // Any index other than 1 selects the first item; 2 or -1, for example, select item 0.
    SelectionItems[index == 1 ? 1 : 0]->setChecked(true);
    SelectionRgClick();
}

int TIncGridFrm::IncrementIndex() const {
    return IncrementItems[1]->isChecked() ? 1 : 0;
}

void TIncGridFrm::SetIncrementIndex(int index) {
    // Same mapping as SetSelectionIndex, but the increment choice does not change what is visible.
    IncrementItems[index == 1 ? 1 : 0]->setChecked(true);
}

void TIncGridFrm::SelectionRgClick() {
    // Index 0 shows the panel and index 1 hides it, since deleting needs neither direction nor
    // step.
    IncrementPanel->setVisible(SelectionIndex() == 0);
}
