/*
 * Lays out the computed statistics dialog as read-only groups of captions and values, with
 * optional note lines between them and OK and Cancel beside them. The setters fill the labels. The
 * original and optimized injection counts and the seconds per injection are kept, so ShowDurations
 * can recompute both estimated durations whenever any of the three changes. The notes and the
 * roll-along group stay hidden until they are given text or data, and the fixed-size layout lets
 * the dialog follow them.
 */
#include "ui/Viewcomputed.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <initializer_list>

#include "compute/SurveyDuration.h"
#include "model/NumberFormat.h"
#include "platform/Platform.h"

namespace {
// Significant digits shown for the optimization gain.
constexpr int kGainDigits = 2;

// One caption and its sunken value field on the next row of a group box.
QLabel* AddRow(QGridLayout* grid, const QString& caption, const QString& fieldName) {
    // The field goes on the row after those already in the grid, so rows appear in call order.
    const int row = grid->rowCount();
    auto* label = new QLabel(caption);
    auto* field = new QLabel;
    field->setObjectName(fieldName);
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setMinimumWidth(80);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    return field;
}

// The groups take no input, but their figures must stay as readable as enabled text.
void DisableReadably(QGroupBox* group) {
    QPalette palette = group->palette();
    // Copying the active colours into the disabled group keeps the figures at normal contrast once
    // the group is disabled.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    group->setPalette(palette);
    // Disabling the group also disables every label in it.
    group->setEnabled(false);
}

// One row of a group: its caption, the value field's object name, where the field goes.
struct TFieldRow {
    QString caption;
    const char* fieldName;
    QLabel** field;
};

// A group box of caption and value rows.
QGroupBox* Group(const QString& title, const char* name, std::initializer_list<TFieldRow> rows) {
    auto* group = new QGroupBox(title);
    group->setObjectName(name);
    auto* grid = new QGridLayout(group);
    // Each row writes its new field through the pointer it carries, so the dialog's label members
    // are set when Group returns.
    for (const TFieldRow& row : rows) *row.field = AddRow(grid, row.caption, row.fieldName);
    DisableReadably(group);
    return group;
}

// A word-wrapped line below a group, hidden until it has something to say.
QLabel* Note(const char* name) {
    auto* note = new QLabel;
    note->setObjectName(name);
    // Word wrap lets a long report run onto more lines instead of widening the fixed-size dialog.
    note->setWordWrap(true);
    note->setVisible(false);
    return note;
}
}  // namespace

TViewComputedFRm::TViewComputedFRm(QWidget* owner) : QDialog(owner) {
    setObjectName("ViewComputedFRm");
    setWindowTitle(tr("Computed"));
    // A tool window with only a title and a close button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    QGroupBox* original =
        Group(tr("Original sequence statistics"), "GroupBox1",
              {{tr("Quad. number :"), "OriginalQuadMaxLblx", &originalQuadMaxLblx_},
               {tr("Number of injection :"), "OriginalInjectionLblx", &originalInjectionLblx_},
               {tr("Number of channel(s) used :"), "NumberOfChannelLblx", &numberOfChannelLblx_},
               {tr("Estimated duration :"), "OriginalDurationLblx", &originalDurationLblx_}});
    fullReportLbl_ = Note("FullReportLbl");
    emptyReportLbl_ = Note("EmptyReportLbl");
    // Plain text, so the report is never taken as rich text.
    emptyReportLbl_->setTextFormat(Qt::PlainText);
    // Wide enough that the explanation wraps into a few lines, not a narrow column.
    emptyReportLbl_->setMinimumWidth(320);

    QGroupBox* optimized = Group(
        tr("Optimized sequence statistics"), "GroupBox2",
        {{tr("Quad. number :"), "OptimizedQuadMaxLblx", &optimizedQuadMaxLblx_},
         {tr("Number of injection :"), "OptimizedStepCountLblx", &optimizedStepCountLblx_},
         {tr("Number of channels finally used :"), "OptimizedChanUsedLblx",
          &optimizedChanUsedLblx_},
         {tr("Optimization gain :"), "OptimizedQuadByStepRatioLblx",
          &optimizedQuadByStepRatioLblx_},
         {tr("Estimated duration :"), "OptimizedDurationLblx", &optimizedDurationLblx_}});
    listCountsLbl_ = Note("ListCountsLbl");
    restLbl_ = Note("RestLbl");

    rollAlongGb_ = Group(
        tr("Roll-along survey"), "RollAlongStatisticsGb",
        {{tr("Stations :"), "RollStationsLblx", &rollStationsLblx_},
         {tr("Each following station :"), "RollFollowingLblx", &rollFollowingLblx_},
         {tr("Survey quad. number :"), "RollTotalQuadLblx", &rollTotalQuadLblx_},
         {tr("Survey number of injection :"), "RollTotalInjectionLblx", &rollTotalInjectionLblx_},
         {tr("Survey estimated duration :"), "RollTotalDurationLblx", &rollTotalDurationLblx_}});
    // Stays hidden until SetRollAlong fills it.
    rollAlongGb_->setVisible(false);

    auto* okBtn = new QPushButton(tr("OK"));
    okBtn->setObjectName("OkBtn");
    // The default button, so Enter accepts the dialog.
    okBtn->setDefault(true);
    connect(okBtn, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancelBtn = new QPushButton(tr("Cancel"));
    cancelBtn->setObjectName("BitBtn1");
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* groups = new QVBoxLayout;
    groups->addWidget(original);
    groups->addWidget(fullReportLbl_);
    groups->addWidget(emptyReportLbl_);
    groups->addWidget(optimized);
    groups->addWidget(listCountsLbl_);
    groups->addWidget(restLbl_);
    groups->addWidget(rollAlongGb_);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(okBtn);
    buttons->addWidget(cancelBtn);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint, so it grows and shrinks as notes and the roll-along
    // group are shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TViewComputedFRm::SetOriginalStatistics(int32_t quadripoles, int32_t injections,
                                             int32_t channelsUsed) {
    originalQuadMaxLblx_->setText(QString::number(quadripoles));
    originalInjectionLblx_->setText(QString::number(injections));
    numberOfChannelLblx_->setText(QString::number(channelsUsed));
    // Kept for ShowDurations, which runs again whenever the time per injection changes.
    originalInjections_ = injections;
    ShowDurations();
}

void TViewComputedFRm::SetOptimizedStatistics(int32_t quadripoles, int32_t injections,
                                              int32_t channelsUsed, int32_t originalInjections) {
    optimizedQuadMaxLblx_->setText(QString::number(quadripoles));
    optimizedStepCountLblx_->setText(QString::number(injections));
    optimizedChanUsedLblx_->setText(QString::number(channelsUsed));
    optimizedInjections_ = injections;
    // Called before the zero check, so the duration is updated even when no gain can be shown.
    ShowDurations();
    if (injections == 0) {
        // No injection, no ratio: a dash says so rather than a blank that looks unfinished.
        optimizedQuadByStepRatioLblx_->setText(QString(QChar(0x2013)));
        return;
    }
    // The gain uses the passed originalInjections, not the stored member; for example, 1862
    // original injections over 931 optimized ones give a gain of 2.
    const long double gain =
        static_cast<long double>(originalInjections) / static_cast<long double>(injections);
    optimizedQuadByStepRatioLblx_->setText(QString::fromStdString(
        numfmt::FormatGeneral(gain, kGainDigits, platform::DecimalSeparator())));
}

void TViewComputedFRm::SetTimePerInjection(double seconds) {
    // The value is stored as given; only ShowDurations uses it, through SurveySeconds.
    secondsPerInjection_ = seconds;
    ShowDurations();
}

void TViewComputedFRm::ShowDurations() {
    const auto text = [this](int32_t injections) {
        // A count still at -1 (not set yet) leaves its duration blank.
        if (injections < 0) return QString();
        return QString::fromStdString(
            FormatDuration(SurveySeconds(injections, secondsPerInjection_)));
    };
    originalDurationLblx_->setText(text(originalInjections_));
    optimizedDurationLblx_->setText(text(optimizedInjections_));
}

void TViewComputedFRm::SetFullReport(const QString& text) {
    fullReportLbl_->setText(text);
    // Visible only while the text is non-empty, so an empty string hides the line again.
    fullReportLbl_->setVisible(!text.isEmpty());
}

void TViewComputedFRm::SetEmptyReport(const QString& text) {
    emptyReportLbl_->setText(text);
    emptyReportLbl_->setVisible(!text.isEmpty());
}

void TViewComputedFRm::SetListCounts(const TListCounts& counts, const TListOptions& options) {
    QStringList parts;
    // Each clause appears when its option was asked for or its count is non-zero, so counts that
    // were not asked for still show.
    if (options.append || counts.appended != 0 || counts.duplicates != 0)
        parts << tr("Appended: %1, duplicates dropped: %2")
                     .arg(counts.appended)
                     .arg(counts.duplicates);
    if (options.maxK > 0.0 || counts.droppedByK != 0)
        parts << tr("dropped by the |k| limit: %1").arg(counts.droppedByK);
    if (options.reciprocals || counts.reciprocalsAdded != 0 || counts.reciprocalsSkipped != 0)
        parts << tr("reciprocals added: %1, pole quadripoles skipped: %2")
                     .arg(counts.reciprocalsAdded)
                     .arg(counts.reciprocalsSkipped);
    // These two parts depend only on the counts.
    if (counts.leftOut != 0) parts << tr("left out at the list's capacity: %1").arg(counts.leftOut);
    if (counts.scheduled) parts << tr("scheduled, bridges added: %1").arg(counts.bridges);
    QString text = parts.join("; ");
    // Only the first letter of the first part is raised: a line starting with the |k| part reads
    // "Dropped by the |k| limit: 4".
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    listCountsLbl_->setText(text);
    listCountsLbl_->setVisible(!text.isEmpty());
}

QString RestSentence(const TRestFigures& rest) {
    // Read once, so both figures use the same separator.
    const char separator = platform::DecimalSeparator();
    const auto seconds = [separator](double value) {
        // Fifteen significant digits keep the seconds close to full double precision.
        return QString::fromStdString(numfmt::FormatGeneral(value, 15, separator));
    };
    const QString shortest =
        rest.shortestSeconds
            ? TViewComputedFRm::tr("%1 s").arg(seconds(*rest.shortestSeconds))
            : TViewComputedFRm::tr("none");
    return TViewComputedFRm::tr("Electrode rest: asked %1 s, shortest %2, %3 measurements short")
        .arg(seconds(rest.askedSeconds), shortest)
        .arg(rest.shortMeasurements);
}

void TViewComputedFRm::SetRest(const TRestFigures& rest) {
    // The sentence is set even while the line is hidden; it shows only when a rest above 0 seconds
    // was asked for.
    restLbl_->setText(RestSentence(rest));
    restLbl_->setVisible(rest.askedSeconds > 0.0);
}

void TViewComputedFRm::SetRollAlong(const TRollAlongResult& rolled) {
    rollAlongGb_->setTitle(tr("Roll-along survey: spread %1, move %2, line of %3")
                               .arg(rolled.plan.spread)
                               .arg(rolled.plan.step)
                               .arg(rolled.plan.Length()));
    rollStationsLblx_->setText(QString::number(rolled.plan.stations));
    // Station 1 is the first following station; with a single station the field is left empty
    // rather than reading past the list.
    const bool following = rolled.stations.size() > 1;
    rollFollowingLblx_->setText(
        following ? tr("%1 quad., %2 inj.")
                        .arg(rolled.stations[1].statistics.quadripoles)
                        .arg(rolled.stations[1].statistics.injections)
                  : QString());
    rollTotalQuadLblx_->setText(QString::number(rolled.total.quadripoles));
    rollTotalInjectionLblx_->setText(QString::number(rolled.total.injections));
    rollTotalDurationLblx_->setText(
        QString::fromStdString(FormatDuration(rolled.total.durationSeconds)));
    // Shown once roll-along results are set; nothing in this dialog hides it again.
    rollAlongGb_->setVisible(true);
}
