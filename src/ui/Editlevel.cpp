#include "ui/Editlevel.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <cmath>

#include "model/Sequence.h"
#include "platform/Platform.h"
#include "ui/Guarded.h"

namespace {
constexpr int kColumns = 5;
constexpr int kItemHeight = 16;
constexpr int kListWidth = 457;
constexpr int kListHeight = 244;

// "n/m", or n / m alone when m divides n; the fraction is not reduced.
QString LevelText(int n, int m) {
    if (n % m == 0) return QString::number(n / m);
    return QString::number(n) + "/" + QString::number(m);
}

// The spacing's multiple with its fraction dropped; anything below 1 (or not a number) is 1.
int MultipleOf(float value) {
    if (!(value >= 1.0f)) return 1;
    if (value >= 1.0e6f) return 1000000;
    return static_cast<int>(value);
}
}  // namespace

TEditLevelFrm::TEditLevelFrm(QWidget* owner, int spacingIndex, TSequence* sequence)
    : QDialog(owner),
      sequence_(sequence),
      spacingIndex_(std::clamp(spacingIndex, 0, kNbSpacings - 1)),
      multiple_(MultipleOf(sequence->Spacings[spacingIndex_].Value)) {
    setObjectName("EditLevelFrm");
    setWindowTitle(tr("Edit level"));
    // A tool window whose only title-bar button is the close button, which cancels.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(495, 331);
    if (owner != nullptr) setFont(owner->font());

    auto* label1 = new QLabel(tr("Depth level selection :"), this);
    label1->setObjectName("Label1");
    label1->setGeometry(19, 12, 300, 16);

    // Five columns filled top to bottom; the height is rounded down to whole items.
    checkListBox1_ = new QListWidget(this);
    checkListBox1_->setObjectName("CheckListBox1");
    checkListBox1_->setFlow(QListView::TopToBottom);
    checkListBox1_->setWrapping(true);
    checkListBox1_->setResizeMode(QListView::Adjust);
    checkListBox1_->setUniformItemSizes(true);
    checkListBox1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    checkListBox1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int frame = 2 * checkListBox1_->frameWidth();
    const int rows = (kListHeight - frame) / kItemHeight;
    checkListBox1_->setGeometry(19, 32, kListWidth, rows * kItemHeight + frame);
    checkListBox1_->setGridSize(QSize((kListWidth - frame) / kColumns, kItemHeight));

    const Spacing& spacing = sequence_->Spacings[spacingIndex_];
    std::copy(std::begin(spacing.Levels), std::end(spacing.Levels), openingLevels_.begin());
    for (int i = 0; i < kNbLevels; ++i) {
        // The multiple gradient's level counts potential dipoles, whatever the spacing's
        // multiple: its levels read as whole numbers.
        const int shown = sequence_->SurfaceArrayType == kMultipleGradient ? 1 : multiple_;
        auto* item = new QListWidgetItem(LevelText(i + 1, shown), checkListBox1_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(spacing.Levels[i] == 1 ? Qt::Checked : Qt::Unchecked);
        item->setSizeHint(QSize((kListWidth - frame) / kColumns, kItemHeight));
    }
    checkListBox1_->setCurrentRow(0);

    bitBtn1_ = new QPushButton(tr("OK"), this);
    bitBtn1_->setObjectName("BitBtn1");
    bitBtn1_->setDefault(true);
    bitBtn1_->setAutoDefault(true);
    bitBtn1_->setGeometry(210, 290, 75, 25);
    connect(bitBtn1_, &QPushButton::clicked, this, ui::Guarded([this] { BitBtn1Click(); }));

    checkListBox1_->setFocus();
}

void TEditLevelFrm::BitBtn1Click() {
    Spacing& spacing = sequence_->Spacings[spacingIndex_];
    for (int i = 0; i < kNbLevels; ++i)
        spacing.Levels[i] = checkListBox1_->item(i)->checkState() == Qt::Checked ? 1 : 0;
    if (multiple_ == 1 && sequence_->Spacings[0].CountLevels() == 0) {
        platform::ShowMessage(tr("Select at least one level").toStdString());
        return;
    }
    accept();
}

void TEditLevelFrm::reject() {
    Spacing& spacing = sequence_->Spacings[spacingIndex_];
    std::copy(openingLevels_.begin(), openingLevels_.end(), std::begin(spacing.Levels));
    QDialog::reject();
}

void TEditLevelFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
