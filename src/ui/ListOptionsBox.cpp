#include "ui/ListOptionsBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <limits>
#include <string>

#include "model/NumberFormat.h"
#include "platform/Platform.h"
#include "ui/PanelParts.h"

TListOptionsBox::TListOptionsBox(QWidget* parent) : QGroupBox(tr("Quadripole list"), parent) {
    setObjectName("ListOptionsGb");
    reciprocalsCb_ = new QCheckBox(tr("Reciprocals"), this);
    reciprocalsCb_->setObjectName("ReciprocalsCb");
    reciprocalsCb_->setToolTip(
        tr("Add the reciprocal (M, N, A, B) of every quadripole; pole "
           "quadripoles have none and are skipped"));
    auto* maxKLbl = new QLabel(tr("Max |k| :"), this);
    maxKLbl->setObjectName("MaxKLbl");
    maxKEdt_ = new QLineEdit(this);
    maxKEdt_->setObjectName("MaxKEdt");
    maxKEdt_->setMaxLength(12);
    maxKEdt_->setPlaceholderText(tr("no limit"));
    maxKEdt_->setToolTip(
        tr("Leave out the quadripoles whose geometric factor |k| (m) exceeds "
           "this value; empty: no limit"));
    maxKLbl->setBuddy(maxKEdt_);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(4);
    // As wide as its caption: a click beside the caption does not tick it.
    grid->addWidget(reciprocalsCb_, 0, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(maxKLbl, 1, 0);
    grid->addWidget(maxKEdt_, 1, 1);
    connect(maxKEdt_, &QLineEdit::editingFinished, this, &TListOptionsBox::Commit);
    maxKEdt_->installEventFilter(this);
    connect(reciprocalsCb_, &QCheckBox::toggled, this, &TListOptionsBox::OptionsChanged);
}

bool TListOptionsBox::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+Z with no limit typed undoes the last change of the survey, as in the other edits.
    if (watched == maxKEdt_ &&
        panelparts::UndoKeysToWindow(event, maxKEdt_->text().trimmed() != keptText_))
        return true;
    return QGroupBox::eventFilter(watched, event);
}

bool TListOptionsBox::Commit() {
    const QString text = maxKEdt_->text().trimmed();
    if (text == keptText_) return true;
    double value = 0.0;
    if (!text.isEmpty() &&
        !numfmt::ParseReal(text.toStdString(), platform::DecimalSeparator(), value))
        value = std::numeric_limits<double>::quiet_NaN();
    TListOptions typed = Options();
    typed.maxK = value;
    if (const std::string problem = typed.Check(); !problem.empty()) {
        // Back to the last limit kept before saying why: the message takes the focus, and the
        // edit's leaving must find nothing new to commit.
        maxKEdt_->setText(keptText_);
        platform::ShowMessage(problem);
        return false;
    }
    const double kept = maxK_;
    // 0 is no limit, shown as the empty edit.
    maxK_ = value;
    keptText_ = value > 0.0 ? text : QString();
    maxKEdt_->setText(keptText_);
    if (maxK_ != kept) emit OptionsChanged();
    return true;
}

void TListOptionsBox::Show(const TListOptions& options) {
    const QSignalBlocker quiet(reciprocalsCb_);
    reciprocalsCb_->setChecked(options.reciprocals);
    maxK_ = options.maxK > 0.0 ? options.maxK : 0.0;
    keptText_ = maxK_ > 0.0 ? QString::fromStdString(numfmt::FormatGeneral(
                                  maxK_, 15, platform::DecimalSeparator()))
                            : QString();
    maxKEdt_->setText(keptText_);
}

TListOptions TListOptionsBox::Options() const {
    TListOptions options;
    options.reciprocals = reciprocalsCb_->isChecked();
    options.maxK = maxK_;
    return options;
}
