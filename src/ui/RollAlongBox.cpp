#include "ui/RollAlongBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>

#include "model/Tcable.h"

namespace {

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
    spreadSpn_->setToolTip(tr("Electrodes of the spread (the cables): the layout's 1 to S"));
    stepSpn_ = Spin("RollStepSpn", 1, kLastScannedSlot, 12, this);
    stepSpn_->setToolTip(tr("Electrode positions the spread moves between stations"));
    stationsSpn_ = Spin("RollStationsSpn", 1, 9999, 5, this);
    lengthLbl_ = new QLabel(this);
    lengthLbl_->setObjectName("RollLengthLbl");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(4);
    const std::pair<const char*, QSpinBox*> rows[] = {{QT_TR_NOOP("Spread :"), spreadSpn_},
                                                      {QT_TR_NOOP("Move :"), stepSpn_},
                                                      {QT_TR_NOOP("Stations :"), stationsSpn_}};
    int row = 0;
    for (const auto& [caption, spin] : rows) {
        auto* label = new QLabel(tr(caption), this);
        label->setBuddy(spin);
        grid->addWidget(label, row, 0);
        grid->addWidget(spin, row, 1);
        connect(spin, &QSpinBox::valueChanged, this, &TRollAlongBox::ShowLength);
        ++row;
    }
    grid->addWidget(lengthLbl_, row, 0, 1, 2);
    ShowLength();
}

TRollAlongRequest TRollAlongBox::Request() const {
    return {spreadSpn_->value(), stepSpn_->value(), stationsSpn_->value(), 0};
}

void TRollAlongBox::SuggestSpread(int32_t electrodes) {
    if (isChecked() || electrodes < 2) return;
    spreadSpn_->setValue(std::min(electrodes, kLastScannedSlot));
    stepSpn_->setValue(std::max(1, spreadSpn_->value() / 4));
}

void TRollAlongBox::ShowLength() {
    const TRollAlongRequest r = Request();
    const TRollAlongPlan plan{r.spread, r.step, r.stations};
    lengthLbl_->setText(tr("Line: %1 positions").arg(plan.Length()));
}
