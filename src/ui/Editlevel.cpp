/*
 * Lets the user choose the depth levels of one spacing, working directly on the settings object
 * the caller passes. It lists kNbLevels checkable levels in five columns, labelled as fractions of
 * the spacing's multiple, and checks the ones the spacing already has. OK rewrites the spacing's
 * levels from the checks and accepts. Cancelling or closing puts back the levels saved on opening.
 * The dialog centres itself on its screen when the program shows it.
 */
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

// The spacing's multiple; anything below 1 (a spacing not used) lists as 1.
int MultipleOf(int32_t multiple) {
    // For example, a multiple of 0 gives 1, so LevelText never divides by zero.
    return std::max(multiple, 1);
}
}  // namespace

// An index out of range is clamped, so it edits the nearest spacing instead of reading past the
// array.
TEditLevelFrm::TEditLevelFrm(QWidget* owner, int spacingIndex, TSurveySettings* settings)
    : QDialog(owner),
      settings_(settings),
      spacingIndex_(std::clamp(spacingIndex, 0, kNbSpacings - 1)),
      multiple_(MultipleOf(settings->spacings[static_cast<size_t>(spacingIndex_)].multiple)) {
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
    // With a frame of 2, (244 − 2) / 16 gives 15 rows, a list 242 pixels high, and columns (457 −
    // 2) / 5 = 91 pixels wide.
    const int rows = (kListHeight - frame) / kItemHeight;
    checkListBox1_->setGeometry(19, 32, kListWidth, rows * kItemHeight + frame);
    checkListBox1_->setGridSize(QSize((kListWidth - frame) / kColumns, kItemHeight));

    // This copy is what reject restores, since OK and the checks write straight into the caller's
    // settings.
    openingLevels_ = settings_->spacings[static_cast<size_t>(spacingIndex_)].levels;
    for (int i = 0; i < kNbLevels; ++i) {
        // The multiple gradient's level counts potential dipoles, whatever the spacing's
        // multiple: its levels read as whole numbers.
        const int shown = settings_->surfaceArrayType == kMultipleGradient ? 1 : multiple_;
        auto* item = new QListWidgetItem(LevelText(i + 1, shown), checkListBox1_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A level is checked when its number appears in the spacing's list; repeated entries make
        // no difference.
        const bool chosen =
            std::find(openingLevels_.begin(), openingLevels_.end(), i + 1) != openingLevels_.end();
        item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
        item->setSizeHint(QSize((kListWidth - frame) / kColumns, kItemHeight));
    }
    // The keyboard starts on the first level.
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
    std::vector<int32_t>& levels = settings_->spacings[static_cast<size_t>(spacingIndex_)].levels;
    // The levels are replaced before the check below. On a refusal they stay replaced while the
    // dialog remains open, and only a cancel restores them.
    levels.clear();
    for (int i = 0; i < kNbLevels; ++i)
        if (checkListBox1_->item(i)->checkState() == Qt::Checked) levels.push_back(i + 1);
    // Refused only when this spacing's multiple is 1 and the first spacing ends up with no level;
    // the dialog stays open after the message.
    if (multiple_ == 1 && settings_->spacings[0].levels.empty()) {
        platform::ShowMessage(tr("Select at least one level").toStdString());
        return;
    }
    accept();
}

void TEditLevelFrm::reject() {
    // Covers Cancel, Escape and the title-bar close button alike.
    settings_->spacings[static_cast<size_t>(spacingIndex_)].levels = openingLevels_;
    QDialog::reject();
}

void TEditLevelFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show started by the program recentres the dialog. A spontaneous show from the window
    // system keeps wherever the user left it.
    if (event->spontaneous()) return;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        // Centres the whole frame, title bar included, on the screen's available area, which
        // excludes panels such as a taskbar.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
