/*
 * Builds the two dialogs of the optimized design. The budget dialog keeps a copy of the settings
 * it is given and shows their design budget and candidate filters in radio buttons and spin boxes.
 * Refresh keeps the hint line in step whenever the choice or a spin value changes. Settings()
 * writes the fields back into a fresh copy of those settings, so the stored copy never changes.
 * The statistics dialog is built once from a finished design: a form of counts and figures, a rest
 * sentence when a rest was asked, and a splitter holding the resolution picture beside the
 * pseudosection of the designed sequence.
 */
#include "ui/Designdlg.h"

#include <QCheckBox>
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
#include "model/NumberFormat.h"
#include "platform/Platform.h"
#include "plot/PlotPanel.h"
#include "plot/ResolutionPicture.h"
#include "ui/ScreenFit.h"
#include "ui/Viewcomputed.h"

TDesignBudgetFrm::TDesignBudgetFrm(QWidget* owner, const TSurveySettings& settings)
    : QDialog(owner), settings_(settings) {
    const TDesignSetting& design = settings.design;
    const bool minutes = design.budget == TDesignSetting::kMinutes;
    setObjectName("DesignBudgetDlg");
    setWindowTitle(tr("Optimized design"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(tr("Budget"), this);
    auto* form = new QFormLayout(box);
    injectionsRb_ = new QRadioButton(tr("Injections"), box);
    injectionsRb_->setObjectName("InjectionsRb");
    injectionsRb_->setChecked(!minutes);
    injectionsSpin_ = new QSpinBox(box);
    injectionsSpin_->setObjectName("InjectionsSpin");
    injectionsSpin_->setRange(1, kMaxQuadripoles);
    // The spin shows the stored value only for an injections budget. A minutes budget, or any
    // other kind, starts it at the default value of a fresh TDesignSetting, so switching to
    // injections begins from that default.
    injectionsSpin_->setValue(design.budget == TDesignSetting::kInjections
                                  ? static_cast<int>(design.value)
                                  : static_cast<int>(TDesignSetting{}.value));
    minutesRb_ = new QRadioButton(tr("Minutes in the field"), box);
    minutesRb_->setObjectName("MinutesRb");
    minutesSpin_ = new QDoubleSpinBox(box);
    minutesSpin_->setObjectName("MinutesSpin");
    minutesSpin_->setRange(0.1, 100000.0);
    minutesSpin_->setDecimals(1);
    // The same fallback on the minutes side: a budget that is not in minutes starts the field at
    // 10 minutes.
    minutesSpin_->setValue(minutes ? design.value : 10.0);
    minutesRb_->setChecked(minutes);
    form->addRow(injectionsRb_, injectionsSpin_);
    form->addRow(minutesRb_, minutesSpin_);
    layout->addWidget(box);
    auto* filters = new QFormLayout();
    maxKSpin_ = new QDoubleSpinBox(this);
    maxKSpin_->setObjectName("MaxKSpin");
    maxKSpin_->setRange(0.0, 1e9);
    maxKSpin_->setDecimals(1);
    // At the range minimum of 0.0 the spin reads "no limit", so a maxK of 0 shows that way and
    // Settings() stores 0 back.
    maxKSpin_->setSpecialValueText(tr("no limit"));
    maxKSpin_->setValue(design.maxK);
    filters->addRow(tr("Leave out |k| above"), maxKSpin_);
    nonStraddlingCb_ = new QCheckBox(tr("Leave out dipoles that interleave along a line"), this);
    nonStraddlingCb_->setObjectName("NonStraddlingCb");
    nonStraddlingCb_->setChecked(design.nonStraddling);
    filters->addRow(nonStraddlingCb_);
    layout->addLayout(filters);
    auto* channelsLbl = new QLabel(tr("Channels: %1").arg(settings.channels), this);
    channelsLbl->setObjectName("ChannelsLbl");
    layout->addWidget(channelsLbl);
    // With a rest, the design reads potential only on rested electrodes.
    if (settings.rest > 0.0) {
        // The rest is written with the platform's decimal separator, so the label matches how the
        // panel shows seconds.
        const std::string seconds =
            numfmt::FormatGeneral(settings.rest, 15, platform::DecimalSeparator());
        auto* restLbl = new QLabel(
            tr("Electrode rest: %1 s, potential read on rested electrodes only")
                .arg(QString::fromStdString(seconds)),
            this);
        restLbl->setObjectName("DesignRestLbl");
        layout->addWidget(restLbl);
    }
    hintLbl_ = new QLabel(this);
    hintLbl_->setObjectName("HintLbl");
    layout->addWidget(hintLbl_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OkBtn");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Only the injections button's toggle is connected. The two buttons share a group box and are
    // exclusive, so checking the minutes button also toggles this one. The filters do not enter
    // the hint and so are not connected.
    connect(injectionsRb_, &QRadioButton::toggled, this, [this] { Refresh(); });
    connect(injectionsSpin_, &QSpinBox::valueChanged, this, [this] { Refresh(); });
    connect(minutesSpin_, &QDoubleSpinBox::valueChanged, this, [this] { Refresh(); });
    // The first call sets which spin is enabled and fills the hint for the opening values.
    Refresh();
}

void TDesignBudgetFrm::Refresh() {
    const bool injections = injectionsRb_->isChecked();
    injectionsSpin_->setEnabled(injections);
    minutesSpin_->setEnabled(!injections);
    const double secondsPerInjection = settings_.timePerInjection;
    // In minutes mode the count is the whole injections that fit. For example, 10 minutes at 4 s
    // per injection gives 600 / 4 = 150 injections. The 1e-9 keeps a quotient that should be whole
    // but comes out a hair low from losing one injection.
    const double count =
        injections ? injectionsSpin_->value()
                   : std::floor(minutesSpin_->value() * 60.0 / secondsPerInjection + 1e-9);
    // The duration is count times the seconds per injection: 150 × 4 = 600 s, formatted by
    // FormatDuration.
    hintLbl_->setText(tr("%1 injections of %2 s: %3")
                          .arg(count)
                          .arg(secondsPerInjection)
                          .arg(QString::fromStdString(
                              FormatDuration(count * secondsPerInjection))));
}

TSurveySettings TDesignBudgetFrm::Settings() const {
    // Starts from the stored copy, so the channel count, rest and every other field pass through
    // unchanged.
    TSurveySettings settings = settings_;
    const bool injections = injectionsRb_->isChecked();
    settings.design.budget = injections ? TDesignSetting::kInjections : TDesignSetting::kMinutes;
    // Both budget kinds share one value field; only the checked kind's spin is stored, and an
    // injection count becomes a double.
    settings.design.value = injections ? injectionsSpin_->value() : minutesSpin_->value();
    settings.design.maxK = maxKSpin_->value();
    settings.design.nonStraddling = nonStraddlingCb_->isChecked();
    return settings;
}

TDesignStatisticsFrm::TDesignStatisticsFrm(QWidget* owner, const TSurveyDesignResult& result,
                                           const TResolutionImage& image,
                                           const TSequence& sequence, bool borehole)
    : QDialog(owner) {
    setObjectName("DesignStatisticsDlg");
    setWindowTitle(tr("Optimized design statistics"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    // Each row adds a caption with a value label, named so the label can be found by name.
    const auto row = [&](const QString& caption, const QString& value, const char* name) {
        auto* label = new QLabel(value, this);
        label->setObjectName(name);
        form->addRow(caption, label);
    };
    row(tr("Electrodes"), QString::number(result.electrodes), "ElectrodesLblx");
    // Shows the candidates kept out of the comprehensive count, as "n of m".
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
    // The rest sentence appears only when the design was asked to rest electrodes.
    if (result.rest.askedSeconds > 0.0) {
        auto* rest = new QLabel(RestSentence(result.rest), this);
        rest->setObjectName("RestLblx");
        layout->addWidget(rest);
    }
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* resolution = new TResolutionView(splitter);
    resolution->setObjectName("ResolutionView");
    resolution->SetImage(image);
    auto* plot = new TPlotPanel(splitter);
    plot->setObjectName("PseudosectionPanel");
    plot->SetSequence(sequence, borehole);
    splitter->addWidget(resolution);
    splitter->addWidget(plot);
    // A stretch of 1 gives the splitter all the height the form and buttons leave free.
    layout->addWidget(splitter, 1);
    auto* buttons = new QDialogButtonBox(this);
    // Save as carries the accept role, so it ends the dialog as accepted; Close carries the reject
    // role.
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
