#include "ui/Designdlg.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>

#include "compute/SurveyDuration.h"
#include "plot/PlotPanel.h"
#include "plot/ResolutionPicture.h"
#include "ui/ScreenFit.h"

TDesignBudgetFrm::TDesignBudgetFrm(QWidget* owner, int32_t channels, double secondsPerInjection)
    : QDialog(owner), secondsPerInjection_(secondsPerInjection) {
    setObjectName("DesignBudgetDlg");
    setWindowTitle(tr("Optimized design"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(tr("Budget"), this);
    auto* form = new QFormLayout(box);
    injectionsRb_ = new QRadioButton(tr("Injections"), box);
    injectionsRb_->setObjectName("InjectionsRb");
    injectionsRb_->setChecked(true);
    injectionsSpin_ = new QSpinBox(box);
    injectionsSpin_->setObjectName("InjectionsSpin");
    injectionsSpin_->setRange(1, 16000);
    injectionsSpin_->setValue(60);
    minutesRb_ = new QRadioButton(tr("Minutes in the field"), box);
    minutesRb_->setObjectName("MinutesRb");
    minutesSpin_ = new QDoubleSpinBox(box);
    minutesSpin_->setObjectName("MinutesSpin");
    minutesSpin_->setRange(0.1, 100000.0);
    minutesSpin_->setDecimals(1);
    minutesSpin_->setValue(10.0);
    form->addRow(injectionsRb_, injectionsSpin_);
    form->addRow(minutesRb_, minutesSpin_);
    layout->addWidget(box);
    auto* channelsLbl = new QLabel(tr("Channels: %1").arg(channels), this);
    channelsLbl->setObjectName("ChannelsLbl");
    layout->addWidget(channelsLbl);
    hintLbl_ = new QLabel(this);
    hintLbl_->setObjectName("HintLbl");
    layout->addWidget(hintLbl_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OkBtn");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(injectionsRb_, &QRadioButton::toggled, this, [this] { Refresh(); });
    connect(injectionsSpin_, &QSpinBox::valueChanged, this, [this] { Refresh(); });
    connect(minutesSpin_, &QDoubleSpinBox::valueChanged, this, [this] { Refresh(); });
    Refresh();
}

void TDesignBudgetFrm::Refresh() {
    const bool injections = injectionsRb_->isChecked();
    injectionsSpin_->setEnabled(injections);
    minutesSpin_->setEnabled(!injections);
    const double count =
        injections ? injectionsSpin_->value()
                   : std::floor(minutesSpin_->value() * 60.0 / secondsPerInjection_ + 1e-9);
    hintLbl_->setText(tr("%1 injections of %2 s: %3")
                          .arg(count)
                          .arg(secondsPerInjection_)
                          .arg(QString::fromStdString(
                              FormatDuration(count * secondsPerInjection_))));
}

TDesignBudget TDesignBudgetFrm::Budget() const {
    if (injectionsRb_->isChecked())
        return {TDesignBudget::kInjections, static_cast<double>(injectionsSpin_->value())};
    return {TDesignBudget::kMinutes, minutesSpin_->value()};
}

TDesignStatisticsFrm::TDesignStatisticsFrm(QWidget* owner, const TSurveyDesignResult& result,
                                           const TResolutionImage& image,
                                           const TSequence& sequence, bool borehole)
    : QDialog(owner) {
    setObjectName("DesignStatisticsDlg");
    setWindowTitle(tr("Optimized design statistics"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    const auto row = [&](const QString& caption, const QString& value, const char* name) {
        auto* label = new QLabel(value, this);
        label->setObjectName(name);
        form->addRow(caption, label);
    };
    row(tr("Electrodes"), QString::number(result.electrodes), "ElectrodesLblx");
    row(tr("Candidates"),
        tr("%1 of %2").arg(result.candidates).arg(result.comprehensive), "CandidatesLblx");
    row(tr("Quadripoles"), QString::number(result.statistics.quadripoles), "QuadripolesLblx");
    row(tr("Injections"), QString::number(result.statistics.injections), "InjectionsLblx");
    row(tr("Channels used"), QString::number(result.statistics.channelsUsed), "ChannelsUsedLblx");
    row(tr("Estimated duration"),
        QString::fromStdString(FormatDuration(result.statistics.durationSeconds)),
        "DurationLblx");
    row(tr("Mean relative resolution"), QString::number(result.figure, 'f', 3), "ResolutionLblx");
    layout->addLayout(form);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* resolution = new TResolutionView(splitter);
    resolution->setObjectName("ResolutionView");
    resolution->SetImage(image);
    auto* plot = new TPlotPanel(splitter);
    plot->setObjectName("PseudosectionPanel");
    plot->SetSequence(sequence, borehole);
    splitter->addWidget(resolution);
    splitter->addWidget(plot);
    layout->addWidget(splitter, 1);
    auto* buttons = new QDialogButtonBox(this);
    auto* save = buttons->addButton(tr("Save as..."), QDialogButtonBox::AcceptRole);
    save->setObjectName("SaveBtn");
    auto* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName("CloseBtn");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Within a small or scaled screen; the two pictures share what room there is.
    resize(screenfit::Bounded(owner, QSize(1000, 600)));
}
