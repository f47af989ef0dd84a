#include "ui/ArrayPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <string>

#include "model/NumberFormat.h"
#include "platform/Platform.h"
#include "ui/Editlevel.h"
#include "ui/Guarded.h"
#include "ui/ListOptionsBox.h"
#include "ui/PanelParts.h"
#include "ui/RollAlongBox.h"
#include "ui/ScreenFit.h"
#include "ui/UpDown.h"

using panelparts::Label;

namespace {

// %1 is the channel count set in the panel.
constexpr const char* kPolePoleMessage = QT_TRANSLATE_NOOP(
    "TArrayPanel",
    "In case of a Pole-Pole type array, you\u2019ll have to link the plugs <2> - <5> - <8> and "
    "<11> together to be able to measure simultaneously with the %1 channels.");

// The captions of the array type lists, translated where the lists are filled.
const char* const kSurfaceArrayTypes[] = {
    QT_TRANSLATE_NOOP("TArrayPanel", "complete pole-pole"),
    QT_TRANSLATE_NOOP("TArrayPanel", "cross-diagonal pole-pole"),
    QT_TRANSLATE_NOOP("TArrayPanel", "dipole-dipole"),
    QT_TRANSLATE_NOOP("TArrayPanel", "dipole-dipole equatorial"),
    QT_TRANSLATE_NOOP("TArrayPanel", "pole-dipole forward"),
    QT_TRANSLATE_NOOP("TArrayPanel", "pole-dipole reverse"),
    QT_TRANSLATE_NOOP("TArrayPanel", "Wenner"),
    QT_TRANSLATE_NOOP("TArrayPanel", "Wenner-Schlumberger"),
    QT_TRANSLATE_NOOP("TArrayPanel", "Schlumberger reciprocal"),
    QT_TRANSLATE_NOOP("TArrayPanel", "multiple gradient"),
    QT_TRANSLATE_NOOP("TArrayPanel", "Wenner beta"),
    QT_TRANSLATE_NOOP("TArrayPanel", "Wenner gamma")};
const char* const kBoreholeArrayTypes[] = {
    QT_TRANSLATE_NOOP("TArrayPanel", "dipole-dipole equatorial"),
    QT_TRANSLATE_NOOP("TArrayPanel", "dipole-dipole diagonal")};

}  // namespace

TArrayPanel::TArrayPanel(const TSurveySession& session,
                         std::function<TSessionStatus(const TSurveySettings&)> apply,
                         QWidget* parent)
    : QFrame(parent), session_(session), apply_(std::move(apply)) {
    setObjectName("QuadripolePanel1");
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    // The controls scroll inside the panel when the window is lower than they need.
    auto* content = new QWidget;
    content->setObjectName("QuadripoleContent");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QScrollArea* scroll = screenfit::Scrolling(content, this, true);
    outer->addWidget(scroll);
    auto* panel = new QVBoxLayout(content);
    panel->setContentsMargins(6, 6, 6, 6);
    // Tight enough for the ticked roll-along box to fit within the window's height.
    panel->setSpacing(4);

    QLabel* arrayTypeLbl = Label("ArrayTypeLbl", tr("Type of array :"), this);
    ArrayTypeList = new QComboBox(this);
    ArrayTypeList->setObjectName("ArrayTypeList");
    for (const char* text : kSurfaceArrayTypes) ArrayTypeList->addItem(tr(text));
    ArrayTypeList->setCurrentIndex(-1);
    BoreholeArrayTypeList = new QComboBox(this);
    BoreholeArrayTypeList->setObjectName("BoreholeArrayTypeList");
    for (const char* text : kBoreholeArrayTypes) BoreholeArrayTypeList->addItem(tr(text));
    BoreholeArrayTypeList->setCurrentIndex(-1);
    BoreholeArrayTypeList->setVisible(false);
    connect(ArrayTypeList, &QComboBox::activated, this, ui::Guarded([this] { ArrayTypeChange(); }));
    connect(BoreholeArrayTypeList, &QComboBox::activated, this,
            ui::Guarded([this] { BoreholeArrayTypeChange(); }));
    panel->addWidget(arrayTypeLbl);
    panel->addWidget(ArrayTypeList);
    panel->addWidget(BoreholeArrayTypeList);

    const char* boxNames[kNbSpacings] = {"FirstSpacingGb", "SecondSpacingGb", "ThirdSpacingGb"};
    const char* boxTitles[kNbSpacings] = {QT_TR_NOOP("First spacing"), QT_TR_NOOP("Second spacing"),
                                          QT_TR_NOOP("Third spacing")};
    const char* labelNames[kNbSpacings] = {"Label2", "Label9", "Label11"};
    const char* labelTexts[kNbSpacings] = {QT_TR_NOOP("Level  :"), QT_TR_NOOP("Level :"),
                                           QT_TR_NOOP("Level :")};
    QGroupBox* boxes[kNbSpacings] = {};
    for (int k = 0; k < kNbSpacings; ++k) {
        boxes[k] = new QGroupBox(tr(boxTitles[k]), this);
        boxes[k]->setObjectName(boxNames[k]);
        auto* grid = new QGridLayout(boxes[k]);
        grid->setContentsMargins(6, 4, 6, 4);
        grid->setVerticalSpacing(4);
        int row = 0;
        if (k > 0) {
            auto* list = new QComboBox(boxes[k]);
            list->setObjectName(k == 1 ? "Spacing2CB" : "Spacing3CB");
            list->addItem(tr("Not used"));
            grid->addWidget(list, row++, 0, 1, 3);
            SpacingCB[k] = list;
            connect(list, &QComboBox::activated, this, ui::Guarded([this, k] { SpacingChange(k); }));
        }
        grid->addWidget(Label(labelNames[k], tr(labelTexts[k]), boxes[k]), row, 0);
        DepthLevelTxt[k] =
            panelparts::ValueDisplay(QString("DepthLevel%1Txt").arg(k + 1), "0", boxes[k]);
        DepthLevelTxt[k]->setFixedWidth(50);
        grid->addWidget(DepthLevelTxt[k], row, 1);
        DepthLevelBtn[k] = new QToolButton(boxes[k]);
        DepthLevelBtn[k]->setObjectName(QString("DepthLevel%1Btn").arg(k + 1));
        DepthLevelBtn[k]->setAutoRaise(true);
        DepthLevelBtn[k]->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        DepthLevelBtn[k]->setProperty("tag", k);
        DepthLevelBtn[k]->setEnabled(k == 0);
        grid->addWidget(DepthLevelBtn[k], row, 2, Qt::AlignRight);
        connect(DepthLevelBtn[k], &QToolButton::clicked, this, ui::Guarded([this, k] { EditLevels(k); }));
        panel->addWidget(boxes[k]);
    }
    SecondSpacingGb = boxes[1];
    ThirdSpacingGb = boxes[2];

    auto* multiChannelGb = new QGroupBox(tr("Multi-channel optimization"), this);
    multiChannelGb->setObjectName("GroupBox1");
    auto* multiChannel = new QVBoxLayout(multiChannelGb);
    multiChannel->setContentsMargins(6, 4, 6, 4);
    auto* channels = new QHBoxLayout;
    multiChannel->addLayout(channels);
    channels->addWidget(Label("NbChannelLbl", tr("Nb channel  :"), multiChannelGb));
    ChannelEdn = panelparts::Edit("ChannelEdn", "10", multiChannelGb);
    ChannelEdn->setMaxLength(2);
    ChannelEdn->setFixedWidth(36);
    ChannelEdn->installEventFilter(this);
    auto* channelUpDown = new TUpDown(ChannelEdn, 1, kMaxChannels, 10, false, multiChannelGb);
    channelUpDown->setObjectName("ChannelEdnUpDown");
    channelUpDown->setFixedHeight(24);
    channelUpDown->onChanging = ui::Guarded([this] { ChannelEdn->setFocus(); });
    channels->addWidget(ChannelEdn);
    channels->addWidget(channelUpDown);
    channels->addStretch(1);
    // The time one injection takes in the field, for the estimated durations of the statistics.
    // The caption on a line of its own: the panel is too narrow for it beside the edit.
    multiChannel->addWidget(
        Label("InjectionTimeLbl", tr("Time per injection (s) :"), multiChannelGb));
    auto* timing = new QHBoxLayout;
    multiChannel->addLayout(timing);
    InjectionTimeEdt = panelparts::Edit("InjectionTimeEdt", "2", multiChannelGb);
    InjectionTimeEdt->setMaxLength(8);
    InjectionTimeEdt->setFixedWidth(56);
    InjectionTimeEdt->setToolTip(
        tr("Seconds one current injection takes: the on-time times the stacks, plus the "
           "instrument's switching overhead"));
    InjectionTimeEdt->installEventFilter(this);
    timing->addWidget(InjectionTimeEdt);
    // How long an electrode rests after carrying current before it measures potential; the
    // ordering step keeps it by reordering whole injections. Beside the time per injection, the
    // time it is counted in, so that the window keeps its height.
    timing->addSpacing(8);
    timing->addWidget(Label("RestLbl", tr("Rest (s) :"), multiChannelGb));
    RestEdit = panelparts::Edit("RestEdit", "0", multiChannelGb);
    RestEdit->setMaxLength(8);
    RestEdit->setFixedWidth(56);
    RestEdit->setToolTip(
        tr("Seconds an electrode rests after carrying current before it measures potential "
           "(0: no rest); the injections are reordered for it, never added"));
    RestEdit->installEventFilter(this);
    timing->addWidget(RestEdit);
    timing->addStretch(1);
    panel->addWidget(multiChannelGb);
    ListOptionsGb = new TListOptionsBox(this);
    panel->addWidget(ListOptionsGb);
    RollAlongGb = new TRollAlongBox(this);
    panel->addWidget(RollAlongGb);
    // A roll-along line is one array moved along: "Append to list" does not apply meanwhile.
    connect(RollAlongGb, &QGroupBox::toggled, this, [this](bool on) { AppendCb->setVisible(!on); });

    ComputeBtn = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), tr("Compute"), this);
    ComputeBtn->setObjectName("ComputeBtn");
    // A window-wide key that works only while the array panel (and so the button) is shown.
    ComputeBtn->setShortcut(QKeySequence(Qt::Key_F9));
    ComputeBtn->setToolTip(tr("Compute (F9)"));
    auto* viewBtn = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                    tr("View"), this);
    viewBtn->setObjectName("ViewBtn");
    auto* saveBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                                    tr("Save as"), this);
    saveBtn->setObjectName("BitBtn1");
    // The buttons take the focus when clicked, so that leaving the channel edit stores its count
    // before the click runs.
    for (QPushButton* button : {ComputeBtn, viewBtn, saveBtn}) button->setFocusPolicy(Qt::StrongFocus);
    panel->addWidget(ComputeBtn);
    // Off: Compute replaces the list; on: the computed array joins the list on hand.
    AppendCb = new QCheckBox(tr("Append to list"), this);
    AppendCb->setObjectName("AppendCb");
    AppendCb->setToolTip(
        tr("Add the computed quadripoles to the list on hand instead of "
           "replacing it; quadripoles already listed are left out"));
    // As wide as its caption: a click beside the caption does not tick it.
    panel->addWidget(AppendCb, 0, Qt::AlignLeft);
    // View and Save as share a row, which leaves the panel room for the roll-along box.
    auto* viewAndSave = new QHBoxLayout;
    viewAndSave->setSpacing(6);
    viewAndSave->addWidget(viewBtn);
    viewAndSave->addWidget(saveBtn);
    panel->addLayout(viewAndSave);
    connect(ComputeBtn, &QPushButton::clicked, this, &TArrayPanel::ComputeClicked);
    connect(viewBtn, &QPushButton::clicked, this, &TArrayPanel::ViewClicked);
    connect(saveBtn, &QPushButton::clicked, this, &TArrayPanel::SaveClicked);
    // The list options are settings: a change makes the list on hand stale.
    connect(ListOptionsGb, &TListOptionsBox::OptionsChanged, this,
            ui::Guarded([this] { ListOptionsChange(); }));
    connect(AppendCb, &QCheckBox::toggled, this, ui::Guarded([this] { ListOptionsChange(); }));
    panel->addStretch(1);
    // The tab order follows the panel from top to bottom.
    setTabOrder(ComputeBtn, AppendCb);
    setTabOrder(AppendCb, viewBtn);
    setTabOrder(viewBtn, saveBtn);
    // At least the design width, wider when a caption ("cross-diagonal pole-pole") needs it,
    // with room for the scroll bar.
    const int width = std::max(
        185, content->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() + 4);
    setFixedWidth(width);
}

bool TArrayPanel::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+Z in an edit showing the value in force undoes the last change of the survey, as
    // the Edit menu does; with a value typed and not yet stored, it undoes the typing.
    if (watched == ChannelEdn && panelparts::UndoKeysToWindow(event, ChannelTyped()))
        return true;
    if (watched == InjectionTimeEdt &&
        panelparts::UndoKeysToWindow(event, SecondsTyped(InjectionTimeEdt,
                                                         &TSurveySettings::timePerInjection)))
        return true;
    if (watched == RestEdit &&
        panelparts::UndoKeysToWindow(event, SecondsTyped(RestEdit, &TSurveySettings::rest)))
        return true;
    if (event->type() == QEvent::FocusOut) {
        if (watched == ChannelEdn) ui::RunGuarded([this] { CommitChannels(); });
        if (watched == InjectionTimeEdt) ui::RunGuarded([this] { CommitInjectionTime(); });
        if (watched == RestEdit) ui::RunGuarded([this] { CommitRest(); });
    }
    return QFrame::eventFilter(watched, event);
}

void TArrayPanel::FillSpacingLists() {
    for (int k = 1; k < kNbSpacings; ++k) {
        SpacingCB[k]->setCurrentIndex(0);
        for (int n = 2; n <= 12; ++n) SpacingCB[k]->addItem(tr("%1 x spacing").arg(n));
    }
}

void TArrayPanel::ShowExtraSpacings(bool shown) {
    SecondSpacingGb->setVisible(shown);
    ThirdSpacingGb->setVisible(shown);
}

void TArrayPanel::ShowMeasurementType(bool borehole) {
    BoreholeArrayTypeList->setVisible(borehole);
    ArrayTypeList->setVisible(!borehole);
    ShowExtraSpacings(!borehole);
}

void TArrayPanel::ShowSettings(bool typeChosen) {
    const TSurveySettings settings = session_.Settings();
    if (typeChosen) {
        BoreholeArrayTypeList->setVisible(settings.borehole);
        ArrayTypeList->setVisible(!settings.borehole);
        ShowExtraSpacings(!settings.borehole && settings.OffersExtraSpacings());
    }
    Load();
    for (int k = 1; k < kNbSpacings; ++k)
        DepthLevelBtn[k]->setEnabled(settings.spacings[static_cast<size_t>(k)].multiple > 1);
    ShowEdits();
    ListOptionsGb->Show(settings.list);
    {
        const QSignalBlocker quiet(AppendCb);
        AppendCb->setChecked(settings.list.append);
    }
    RollAlongGb->Show(settings.rollAlong);
}

void TArrayPanel::ShowEdits() {
    const TSurveySettings settings = session_.Settings();
    ChannelEdn->setText(QString::number(settings.channels));
    ShowSeconds(InjectionTimeEdt, settings.timePerInjection);
    ShowSeconds(RestEdit, settings.rest);
}

void TArrayPanel::Load() {
    const TSequence& sequence = session_.Sequence();
    ArrayTypeList->setCurrentIndex(sequence.SurfaceArrayType);
    BoreholeArrayTypeList->setCurrentIndex(sequence.BoreholeArrayType);
    for (int k = 0; k < kNbSpacings; ++k)
        DepthLevelTxt[k]->setText(QString::number(sequence.Spacings[k].CountLevels()));
    const auto item = [](float value) {
        return value > 1.0f ? std::min(static_cast<int>(value) - 1, 11) : 0;
    };
    for (int k = 1; k < kNbSpacings; ++k)
        SpacingCB[k]->setCurrentIndex(item(sequence.Spacings[k].Value));
    ChannelEdn->setText(QString::number(sequence.NbChannels));
    RollAlongGb->SuggestSpread(session_.ElectrodeCount());
}

void TArrayPanel::FocusArrayType(bool borehole) {
    (borehole ? BoreholeArrayTypeList : ArrayTypeList)->setFocus();
}

bool TArrayPanel::Apply(const TSurveySettings& settings) {
    const TSessionStatus status = apply_(settings);
    if (!status.ok) platform::ShowMessage(status.Text());
    return status.ok;
}

void TArrayPanel::SetSpacingUnused(int index) {
    SpacingCB[index]->setCurrentIndex(0);
    DepthLevelBtn[index]->setEnabled(false);
    DepthLevelTxt[index]->setText("0");
}

void TArrayPanel::SpacingChange(int index) {
    const int item = SpacingCB[index]->currentIndex();
    TSurveySettings settings = session_.Settings();
    TSpacingSetting& spacing = settings.spacings[static_cast<size_t>(index)];
    if (item <= 0) {
        DepthLevelBtn[index]->setEnabled(false);
        spacing = {};
        DepthLevelTxt[index]->setText("0");
    } else {
        // The levels stay when one multiple replaces another.
        DepthLevelBtn[index]->setEnabled(true);
        spacing.multiple = item + 1;
    }
    Apply(settings);
}

void TArrayPanel::ArrayTypeChange() {
    // The pole-pole reminder names the channel count the panel shows.
    CommitChannels();
    const int index = ArrayTypeList->currentIndex();
    TSurveySettings settings = session_.Settings();
    settings.SelectArrayType(index);
    Apply(settings);
    if (index == kCompletePolePole || index == kCrossDiagonalPolePole)
        platform::ShowMessage(tr(kPolePoleMessage).arg(settings.channels).toStdString());
    const bool extra = settings.OffersExtraSpacings();
    if (!extra) {
        SetSpacingUnused(1);
        SetSpacingUnused(2);
    }
    ShowExtraSpacings(extra);
}

void TArrayPanel::BoreholeArrayTypeChange() {
    TSurveySettings settings = session_.Settings();
    settings.SelectArrayType(BoreholeArrayTypeList->currentIndex());
    Apply(settings);
}

void TArrayPanel::EditLevels(int k) {
    TSurveySettings settings = session_.Settings();
    TEditLevelFrm dialog(this, k, &settings);
    if (dialog.exec() == QDialog::Accepted) Apply(settings);
    DepthLevelTxt[k]->setText(QString::number(session_.Sequence().Spacings[k].CountLevels()));
}

bool TArrayPanel::ChannelTyped() const {
    return ChannelEdn->text() != QString::number(session_.Settings().channels);
}

double TArrayPanel::TypedSeconds(const QLineEdit* edit) {
    double seconds = 0.0;
    if (!numfmt::ParseReal(numfmt::Trim(edit->text().toStdString()), platform::DecimalSeparator(),
                           seconds))
        return std::numeric_limits<double>::quiet_NaN();
    return seconds;
}

bool TArrayPanel::SecondsTyped(const QLineEdit* edit, double TSurveySettings::*field) const {
    // A text that is no number (NaN) differs from every value in force.
    return TypedSeconds(edit) != session_.Settings().*field;
}

bool TArrayPanel::CommitChannels() {
    if (committing_ || !ChannelTyped()) return true;
    const QScopedValueRollback<bool> busy(committing_, true);
    int32_t count = -1;
    if (!numfmt::ParseInteger(numfmt::Trim(ChannelEdn->text().toStdString()), count)) count = -1;
    TSurveySettings settings = session_.Settings();
    settings.channels = count;
    return Commit(settings, [this] {
        ChannelEdn->setText(QString::number(session_.Settings().channels));
    });
}

bool TArrayPanel::Commit(const TSurveySettings& settings, const std::function<void()>& showKept) {
    const TSessionStatus status = apply_(settings);
    if (status.ok) return true;
    // Back to the value the session holds before saying why, so that the edit shows the value
    // in force while the message is up.
    showKept();
    platform::ShowMessage(status.Text());
    return false;
}

void TArrayPanel::ShowSeconds(QLineEdit* edit, double seconds) {
    edit->setText(QString::fromStdString(
        numfmt::FormatGeneral(seconds, 15, platform::DecimalSeparator())));
}

bool TArrayPanel::CommitSeconds(QLineEdit* edit, double TSurveySettings::*field) {
    if (committing_ || !SecondsTyped(edit, field)) return true;
    const QScopedValueRollback<bool> busy(committing_, true);
    TSurveySettings settings = session_.Settings();
    settings.*field = TypedSeconds(edit);
    return Commit(settings, [this, edit, field] { ShowSeconds(edit, session_.Settings().*field); });
}

bool TArrayPanel::CommitInjectionTime() {
    return CommitSeconds(InjectionTimeEdt, &TSurveySettings::timePerInjection);
}

bool TArrayPanel::CommitRest() {
    return CommitSeconds(RestEdit, &TSurveySettings::rest);
}

bool TArrayPanel::CommitListOptions() {
    return ListOptionsGb->Commit();
}

bool TArrayPanel::CommitEdits() {
    // Each edit says why it refuses its value; one refusal is enough to stop the command.
    return CommitChannels() && CommitInjectionTime() && CommitRest() && CommitListOptions();
}

void TArrayPanel::ListOptionsChange() {
    TSurveySettings settings = session_.Settings();
    settings.list = ListOptionsGb->Options();
    settings.list.append = AppendCb->isChecked();
    Apply(settings);
}

TSurveySettings TArrayPanel::ComputeRequest(TSurveySettings settings, bool borehole) const {
    settings.list = ListOptionsGb->Options();
    settings.list.append = AppendCb->isChecked() && !RollAlongGb->Active();
    settings.rollAlong = RollAlongGb->Request();
    settings.rollAlong.active = RollAlongGb->Active();
    settings.SelectMeasurementType(borehole);
    return settings;
}
