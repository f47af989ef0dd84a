/*
 * Builds the checkable roll-along group box with spin boxes for spread, step and station count,
 * and keeps its title showing the planned line length. Each spin change and each toggle calls
 * ShowLength, which rebuilds the request, turns it into a TRollAlongPlan and reads its length.
 * SuggestSpread and Show set the values from outside. ShowContents hides the box's direct child
 * widgets while it is unchecked.
 */
#include "ui/RollAlongBox.h"

#include <QGridLayout>
#include <QSpinBox>

#include <algorithm>

#include "model/Tcable.h"

namespace {

// The range is set before the value, so the value is clamped to this range rather than to the spin
// box's default one.
QSpinBox* Spin(const char* name, int low, int high, int value, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}

}  // namespace

TRollAlongBox::TRollAlongBox(QWidget* parent) : QGroupBox(tr("Roll-along"), parent) {
    setObjectName("RollAlongGb");
    setCheckable(true);
    setChecked(false);
    setToolTip(
        tr("Measure a line longer than the cables: the first station measures the spread's "
           "sequence whole, each later station only what uses the positions the move brings in"));
    spreadSpn_ = Spin("RollSpreadSpn", 2, kLastScannedSlot, 48, this);
    spreadSpn_->setToolTip(tr("S: electrodes of the spread (the cables), the layout's 1 to S"));
    stepSpn_ = Spin("RollStepSpn", 1, kLastScannedSlot, 12, this);
    stepSpn_->setToolTip(tr("R: electrode positions the spread moves between stations"));
    stationsSpn_ = Spin("RollStationsSpn", 1, 9999, 5, this);
    stationsSpn_->setToolTip(tr("K: stations along the line"));
    // One row of three fields, the line's length in the title, so that the panel keeps its
    // height; unchecked, only the title shows.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(3);
    const std::pair<const char*, QSpinBox*> fields[] = {{QT_TR_NOOP("S "), spreadSpn_},
                                                        {QT_TR_NOOP("R "), stepSpn_},
                                                        {QT_TR_NOOP("K "), stationsSpn_}};
    int column = 0;
    for (const auto& [prefix, spin] : fields) {
        spin->setPrefix(tr(prefix));
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        grid->addWidget(spin, 0, column++);
        // Any field change retitles the box, even while it is unchecked, where the plain title is
        // set again.
        connect(spin, &QSpinBox::valueChanged, this, &TRollAlongBox::ShowLength);
    }
    connect(this, &QGroupBox::toggled, this, &TRollAlongBox::ShowContents);
    // ShowLength takes no argument, so Qt drops the toggled flag. ShowContents receives it, which
    // hides or shows the fields.
    connect(this, &QGroupBox::toggled, this, &TRollAlongBox::ShowLength);
    // The box starts unchecked, so the fields start hidden.
    ShowContents(false);
    ShowLength();
}

TRollAlongRequest TRollAlongBox::Request() const {
    return {spreadSpn_->value(), stepSpn_->value(), stationsSpn_->value(), 0};
}

void TRollAlongBox::SuggestSpread(int32_t electrodes) {
    // A checked box keeps the values the user set. Fewer than 2 electrodes is below the spread's
    // minimum.
    if (isChecked() || electrodes < 2) return;
    spreadSpn_->setValue(std::min(electrodes, kLastScannedSlot));
    // The step becomes a quarter of the spread, at least 1. For example, 30 electrodes give spread
    // 30 and step 7, and 3 electrodes give step 1.
    stepSpn_->setValue(std::max(1, spreadSpn_->value() / 4));
}

void TRollAlongBox::Show(const TRollAlongSetting& setting) {
    if (setting.active) {
        spreadSpn_->setValue(setting.spread);
        stepSpn_->setValue(setting.step);
        // A station count of 0 or less keeps the current count.
        if (setting.stations > 0) stationsSpn_->setValue(setting.stations);
    }
    // setChecked comes after the values. It emits toggled only when the state changes, and that
    // shows or hides the fields and retitles the box.
    setChecked(setting.active);
}

void TRollAlongBox::ShowContents(bool shown) {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setVisible(shown);
}

void TRollAlongBox::ShowLength() {
    const TRollAlongRequest r = Request();
    const TRollAlongPlan plan{r.spread, r.step, r.stations};
    setTitle(isChecked() ? tr("Roll-along: %1 positions").arg(plan.Length()) : tr("Roll-along"));
}
