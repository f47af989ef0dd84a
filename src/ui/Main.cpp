#include "ui/Main.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QProgressDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "model/NumberFormat.h"
#include "platform/Platform.h"
#include "session/ArrayCatalog.h"
#include "session/SurveySession.h"
#include "ui/About.h"
#include "ui/ApplicationIcon.h"
#include "ui/Editlevel.h"
#include "ui/Editsequence.h"
#include "ui/Guarded.h"
#include "ui/FileMessage.h"
#include "ui/HelpLauncher.h"
#include "ui/Incgrid.h"
#include "ui/Links.h"
#include "ui/ListOptionsBox.h"
#include "ui/RollAlongBox.h"
#include "ui/NodeGridDelegate.h"
#include "ui/NodeGridModel.h"
#include "ui/NodeGridView.h"
#include "ui/Saveas.h"
#include "ui/SurveyCommand.h"
#include "ui/ScreenFit.h"
#include "ui/UpDown.h"
#include "ui/Designdlg.h"
#include "ui/Viewcomputed.h"
#include "ui/WindowMemory.h"

namespace {

// True when some quadripole of the list uses the remote pole (electrode 0).
bool HasPoleQuadripole(const TSequence& sequence) {
    for (int32_t i = 0; i < sequence.NbQuadripoles; ++i) {
        const Quadripole& q = sequence.Quadripoles[i];
        if (q.A == 0 || q.B == 0 || q.M == 0 || q.N == 0) return true;
    }
    return false;
}

// A pole-pole quadripole: its potential electrodes include the remote.
bool HasPotentialRemote(const TSequence& sequence) {
    for (int32_t i = 0; i < sequence.NbQuadripoles; ++i) {
        const Quadripole& q = sequence.Quadripoles[i];
        if (q.M == 0 || q.N == 0) return true;
    }
    return false;
}

// %1 is the channel count set in the array panel.
constexpr const char* kPolePoleMessage = QT_TRANSLATE_NOOP(
    "TMainFrm",
    "In case of a Pole-Pole type array, you\u2019ll have to link the plugs <2> - <5> - <8> and "
    "<11> together to be able to measure simultaneously with the %1 channels.");

// The captions of the array type lists, translated where the lists are filled.
const char* const kSurfaceArrayTypes[] = {QT_TRANSLATE_NOOP("TMainFrm", "complete pole-pole"),
                                          QT_TRANSLATE_NOOP("TMainFrm", "cross-diagonal pole-pole"),
                                          QT_TRANSLATE_NOOP("TMainFrm", "dipole-dipole"),
                                          QT_TRANSLATE_NOOP("TMainFrm", "dipole-dipole equatorial"),
                                          QT_TRANSLATE_NOOP("TMainFrm", "pole-dipole forward"),
                                          QT_TRANSLATE_NOOP("TMainFrm", "pole-dipole reverse"),
                                          QT_TRANSLATE_NOOP("TMainFrm", "Wenner"),
                                          QT_TRANSLATE_NOOP("TMainFrm", "Wenner-Schlumberger"),
                                          QT_TRANSLATE_NOOP("TMainFrm", "Schlumberger reciprocal"),
                                          QT_TRANSLATE_NOOP("TMainFrm", "multiple gradient"),
                                          QT_TRANSLATE_NOOP("TMainFrm", "Wenner beta"),
                                          QT_TRANSLATE_NOOP("TMainFrm", "Wenner gamma")};
const char* const kBoreholeArrayTypes[] = {
    QT_TRANSLATE_NOOP("TMainFrm", "dipole-dipole equatorial"),
    QT_TRANSLATE_NOOP("TMainFrm", "dipole-dipole diagonal")};

// A flat step button; "Next" buttons carry their arrow to the right of the caption.
QToolButton* StepButton(const QString& name, const QString& caption, bool next, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(
        parent->style()->standardIcon(next ? QStyle::SP_ArrowRight : QStyle::SP_ArrowLeft));
    if (next) button->setLayoutDirection(Qt::RightToLeft);
    return button;
}

QLabel* Label(const QString& name, const QString& caption, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* Edit(const QString& name, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

// A sunken, centred value display.
QLabel* ValueDisplay(const QString& name, const QString& text, QWidget* parent) {
    auto* label = Label(name, text, parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QFrame* Panel(const QString& name, QFrame::Shadow shadow, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(shadow == QFrame::Plain ? QFrame::NoFrame : QFrame::StyledPanel);
    panel->setFrameShadow(shadow);
    return panel;
}

// The widgets of one axis's row in step 2: spacing, offset and size, each with one label per axis
// letter sharing the place (the second row carries both the Y and the Z captions).
struct AxisRow {
    std::vector<QLabel*> spacingLabels;
    std::vector<QLabel*> offsetLabels;
    std::vector<QLabel*> sizeLabels;
    QLineEdit* spacing = nullptr;
    QLineEdit* offset = nullptr;
    QLineEdit* size = nullptr;
    TUpDown* upDown = nullptr;
};

// Object names of one axis letter's three labels.
struct AxisLabelNames {
    const char* axis;
    const char* spacing;
    const char* offset;
    const char* size;
};

// Object names of a row's three edits.
struct AxisEditNames {
    const char* spacing;
    const char* offset;
    const char* size;
};

// Builds one row of step 2 into `layout` (columns 0-1 spacing, 3-4 offset, 6-8 size with its
// up-down) below the layout's group box.
AxisRow BuildAxisRow(QGridLayout* layout, int row, std::initializer_list<AxisLabelNames> axes,
                     const AxisEditNames& edits, const char* upDownName) {
    QWidget* box = layout->parentWidget();
    AxisRow built;
    for (const AxisLabelNames& names : axes) {
        const QString axis = QString::fromLatin1(names.axis);
        built.spacingLabels.push_back(
            Label(names.spacing, TMainFrm::tr("%1 grid spacing  :").arg(axis), box));
        built.offsetLabels.push_back(
            Label(names.offset, TMainFrm::tr("%1 grid offset  :").arg(axis), box));
        built.sizeLabels.push_back(
            Label(names.size, TMainFrm::tr("%1 grid size :").arg(axis), box));
        layout->addWidget(built.spacingLabels.back(), row, 0);
        layout->addWidget(built.offsetLabels.back(), row, 3);
        layout->addWidget(built.sizeLabels.back(), row, 6);
    }
    built.spacing = Edit(edits.spacing, "1", box);
    built.offset = Edit(edits.offset, "0", box);
    built.size = Edit(edits.size, "1", box);
    built.size->setMaxLength(4);
    built.spacing->setFixedWidth(80);
    built.offset->setFixedWidth(80);
    built.size->setFixedWidth(52);
    built.upDown = new TUpDown(built.size, 1, kMaxNodesPerAxis, 1, true, box);
    built.upDown->setObjectName(upDownName);
    layout->addWidget(built.spacing, row, 1);
    layout->addWidget(built.offset, row, 4);
    layout->addWidget(built.size, row, 7);
    layout->addWidget(built.upDown, row, 8);
    return built;
}

// The text's trimmed integer, 0 when it is none.
int32_t TrimmedNumber(const QString& text) {
    int32_t value = 0;
    const std::string bytes = text.toStdString();
    return numfmt::ParseInteger(numfmt::Trim(bytes), value) ? value : 0;
}

// A command of the window as the handler of a connection or a callback: it runs guarded, so
// that an exception it throws is shown and never crosses the toolkit's event delivery.
auto Command(TMainFrm* frm, void (TMainFrm::*method)()) {
    return ui::Guarded([frm, method] { (frm->*method)(); });
}

// The folder of a chosen file, ending with '/', as LastFolder keeps it.
QString FolderOf(const QString& fileName) {
    return QFileInfo(fileName).absolutePath() + "/";
}

// A file name as the file system spells it, for the core's file operations.
std::string LocalFileName(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

}  // namespace

TMainFrm::TMainFrm() : QMainWindow(nullptr) {
    setObjectName("MainFrm");
    setWindowTitle(tr("Dedorov III"));

    // Every change of the survey, undone and redone through the session's snapshots.
    undoStack_ = new QUndoStack(this);
    undoStack_->setObjectName("UndoStack");
    undoStack_->setUndoLimit(200);
    BuildMenu();
    menuBar()->setObjectName("MainMenu1");
    // F10 opens the menu bar on its first menu, as on other desktops (Alt+letter opens one).
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        const QList<QAction*> menus = menuBar()->actions();
        if (menus.isEmpty()) return;
        menuBar()->setFocus(Qt::ShortcutFocusReason);
        menuBar()->setActiveAction(menus.constFirst());
    });
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildTopPanel());

    auto* middle = new QHBoxLayout();
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    auto* gridHost = new QWidget(central);
    gridHost->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* gridLayout = new QVBoxLayout(gridHost);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    Session = std::make_unique<TSurveySession>();
    Sequence = &Session->Sequence();
    gridModel_ = new TNodeGridModel(Session->Grid(), this);
    StringGrid = new TNodeGridView(gridHost);
    StringGrid->setObjectName("StringGrid");
    StringGrid->setModel(gridModel_);
    StringGrid->SetCornerText(gridModel_->Text(0, 0));
    gridLayout->addWidget(StringGrid);
    middle->addWidget(gridHost, 1);
    middle->addWidget(BuildQuadripolePanel());
    layout->addLayout(middle, 1);
    layout->addWidget(BuildBottomPanel());
    // On a small or scaled screen the window may be smaller than its panels: they scroll.
    setCentralWidget(screenfit::Scrolling(central, this));

    // The grid's callbacks come from inside its event handlers: each runs guarded too.
    StringGrid->Delegate()->beforeOpen = ui::Guarded(
        [this](const QModelIndex& index, const QString& text) -> std::optional<QString> {
            const QString shown = StringGridGetEditText(index.column() + 1, index.row() + 1, text);
            if (checkMovedCurrent_) return std::nullopt;
            return shown;
        });
    StringGrid->Delegate()->afterEnter = ui::Guarded([this] { StringGridKeyUp(13); });
    StringGrid->onEnterKey = ui::Guarded([this] { StringGridKeyUp(13); });
    StringGrid->onMouseDown = Command(this, &TMainFrm::StringGridMouseDown);
    StringGrid->onMouseMove = Command(this, &TMainFrm::StringGridMouseMove);
    StringGrid->onClick = Command(this, &TMainFrm::StringGridClick);
    StringGrid->onMouseUp = Command(this, &TMainFrm::StringGridMouseUp);
    StringGrid->onRowMoved = ui::Guarded([this](int from, int to) {
        gridModel_->MoveRow(from, to);
        StringGridRowMoved(from, to);
    });
    // The count label follows every change of the cells: typing, the grid function, Clear.
    const auto countCells = ui::Guarded([this] {
        if (StringGrid->isVisibleTo(this)) ShowCount(Session->Grid().CountShown());
    });
    connect(gridModel_, &QAbstractItemModel::dataChanged, this, countCells);
    connect(gridModel_, &QAbstractItemModel::dataChanged, this, [this] { MarkChanged(); });
    connect(gridModel_, &QAbstractItemModel::modelReset, this, countCells);
    // The grid function from the keyboard: Shift+arrows select, Ctrl+G numbers or empties.
    auto* gridFunction = new QAction(tr("Grid function..."), StringGrid);
    gridFunction->setObjectName("GridFunction1");
    gridFunction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    gridFunction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(gridFunction, &QAction::triggered, this, [this] { GridFunctionKey(); });
    StringGrid->addAction(gridFunction);
    StringGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    StringGrid->onColumnMoved = ui::Guarded([this](int from, int to) {
        gridModel_->MoveColumn(from, to);
        StringGridColumnMoved(from, to);
    });

    // The design size, taller when the array panel needs it, within the screen's free area and
    // on it; then the last session's folder, channel count, time per injection and geometry.
    const QWidget* panelContent = QuadripolePanel1->findChild<QWidget*>("QuadripoleContent");
    const int panelHeight = TopPanel->height() + BottomPanel->height() +
                            menuBar()->sizeHint().height() + panelContent->sizeHint().height();
    screenfit::ResizeAndCentre(this, QSize(994, std::max(760, panelHeight)));
    RestoreMemory();
    // The survey as the window starts: nothing to save, nothing to undo.
    recorded_ = Session->Snapshot();
    saved_ = recorded_;

    // The program's icon, unless the application already carries one; the About box shows it.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(appicon::ApplicationIcon());

    ChooseSaveFile = [this](const QString& folder) {
        QFileDialog dialog(this, QString(), folder, tr("Text file (*.txt)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix("Txt");
        // Save as asks itself, also for a name typed with its suffix left out.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    ChooseOpenFile = [this](const QString& folder) {
        QFileDialog dialog(this, QString(), folder, tr("Text file (*.Txt)"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // A name typed without a suffix means the .Txt file of that name.
        dialog.setDefaultSuffix("Txt");
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    ChooseTolerance = [this](double current) -> std::optional<double> {
        bool ok = false;
        const double percent = QInputDialog::getDouble(
            this, tr("Position tolerance"),
            tr("Largest distance of an electrode from its node, in percent of the spacing:"),
            current, 1.0, 50.0, 0, &ok);
        if (!ok) return std::nullopt;
        return percent;
    };
    ChooseImportFile = [this](const QString& folder) {
        const QStringList filters = {tr("Sequence files (*.txt *.Txt *.shm *.dat *.csv)"),
                                     tr("All files (*)")};
        QFileDialog dialog(this, tr("Import sequence"), folder);
        dialog.setNameFilters(filters);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
}

// The members go before the base class's children: the node grid's view, which asks the model for
// the session's cells while it closes, must go while the session still lives.
TMainFrm::~TMainFrm() {
    const std::unique_ptr<QWidget> central(takeCentralWidget());
}

void TMainFrm::BuildMenu() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName("File1");
    QAction* newSurvey = file->addAction(tr("&New"), this, Command(this, &TMainFrm::New1Click));
    newSurvey->setObjectName("New1");
    newSurvey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    QAction* open = file->addAction(tr("&Open..."), this, Command(this, &TMainFrm::Open1Click));
    open->setObjectName("Open1");
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction* importList =
        file->addAction(tr("&Import sequence..."), this, Command(this, &TMainFrm::Import1Click));
    importList->setObjectName("Import1");
    importList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    QAction* saveAs =
        file->addAction(tr("Save &as..."), this, Command(this, &TMainFrm::Saveas1Click));
    saveAs->setObjectName("Saveas1");
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addAction(tr("Position &tolerance..."), this,
                    Command(this, &TMainFrm::PositionTolerance1Click))
        ->setObjectName("PositionTolerance1");
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"), this, Command(this, &TMainFrm::Quit1Click));
    quit->setObjectName("Quit1");
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName("Edit1");
    QAction* undo = edit->addAction(tr("&Undo"), this, Command(this, &TMainFrm::Undo1Click));
    undo->setObjectName("Undo1");
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setEnabled(false);
    QAction* redo = edit->addAction(tr("&Redo"), this, Command(this, &TMainFrm::Redo1Click));
    redo->setObjectName("Redo1");
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                        QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redo->setEnabled(false);
    connect(undoStack_, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(undoStack_, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    // The captions stay; the change they take back or make again is their tip.
    connect(undoStack_, &QUndoStack::undoTextChanged, undo, &QAction::setStatusTip);
    connect(undoStack_, &QUndoStack::undoTextChanged, undo, &QAction::setToolTip);
    connect(undoStack_, &QUndoStack::redoTextChanged, redo, &QAction::setStatusTip);
    connect(undoStack_, &QUndoStack::redoTextChanged, redo, &QAction::setToolTip);
    edit->setToolTipsVisible(true);

    QMenu* sequence = menuBar()->addMenu(tr("&Sequence"));
    sequence->setObjectName("Sequence1");
    QAction* plot = sequence->addAction(tr("&Plot..."), this, Command(this, &TMainFrm::Plot1Click));
    plot->setObjectName("Plot1");
    plot->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    sequence
        ->addAction(tr("Optimized &design..."), this,
                    Command(this, &TMainFrm::OptimizedDesign1Click))
        ->setObjectName("OptimizedDesign1");

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName("Voir1");
    QAction* helpTopics =
        help->addAction(tr("Help &topics"), this, Command(this, &TMainFrm::Rubriquedaide1Click));
    helpTopics->setObjectName("Rubriquedaide1");
    helpTopics->setShortcut(QKeySequence(Qt::Key_F1));
    help->addSeparator()->setObjectName("N1");
    QMenu* web = help->addMenu(tr("Viro Rizoruduzer on the web"));
    web->setObjectName("ZuviRodudoravuvontheweb1");
    web->menuAction()->setObjectName("ZuviRodudoravuvontheweb1Action");
    web->addAction(tr("Home page"), this, Command(this, &TMainFrm::Homepage1Click))
        ->setObjectName("Homepage1");
    web->addAction(tr("Product support"), this, Command(this, &TMainFrm::Productsupport1Click))
        ->setObjectName("Productsupport1");
    web->addAction(tr("Last update"), this, Command(this, &TMainFrm::Lastupdate1Click))
        ->setObjectName("Lastupdate1");
    help->addSeparator()->setObjectName("N2");
    help->addAction(tr("&About"), this, Command(this, &TMainFrm::Apropos1Click))
        ->setObjectName("Apropos1");
}

QWidget* TMainFrm::BuildTopPanel() {
    TopPanel = Panel("TopPanel", QFrame::Sunken, this);
    TopPanel->setFixedHeight(105);
    auto* top = new QHBoxLayout(TopPanel);
    top->setContentsMargins(4, 2, 4, 4);
    top->setSpacing(8);

    TypeOfMeasurementGb = new QGroupBox(tr("Type of measurement"), TopPanel);
    TypeOfMeasurementGb->setObjectName("TypeOfMeasurementGb");
    TypeOfMeasurementGb->setFixedWidth(260);
    auto* type = new QGridLayout(TypeOfMeasurementGb);
    type->setContentsMargins(8, 4, 8, 2);
    type->setVerticalSpacing(2);
    SurfaceRb = new QRadioButton(tr("Surface ( X,Y location)"), TypeOfMeasurementGb);
    SurfaceRb->setObjectName("SurfaceRb");
    SurfaceRb->setChecked(true);
    BoreholeRb = new QRadioButton(tr("Borehole ( X,Z location)"), TypeOfMeasurementGb);
    BoreholeRb->setObjectName("BoreholeRb");
    Next1Btn = StepButton("Next1Btn", tr("Next"), true, TypeOfMeasurementGb);
    type->addWidget(SurfaceRb, 0, 0, 1, 2);
    type->addWidget(BoreholeRb, 1, 0, 1, 2);
    type->addWidget(Next1Btn, 2, 1, Qt::AlignRight);
    type->setColumnStretch(0, 1);
    for (QRadioButton* button : {SurfaceRb, BoreholeRb})
        connect(button, &QRadioButton::toggled, this, ui::Guarded([this](bool checked) {
                    if (checked) TypeOfMeasurementClick();
                }));
    connect(Next1Btn, &QToolButton::clicked, this, Command(this, &TMainFrm::Next1BtnClick));

    ElectrodeLocationGb = new QGroupBox(tr("Electrode location"), TopPanel);
    ElectrodeLocationGb->setObjectName("ElectrodeLocationGb");
    ElectrodeLocationGb->setFixedWidth(640);
    auto* location = new QGridLayout(ElectrodeLocationGb);
    location->setContentsMargins(8, 2, 8, 2);
    location->setVerticalSpacing(1);
    location->setHorizontalSpacing(6);
    const AxisRow xRow =
        BuildAxisRow(location, 0, {{"X", "XGridSpacingLbl", "Label1", "XGridSizeLbl"}},
                     {"XGridSpacingLblx", "XGridOffsetLblx", "LineGridXTxt"}, "LineGridXUD");
    XGridSpacingLbl = xRow.spacingLabels[0];
    Label1 = xRow.offsetLabels[0];
    XGridSizeLbl = xRow.sizeLabels[0];
    XGridSpacingLblx = xRow.spacing;
    XGridOffsetLblx = xRow.offset;
    LineGridXTxt = xRow.size;
    LineGridXUD = xRow.upDown;
    // The second axis: Y and Z labels share their places; the measurement type shows one set.
    const AxisRow yzRow =
        BuildAxisRow(location, 1,
                     {{"Y", "YGridSpacingLbl", "YGridOffsetLbl", "YGridSizeLbl"},
                      {"Z", "ZGridSpacingLbl", "ZGridOffsetLbl", "ZGridSizeLbl"}},
                     {"YZGridSpacingLblx", "YZGridOffsetLblx", "LineGridYZTxt"}, "LineGridYZUD");
    YGridSpacingLbl = yzRow.spacingLabels[0];
    YGridOffsetLbl = yzRow.offsetLabels[0];
    YGridSizeLbl = yzRow.sizeLabels[0];
    ZGridSpacingLbl = yzRow.spacingLabels[1];
    ZGridOffsetLbl = yzRow.offsetLabels[1];
    ZGridSizeLbl = yzRow.sizeLabels[1];
    YZGridSpacingLblx = yzRow.spacing;
    YZGridOffsetLblx = yzRow.offset;
    LineGridYZTxt = yzRow.size;
    LineGridYZUD = yzRow.upDown;
    for (QLabel* z : {ZGridSpacingLbl, ZGridOffsetLbl, ZGridSizeLbl}) z->setVisible(false);
    location->setColumnMinimumWidth(2, 12);
    location->setColumnMinimumWidth(5, 12);
    location->setColumnStretch(9, 1);
    Previous2Btn = StepButton("Previous2Btn", tr("Previous"), false, ElectrodeLocationGb);
    Next2Btn = StepButton("Next2Btn", tr("Next"), true, ElectrodeLocationGb);
    location->addWidget(Previous2Btn, 2, 0, Qt::AlignLeft);
    location->addWidget(Next2Btn, 2, 7, 1, 3, Qt::AlignRight);
    connect(Previous2Btn, &QToolButton::clicked, this, Command(this, &TMainFrm::Previous2BtnClick));
    connect(Next2Btn, &QToolButton::clicked, this, Command(this, &TMainFrm::Next2BtnClick));

    top->addWidget(TypeOfMeasurementGb);
    top->addWidget(ElectrodeLocationGb);
    top->addStretch(1);
    return TopPanel;
}

QWidget* TMainFrm::BuildBottomPanel() {
    BottomPanel = Panel("BottomPanel", QFrame::Plain, this);
    BottomPanel->setFixedHeight(28);
    auto* bottom = new QHBoxLayout(BottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);

    CoordinatePanel = Panel("CoordinatePanel", QFrame::Sunken, BottomPanel);
    auto* coordinates = new QHBoxLayout(CoordinatePanel);
    coordinates->setContentsMargins(1, 1, 1, 1);
    coordinates->setSpacing(0);
    Panel1 = Panel("Panel1", QFrame::Plain, CoordinatePanel);
    auto* left = new QHBoxLayout(Panel1);
    left->setContentsMargins(2, 0, 2, 0);
    left->setSpacing(6);
    Previous3Btn = StepButton("Previous3Btn", tr("Previous"), false, Panel1);
    VerifGridBtn = new QToolButton(Panel1);
    VerifGridBtn->setObjectName("VerifGridBtn");
    VerifGridBtn->setText(tr("Refresh"));
    VerifGridBtn->setAutoRaise(true);
    VerifGridBtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    VerifGridBtn->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ClearBtn = new QToolButton(Panel1);
    ClearBtn->setObjectName("ClearBtn");
    ClearBtn->setText(tr("Clear"));
    ClearBtn->setAutoRaise(true);
    ClearBtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ClearBtn->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    NbNodesLbl = Label("NbNodesLbl", tr("Nb Nodes :"), Panel1);
    NbNodesLblx = ValueDisplay("NbNodesLblx", "0", Panel1);
    NbNodesLblx->setFixedWidth(60);
    left->addWidget(Previous3Btn);
    left->addSpacing(20);
    left->addWidget(VerifGridBtn);
    left->addWidget(ClearBtn);
    left->addSpacing(20);
    left->addWidget(NbNodesLbl);
    left->addWidget(NbNodesLblx);
    left->addStretch(1);
    Panel2 = Panel("Panel2", QFrame::Plain, CoordinatePanel);
    Panel2->setFixedWidth(89);
    auto* right = new QHBoxLayout(Panel2);
    right->setContentsMargins(0, 0, 2, 0);
    New3Btn = StepButton("New3Btn", tr("Next"), true, Panel2);
    right->addWidget(New3Btn, 0, Qt::AlignRight);
    coordinates->addWidget(Panel1, 1);
    coordinates->addWidget(Panel2);
    connect(Previous3Btn, &QToolButton::clicked, this, Command(this, &TMainFrm::Previous3BtnClick));
    connect(VerifGridBtn, &QToolButton::clicked, this, Command(this, &TMainFrm::VerifGridBtnClick));
    connect(ClearBtn, &QToolButton::clicked, this, Command(this, &TMainFrm::ClearBtnClick));
    connect(New3Btn, &QToolButton::clicked, this, Command(this, &TMainFrm::New3BtnClick));

    QuadripolePanel2 = Panel("QuadripolePanel2", QFrame::Plain, BottomPanel);
    QuadripolePanel2->setFixedWidth(QuadripolePanel1->width());
    auto* fourth = new QHBoxLayout(QuadripolePanel2);
    fourth->setContentsMargins(2, 0, 2, 0);
    Previous4Btn = StepButton("Previous4Btn", tr("Previous"), false, QuadripolePanel2);
    fourth->addWidget(Previous4Btn, 0, Qt::AlignLeft);
    connect(Previous4Btn, &QToolButton::clicked, this, Command(this, &TMainFrm::Previous4BtnClick));

    bottom->addWidget(CoordinatePanel, 1);
    bottom->addWidget(QuadripolePanel2);
    return BottomPanel;
}

QWidget* TMainFrm::BuildQuadripolePanel() {
    QuadripolePanel1 = Panel("QuadripolePanel1", QFrame::Sunken, this);
    // The controls scroll inside the panel when the window is lower than they need.
    auto* content = new QWidget;
    content->setObjectName("QuadripoleContent");
    auto* outer = new QVBoxLayout(QuadripolePanel1);
    outer->setContentsMargins(0, 0, 0, 0);
    QScrollArea* scroll = screenfit::Scrolling(content, QuadripolePanel1, true);
    outer->addWidget(scroll);
    auto* panel = new QVBoxLayout(content);
    panel->setContentsMargins(6, 6, 6, 6);
    // Tight enough for the ticked roll-along box to fit within the window's height.
    panel->setSpacing(4);

    ArrayTypeLbl = Label("ArrayTypeLbl", tr("Type of array :"), QuadripolePanel1);
    ArrayTypeList = new QComboBox(QuadripolePanel1);
    ArrayTypeList->setObjectName("ArrayTypeList");
    for (const char* text : kSurfaceArrayTypes) ArrayTypeList->addItem(tr(text));
    ArrayTypeList->setCurrentIndex(-1);
    BoreholeArrayTypeList = new QComboBox(QuadripolePanel1);
    BoreholeArrayTypeList->setObjectName("BoreholeArrayTypeList");
    for (const char* text : kBoreholeArrayTypes) BoreholeArrayTypeList->addItem(tr(text));
    BoreholeArrayTypeList->setCurrentIndex(-1);
    BoreholeArrayTypeList->setVisible(false);
    connect(ArrayTypeList, &QComboBox::activated, this,
            Command(this, &TMainFrm::ArrayTypeListChange));
    connect(BoreholeArrayTypeList, &QComboBox::activated, this,
            Command(this, &TMainFrm::BoreholeArrayTypeListChange));
    panel->addWidget(ArrayTypeLbl);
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
        boxes[k] = new QGroupBox(tr(boxTitles[k]), QuadripolePanel1);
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
            (k == 1 ? Spacing2CB : Spacing3CB) = list;
        }
        grid->addWidget(Label(labelNames[k], tr(labelTexts[k]), boxes[k]), row, 0);
        DepthLevelTxt[k] = ValueDisplay(QString("DepthLevel%1Txt").arg(k + 1), "0", boxes[k]);
        DepthLevelTxt[k]->setFixedWidth(50);
        grid->addWidget(DepthLevelTxt[k], row, 1);
        DepthLevelBtn[k] = new QToolButton(boxes[k]);
        DepthLevelBtn[k]->setObjectName(QString("DepthLevel%1Btn").arg(k + 1));
        DepthLevelBtn[k]->setAutoRaise(true);
        DepthLevelBtn[k]->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        DepthLevelBtn[k]->setProperty("tag", k);
        DepthLevelBtn[k]->setEnabled(k == 0);
        grid->addWidget(DepthLevelBtn[k], row, 2, Qt::AlignRight);
        QToolButton* button = DepthLevelBtn[k];
        connect(button, &QToolButton::clicked, this,
                ui::Guarded([this, button] { DepthLevelBtnClick(button); }));
        panel->addWidget(boxes[k]);
    }
    FirstSpacingGb = boxes[0];
    SecondSpacingGb = boxes[1];
    ThirdSpacingGb = boxes[2];
    connect(Spacing2CB, &QComboBox::activated, this, Command(this, &TMainFrm::Spacing2CBChange));
    connect(Spacing3CB, &QComboBox::activated, this, Command(this, &TMainFrm::Spacing3CBChange));

    GroupBox1 = new QGroupBox(tr("Multi-channel optimization"), QuadripolePanel1);
    GroupBox1->setObjectName("GroupBox1");
    auto* multiChannel = new QVBoxLayout(GroupBox1);
    multiChannel->setContentsMargins(6, 4, 6, 4);
    auto* channels = new QHBoxLayout;
    multiChannel->addLayout(channels);
    channels->addWidget(Label("NbChannelLbl", tr("Nb channel  :"), GroupBox1));
    ChannelEdn = Edit("ChannelEdn", "10", GroupBox1);
    ChannelEdn->setMaxLength(2);
    ChannelEdn->setFixedWidth(36);
    ChannelEdn->installEventFilter(this);
    ChannelEdnUpDown = new TUpDown(ChannelEdn, 1, kMaxChannels, 10, false, GroupBox1);
    ChannelEdnUpDown->setObjectName("ChannelEdnUpDown");
    ChannelEdnUpDown->setFixedHeight(24);
    ChannelEdnUpDown->onChanging = ui::Guarded([this] { ChannelEdnUpDownChanging(); });
    channels->addWidget(ChannelEdn);
    channels->addWidget(ChannelEdnUpDown);
    channels->addStretch(1);
    // The time one injection takes in the field, for the estimated durations of the statistics.
    // The caption on a line of its own: the panel is too narrow for it beside the edit.
    multiChannel->addWidget(Label("InjectionTimeLbl", tr("Time per injection (s) :"), GroupBox1));
    auto* timing = new QHBoxLayout;
    multiChannel->addLayout(timing);
    InjectionTimeEdt = Edit("InjectionTimeEdt", "2", GroupBox1);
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
    timing->addWidget(Label("RestLbl", tr("Rest (s) :"), GroupBox1));
    RestEdit = Edit("RestEdit", "0", GroupBox1);
    RestEdit->setMaxLength(8);
    RestEdit->setFixedWidth(56);
    RestEdit->setToolTip(
        tr("Seconds an electrode rests after carrying current before it measures potential "
           "(0: no rest); the injections are reordered for it, never added"));
    RestEdit->installEventFilter(this);
    timing->addWidget(RestEdit);
    timing->addStretch(1);
    panel->addWidget(GroupBox1);
    ListOptionsGb = new TListOptionsBox(QuadripolePanel1);
    panel->addWidget(ListOptionsGb);
    RollAlongGb = new TRollAlongBox(QuadripolePanel1);
    panel->addWidget(RollAlongGb);
    // A roll-along line is one array moved along: "Append to list" does not apply meanwhile.
    connect(RollAlongGb, &QGroupBox::toggled, this, [this](bool on) { AppendCb->setVisible(!on); });

    ComputeBtn = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), tr("Compute"),
                                 QuadripolePanel1);
    ComputeBtn->setObjectName("ComputeBtn");
    // A window-wide key that works only while the array panel (and so the button) is shown.
    ComputeBtn->setShortcut(QKeySequence(Qt::Key_F9));
    ComputeBtn->setToolTip(tr("Compute (F9)"));
    ViewBtn = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), tr("View"),
                              QuadripolePanel1);
    ViewBtn->setObjectName("ViewBtn");
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), tr("Save as"),
                              QuadripolePanel1);
    BitBtn1->setObjectName("BitBtn1");
    // The buttons take the focus when clicked, so that leaving the channel edit stores its count
    // before the click runs.
    // View and Save as share a row, which leaves the panel room for the roll-along box.
    auto* viewAndSave = new QHBoxLayout;
    viewAndSave->setSpacing(6);
    for (QPushButton* button : {ComputeBtn, ViewBtn, BitBtn1}) {
        button->setFocusPolicy(Qt::StrongFocus);
        if (button != ComputeBtn) {
            viewAndSave->addWidget(button);
            if (button == BitBtn1) panel->addLayout(viewAndSave);
            continue;
        }
        panel->addWidget(button);
        // Off: Compute replaces the list; on: the computed array joins the list on hand.
        AppendCb = new QCheckBox(tr("Append to list"), QuadripolePanel1);
        AppendCb->setObjectName("AppendCb");
        AppendCb->setToolTip(
            tr("Add the computed quadripoles to the list on hand instead of "
               "replacing it; quadripoles already listed are left out"));
        // As wide as its caption: a click beside the caption does not tick it.
        panel->addWidget(AppendCb, 0, Qt::AlignLeft);
    }
    connect(ComputeBtn, &QPushButton::clicked, this, Command(this, &TMainFrm::ComputeBtnClick));
    // The list options are settings: a change makes the list on hand stale.
    connect(ListOptionsGb, &TListOptionsBox::OptionsChanged, this,
            Command(this, &TMainFrm::ListOptionsChange));
    connect(AppendCb, &QCheckBox::toggled, this, Command(this, &TMainFrm::ListOptionsChange));
    connect(ViewBtn, &QPushButton::clicked, this, Command(this, &TMainFrm::ViewBtnClick));
    connect(BitBtn1, &QPushButton::clicked, this, Command(this, &TMainFrm::Saveas1Click));
    panel->addStretch(1);
    // The tab order follows the panel from top to bottom.
    setTabOrder(ComputeBtn, AppendCb);
    setTabOrder(AppendCb, ViewBtn);
    setTabOrder(ViewBtn, BitBtn1);
    // At least the design width, wider when a caption ("cross-diagonal pole-pole") needs it,
    // with room for the scroll bar.
    const int width = std::max(
        185, content->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() + 4);
    QuadripolePanel1->setFixedWidth(width);
    return QuadripolePanel1;
}

void TMainFrm::EnableChildren(QWidget* container, bool enabled, bool withGrandchildren) {
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) continue;
        if (withGrandchildren)
            for (QWidget* grandchild : child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!grandchild->isWindow()) grandchild->setEnabled(enabled);
        child->setEnabled(enabled);
    }
}

bool TMainFrm::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (!activated_ && (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)) {
        activated_ = true;
        ui::RunGuarded([this] { FormActivate(); });
    }
    return handled;
}

bool TMainFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ChannelEdn && event->type() == QEvent::FocusOut)
        ui::RunGuarded([this] { ChannelEdnExit(); });
    if (watched == InjectionTimeEdt && event->type() == QEvent::FocusOut)
        ui::RunGuarded([this] { InjectionTimeEdtExit(); });
    if (watched == RestEdit && event->type() == QEvent::FocusOut)
        ui::RunGuarded([this] { RestEditExit(); });
    return QMainWindow::eventFilter(watched, event);
}

void TMainFrm::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    ui::RunGuarded([this, &canClose] { FormCloseQuery(canClose); });
    event->setAccepted(canClose);
    if (canClose) ui::RunGuarded([this] { SaveMemory(); });
}

void TMainFrm::RestoreMemory() {
    const TWindowMemory memory;
    LastFolder = memory.LastFolder();
    // Each remembered setting through the session's settings value, on its own: a value the
    // session refuses (a settings file edited by hand) leaves that setting at its default.
    if (const std::optional<int32_t> channels = memory.Channels()) {
        TSurveySettings settings = Session->Settings();
        settings.channels = *channels;
        if (ApplySettings(settings).ok) ChannelEdn->setText(QString::number(*channels));
    }
    if (const std::optional<double> seconds = memory.TimePerInjection()) {
        TSurveySettings settings = Session->Settings();
        settings.timePerInjection = *seconds;
        if (ApplySettings(settings).ok)
            InjectionTimeEdt->setText(QString::fromStdString(
                numfmt::FormatGeneral(*seconds, 15, platform::DecimalSeparator())));
    }
    memory.RestoreGeometry(this);
}

void TMainFrm::SaveMemory() {
    CommitChannelEdit();
    TWindowMemory memory;
    memory.SetLastFolder(LastFolder);
    memory.SetChannels(Session->Settings().channels);
    memory.SetTimePerInjection(Session->TimePerInjection());
    memory.SaveGeometry(this);
    memory.Sync();
}

void TMainFrm::RememberFolder(const QString& fileName) {
    LastFolder = FolderOf(fileName);
    TWindowMemory memory;
    memory.SetLastFolder(LastFolder);
}

void TMainFrm::ShowFileInTitle(const QString& fileName) {
    // The caption the window always had stays; the file goes before it, marked while changed.
    setWindowTitle(QFileInfo(fileName).fileName() + "[*] \u2013 " + tr("Dedorov III"));
    setWindowModified(false);
}

void TMainFrm::MarkChanged() {
    // Only a title naming a file carries the mark.
    if (windowTitle().contains("[*]")) setWindowModified(true);
}

void TMainFrm::SavedAs(const QString& fileName) {
    ShowFileInTitle(fileName);
    MarkSaved();
}

void TMainFrm::ShowModified() {
    if (windowTitle().contains("[*]")) setWindowModified(Unsaved());
}

void TMainFrm::MarkSaved() {
    saved_ = Session->Snapshot();
    ShowModified();
}

bool TMainFrm::Unsaved() {
    return !Session->Snapshot().SameWork(saved_);
}

bool TMainFrm::MaySetAside() {
    FlushGrid(false);
    CommitChannelEdit();
    if (!Unsaved()) return true;
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    tr("The survey has changes that are not saved."), QMessageBox::NoButton,
                    this);
    box.setObjectName("UnsavedDlg");
    box.setInformativeText(tr("Save them first, discard them, or cancel?"));
    QPushButton* save = box.addButton(QMessageBox::Save);
    save->setObjectName("SaveBtn");
    QPushButton* discard = box.addButton(QMessageBox::Discard);
    discard->setObjectName("DiscardBtn");
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    cancel->setObjectName("CancelBtn");
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == discard) return true;
    if (box.clickedButton() != save) return false;
    Saveas1Click();
    // Saved unless Save as was cancelled or refused on the way.
    return !Unsaved();
}

void TMainFrm::Record(const QString& text, bool follows) {
    // Nothing is recorded while the window is being built (the remembered settings).
    if (showing_ || recorded_.Empty()) return;
    TSurveySnapshot now = Session->Snapshot();
    if (now.SameSurvey(recorded_)) return;
    undoStack_->push(new TSurveyCommand(
        text, recorded_, now, [this](const TSurveySnapshot& shown) { ShowSnapshot(shown); },
        follows));
    recorded_ = std::move(now);
    ShowModified();
}

void TMainFrm::FlushGrid(bool discard) {
    if (!StringGrid->isVisibleTo(this) || !StringGrid->isEnabledTo(this)) return;
    if (discard)
        StringGrid->DiscardEdit();
    else
        StringGrid->EndEdit();
    if (LastCol != 0 || LastRow != 0) StringGridGetEditText(0, 0, "0");
    Record(tr("Edit cell"));
}

void TMainFrm::ShowSnapshot(const TSurveySnapshot& snapshot) {
    const bool was = showing_;
    showing_ = true;
    StringGrid->DiscardEdit();
    gridModel_->Rebuild([&] { Session->Restore(snapshot); }, false);
    gridModel_->Replaced(Session->Borehole());
    StringGrid->SetCornerText(gridModel_->Text(0, 0));
    recorded_ = snapshot;
    LastCol = 0;
    LastRow = 0;
    CheckingCell = 0;
    lastText_.clear();
    // The measurement type: chosen in step 1, shown locked in the later steps.
    const bool borehole = Session->Borehole();
    (borehole ? BoreholeRb : SurfaceRb)->setChecked(true);
    TypeOfMeasurementClick();
    if (!Next1Btn->isEnabled()) {
        BoreholeRb->setEnabled(borehole);
        SurfaceRb->setEnabled(!borehole);
        MarkChosenType(true);
        BoreholeArrayTypeList->setVisible(borehole);
        ArrayTypeList->setVisible(!borehole);
    }
    ShowDefinition();
    LoadArrayPanel();
    const TSurveySettings settings = Session->Settings();
    if (!Next1Btn->isEnabled()) {
        const bool extra = !borehole && settings.OffersExtraSpacings();
        SecondSpacingGb->setVisible(extra);
        ThirdSpacingGb->setVisible(extra);
    }
    for (int k = 1; k < kNbSpacings; ++k)
        DepthLevelBtn[k]->setEnabled(settings.spacings[static_cast<size_t>(k)].multiple > 1);
    const char separator = platform::DecimalSeparator();
    InjectionTimeEdt->setText(
        QString::fromStdString(numfmt::FormatGeneral(settings.timePerInjection, 15, separator)));
    RestEdit->setText(QString::fromStdString(numfmt::FormatGeneral(settings.rest, 15, separator)));
    ListOptionsGb->Show(settings.list);
    {
        const QSignalBlocker quiet(AppendCb);
        AppendCb->setChecked(settings.list.append);
    }
    ShowCount(StringGrid->isVisibleTo(this) ? Session->Grid().CountShown()
                                            : Sequence->Cable.NbElectrodes);
    showing_ = was;
    ShowModified();
}

void TMainFrm::Undo1Click() {
    FlushGrid(true);
    CommitChannelEdit();
    undoStack_->undo();
}

void TMainFrm::Redo1Click() {
    FlushGrid(true);
    CommitChannelEdit();
    // A change made since the last undo replaced what could be redone.
    undoStack_->redo();
}

void TMainFrm::New1Click() {
    if (!MaySetAside()) return;
    // The instrument's channel count and time per injection stay for the next survey.
    const TSurveySettings kept = Session->Settings();
    gridModel_->Rebuild(
        [this, &kept] {
            Session->NewSurvey();
            TSurveySettings settings = Session->Settings();
            settings.channels = kept.channels;
            settings.timePerInjection = kept.timePerInjection;
            Session->Apply(settings);
        },
        false);
    ShowReadLayout();
    SurfaceRb->setChecked(true);
    TypeOfMeasurementClick();
    LoadArrayPanel();
    Record(tr("New survey"));
    setWindowTitle(tr("Dedorov III"));
    setWindowModified(false);
    MarkSaved();
}

void TMainFrm::Quit1Click() {
    close();
}

bool TMainFrm::AskDropElectrodes(int32_t count) {
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    count == 1 ? tr("The smaller grid leaves 1 numbered electrode outside; it "
                                    "will be removed.")
                               : tr("The smaller grid leaves %1 numbered electrodes outside; "
                                    "they will be removed.")
                                     .arg(count),
                    QMessageBox::NoButton, this);
    box.setObjectName("DropElectrodesDlg");
    box.setInformativeText(tr("Make the grid smaller all the same?"));
    QPushButton* shrink = box.addButton(tr("Remove them"), QMessageBox::DestructiveRole);
    shrink->setObjectName("RemoveElectrodesBtn");
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    cancel->setObjectName("CancelBtn");
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == shrink;
}

bool TMainFrm::AskOverwrite(const QString& fileName) {
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    tr("%1 already exists.\nDo you want to replace it?")
                        .arg(QFileInfo(fileName).fileName()),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("OverwriteDlg");
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// The sequence object is released with the window itself, so that no handler running after the
// close meets a missing sequence.
void TMainFrm::FormCloseQuery(bool& canClose) {
    canClose = MaySetAside();
}

void TMainFrm::FormActivate() {
    EnableChildren(ElectrodeLocationGb, false, false);
    EnableChildren(CoordinatePanel, false, true);
    QuadripolePanel2->setVisible(false);
    QuadripolePanel1->setVisible(false);
    StringGrid->setVisible(false);
    Spacing2CB->setCurrentIndex(0);
    Spacing3CB->setCurrentIndex(0);
    for (int n = 2; n <= 12; ++n) {
        const QString text = tr("%1 x spacing").arg(n);
        Spacing2CB->addItem(text);
        Spacing3CB->addItem(text);
    }
}

// ---- Steps ----

void TMainFrm::TypeOfMeasurementClick() {
    const bool borehole = BoreholeRb->isChecked();
    for (QLabel* z : {ZGridSpacingLbl, ZGridOffsetLbl, ZGridSizeLbl}) z->setVisible(borehole);
    for (QLabel* y : {YGridSpacingLbl, YGridOffsetLbl, YGridSizeLbl})
        y->setVisible(SurfaceRb->isChecked());
}

void TMainFrm::MarkChosenType(bool locked) {
    for (QRadioButton* button : {SurfaceRb, BoreholeRb}) {
        QPalette palette = QApplication::palette(button);
        if (locked && button->isChecked())
            for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
        button->setPalette(palette);
    }
}

void TMainFrm::Next1BtnClick() {
    EnableChildren(ElectrodeLocationGb, true, false);
    TypeOfMeasurementClick();
    TypeOfMeasurementGb->setEnabled(false);
    Next1Btn->setEnabled(false);
    BoreholeRb->setEnabled(BoreholeRb->isChecked());
    SurfaceRb->setEnabled(SurfaceRb->isChecked());
    MarkChosenType(true);
    const bool borehole = BoreholeRb->isChecked();
    BoreholeArrayTypeList->setVisible(borehole);
    SecondSpacingGb->setVisible(!borehole);
    ThirdSpacingGb->setVisible(!borehole);
    ArrayTypeList->setVisible(!borehole);

    Session->SetBorehole(borehole);
    Session->DeriveGrid();
    ShowDefinition();
    // The focused radio button was just disabled; keyboard work goes on in the first edit.
    XGridSpacingLblx->setFocus();
}

void TMainFrm::ShowDefinition() {
    const TCable& cable = Sequence->Cable;
    const char separator = platform::DecimalSeparator();
    // Two decimals, unless they would not give the grid back (a lab spacing of 2.5 cm, a grid
    // fitted to measured positions): then the shortest text that reads back as the same value,
    // so that "Next" builds the very grid the electrodes stand on.
    const auto fixed = [separator](float value) {
        const std::string two = numfmt::FormatFixed2(value, separator);
        std::string point = two;
        std::replace(point.begin(), point.end(), separator, '.');
        if (std::strtof(point.c_str(), nullptr) == value) return QString::fromStdString(two);
        char text[32];
        const auto [end, error] = std::to_chars(text, text + sizeof text, value,
                                                std::chars_format::fixed);
        std::string exact(text, error == std::errc() ? end : text);
        std::replace(exact.begin(), exact.end(), '.', separator);
        return QString::fromStdString(exact);
    };
    XGridSpacingLblx->setText(fixed(cable.SpacingX));
    YZGridSpacingLblx->setText(fixed(cable.SpacingYZ));
    LineGridXTxt->setText(QString::number(cable.NbNodesX));
    LineGridYZTxt->setText(QString::number(cable.NbNodesYZ));
    YZGridOffsetLblx->setText(fixed(cable.OriginYZ));
    XGridOffsetLblx->setText(fixed(cable.OriginX));
    stepTwoShown_ = StepTwoTexts();
}

void TMainFrm::Previous2BtnClick() {
    EnableChildren(ElectrodeLocationGb, false, false);
    TypeOfMeasurementGb->setEnabled(true);
    Next1Btn->setEnabled(true);
    BoreholeRb->setEnabled(true);
    SurfaceRb->setEnabled(true);
    MarkChosenType(false);
    (BoreholeRb->isChecked() ? BoreholeRb : SurfaceRb)->setFocus();
}

void TMainFrm::Next2BtnClick() {
    EnableChildren(ElectrodeLocationGb, false, false);
    if (!BuildGrid()) EnableChildren(ElectrodeLocationGb, true, false);
}

void TMainFrm::Previous3BtnClick() {
    EnableChildren(ElectrodeLocationGb, true, false);
    EnableChildren(CoordinatePanel, false, true);
    RefreshGrid();
    StringGrid->setVisible(false);
    XGridSpacingLblx->setFocus();
}

void TMainFrm::New3BtnClick() {
    if (!RefreshGrid()) return;
    StringGrid->setEnabled(false);
    EnableChildren(CoordinatePanel, false, true);
    QuadripolePanel1->setVisible(true);
    QuadripolePanel2->setVisible(true);
    LoadArrayPanel();
    (BoreholeRb->isChecked() ? BoreholeArrayTypeList : ArrayTypeList)->setFocus();
}

void TMainFrm::Previous4BtnClick() {
    StringGrid->setEnabled(true);
    EnableChildren(CoordinatePanel, true, true);
    QuadripolePanel1->setVisible(false);
    QuadripolePanel2->setVisible(false);
}

// ---- Node grid ----

bool TMainFrm::Borehole() const {
    return BoreholeRb->isEnabledTo(TypeOfMeasurementGb);
}

int32_t TMainFrm::CellNumber(int32_t col, int32_t row) const {
    return TrimmedNumber(gridModel_->Text(col, row));
}

void TMainFrm::ShowCount(int32_t count) {
    NbNodesLblx->setText(QString::number(count));
}

int32_t TMainFrm::NextFree(int32_t from) const {
    return Session->NextFree(from);
}

QStringList TMainFrm::StepTwoTexts() const {
    return {XGridSpacingLblx->text(), XGridOffsetLblx->text(), LineGridXTxt->text(),
            YZGridSpacingLblx->text(), YZGridOffsetLblx->text(), LineGridYZTxt->text()};
}

bool TMainFrm::StepTwoPending() const {
    return Next2Btn->isEnabled() && StepTwoTexts() != stepTwoShown_;
}

bool TMainFrm::ConfirmStepTwo() {
    Next2BtnClick();
    if (!StringGrid->isVisibleTo(this)) return false;
    New3BtnClick();
    return QuadripolePanel1->isVisibleTo(this);
}

bool TMainFrm::BuildGrid() {
    const char separator = platform::DecimalSeparator();
    // A text that is no number counts as 0, and the edit shows it.
    const auto readReal = [separator](QLineEdit* edit) {
        double value = 0.0;
        const std::string text = edit->text().toStdString();
        if (numfmt::ParseReal(numfmt::Trim(text), separator, value)) return value;
        edit->setText("0");
        return 0.0;
    };
    // Sizes are kept within the grid's 1..2000 nodes per axis; the edit shows what was used.
    const auto readSize = [](QLineEdit* edit) {
        int32_t size = 1;
        const std::string text = edit->text().toStdString();
        if (!numfmt::ParseInteger(numfmt::Trim(text), size)) size = 1;
        const int32_t used = std::clamp(size, 1, kMaxNodesPerAxis);
        if (used != size) edit->setText(QString::number(used));
        return used;
    };
    TGridDefinition definition;
    definition.spacingX = readReal(XGridSpacingLblx);
    definition.spacingYZ = readReal(YZGridSpacingLblx);
    definition.offsetX = readReal(XGridOffsetLblx);
    definition.offsetYZ = readReal(YZGridOffsetLblx);
    definition.sizeYZ = readSize(LineGridYZTxt);
    definition.sizeX = readSize(LineGridXTxt);
    definition.borehole = Borehole();
    // Numbered electrodes are not dropped by a smaller grid without asking.
    if (const int32_t outside = Session->ElectrodesOutside(definition);
        outside > 0 && !AskDropElectrodes(outside))
        return false;
    TSessionStatus status;
    gridModel_->Rebuild([&] { status = Session->DefineGrid(definition); }, definition.borehole);
    if (!status.ok) {
        platform::ShowMessage(status.Text());
        return false;
    }
    Record(tr("Grid definition"));
    StringGrid->SetCornerText(gridModel_->Text(0, 0));
    CheckingCell = 0;
    StringGrid->setVisible(true);
    LastRow = 0;
    LastCol = 0;
    EnableChildren(CoordinatePanel, true, true);
    ShowCount(Session->Grid().CountShown());
    stepTwoShown_ = StepTwoTexts();
    return true;
}

QString TMainFrm::StringGridGetEditText(int32_t col, int32_t row, const QString& text) {
    checkMovedCurrent_ = false;
    const QRect selection = StringGrid->Selection();
    if (selection.width() != 1 || selection.height() != 1 || CheckingCell == 1) return text;

    QString shown = text;
    if (col != LastCol || row != LastRow) {
        const TCellCheck check = Session->CheckCell(LastCol, LastRow, lastText_.toStdString());
        if (gridModel_->IsNodeCell(LastCol, LastRow))
            gridModel_->SetText(LastCol, LastRow,
                                QString::fromStdString(Session->Grid().Text(LastCol, LastRow)));
        if (check.outcome == TCellCheck::kDuplicate) {
            CheckingCell = 1;
            const int32_t previousCol = LastCol;
            const int32_t previousRow = LastRow;
            StringGrid->SetCurrentCell(previousCol, previousRow);
            platform::ShowMessage(check.status.Text());
            // Set after the nested editor opening on the previous cell, which clears it.
            checkMovedCurrent_ = true;
            shown = QString::number(check.replacement);
        } else if (check.outcome == TCellCheck::kRefused) {
            platform::ShowMessage(check.status.Text());
        }
        Record(tr("Edit cell"));
    }
    CheckingCell = 0;
    if (shown.isEmpty()) {
        const int32_t c = std::max(CellNumber(LastCol, LastRow), 0);
        if (const std::optional<int32_t> next = Session->SuggestNumber(c)) {
            shown = QString::number(*next);
        } else if (gridModel_->IsNodeCell(col, row)) {
            // Every number is in use: say so once, rather than suggest one that is refused.
            platform::ShowMessage(tr("The grid is full: electrode numbers 1 to %1 are all in "
                                     "use. Empty a cell to place another electrode.")
                                      .arg(kMaxElectrodeNumber - 1)
                                      .toStdString());
        }
    }
    LastCol = col;
    LastRow = row;
    lastText_ = text;
    return shown;
}

void TMainFrm::StringGridKeyUp(int key) {
    if (key == 13) StringGridGetEditText(0, 0, QString());
}

bool TMainFrm::RefreshGrid() {
    // A hidden grid (steps 1 and 2) was collected when it was hidden, and a file opened since
    // has replaced the table: its stale cells must not overwrite the table.
    if (!StringGrid->isVisibleTo(this)) return true;
    StringGrid->EndEdit();
    StringGrid->setVisible(false);
    platform::ProcessEvents();
    StringGrid->setVisible(true);
    if (StringGridGetEditText(0, 0, "0") != "0") {
        platform::ProcessEvents();
        return false;
    }
    const TSessionStatus collected = Session->Collect();
    if (!collected.ok) {
        platform::ShowMessage(collected.Text());
        return false;
    }
    Record(tr("Refresh"), true);
    ShowCount(Sequence->Cable.NbElectrodes);
    return true;
}

void TMainFrm::VerifGridBtnClick() {
    RefreshGrid();
}

void TMainFrm::ClearBtnClick() {
    // Numbers typed by hand are not thrown away without asking.
    if (const int32_t numbered = Session->Grid().CountShown(); numbered > 0) {
        QMessageBox box(
            QMessageBox::Question, windowTitle(),
            tr("Empty the node grid? Its %1 electrode numbers are removed.").arg(numbered),
            QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName("ClearGridDlg");
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes) return;
    }
    Session->ClearElectrodes();
    Next2BtnClick();
    Record(tr("Clear"));
}

void TMainFrm::StringGridClick() {
    const QRect selection = StringGrid->Selection();
    if (selection.width() != 1 || selection.height() != 1) return;
    StringGrid->SetCellEditing(true);
    StringGrid->OpenEditor();
    NbNodes = Session->Grid().CountShown();
    ShowCount(NbNodes);
}

void TMainFrm::StringGridMouseDown() {
    StringGrid->EndEdit();
    StringGrid->SetCellEditing(false);
}

void TMainFrm::StringGridMouseMove() {
    StringGrid->SetCellEditing(false);
}

void TMainFrm::StringGridMouseUp() {
    const QRect selection = StringGrid->Selection();
    if (selection.width() == 1 && selection.height() == 1) return;
    RunGridFunction();
}

void TMainFrm::RunGridFunction() {
    const QRect area = StringGrid->Selection();
    QPoint start = StringGrid->PressedCell();
    if (!area.contains(start) || keyboardGridFunction_) {
        // A keyboard selection (Shift+arrows) grows from its anchor, the corner opposite the
        // current cell: the numbering starts there, as a drag starts where it was pressed.
        const QPoint current = StringGrid->CurrentCell();
        start = QPoint(current.x() == area.left() ? area.right() : area.left(),
                       current.y() == area.top() ? area.bottom() : area.top());
        if (area.width() == 1) start.setX(area.left());
        if (area.height() == 1) start.setY(area.top());
    }
    // The view moves its current cell along with the mouse; a drag moves only the far corner of
    // the range, so the cell where it began becomes current again, the range kept. Editing is
    // off since the mouse moved, so no editor opens here.
    if (gridModel_->IsNodeCell(start.x(), start.y()))
        StringGrid->selectionModel()->setCurrentIndex(
            gridModel_->index(start.y() - 1, start.x() - 1), QItemSelectionModel::NoUpdate);

    TIncGridFrm dialog(this);
    if (area.width() > 1 && area.height() > 1) {
        dialog.SetIncrementIndex(0);
    } else if (area.width() == 1) {
        dialog.SetIncrementIndex(1);
        dialog.TypeOfIncrementRg->setEnabled(false);
    } else {
        dialog.SetIncrementIndex(0);
        dialog.TypeOfIncrementRg->setEnabled(false);
    }

    if (dialog.exec() == QDialog::Accepted) {
        if (dialog.SelectionIndex() == 1) {
            gridModel_->ClearRange(area.left(), area.top(), area.right(), area.bottom(), nullptr);
            Record(tr("Empty cells"));
        } else {
            int32_t step = 0;
            if (!numfmt::ParseInteger(numfmt::Trim(dialog.StepTxt->text().toStdString()), step))
                step = 0;
            // Every line of the selection, each going on from the one before.
            const TSessionStatus status =
                Session->NumberRange(area.left(), area.top(), area.right(), area.bottom(),
                                     start.x(), start.y(), dialog.IncrementIndex() == 0, step);
            gridModel_->CellsChanged();
            Record(tr("Grid function"));
            if (!status.ok) platform::ShowMessage(status.Text());
        }
    }
    // Back to the node grid, also where no window manager gives the window its activation back.
    activateWindow();
    StringGrid->setFocus(Qt::OtherFocusReason);
    NbNodes = Session->Grid().CountShown();
    StringGrid->SetCellEditing(true);
    if (!keyboardGridFunction_) StringGrid->OpenEditor();
    if (NbNodes < 0) NbNodes = 0;
    ShowCount(NbNodes);
}

void TMainFrm::GridFunctionKey() {
    if (!StringGrid->isVisible() || !StringGrid->isEnabled()) return;
    const QRect selection = StringGrid->Selection();
    if (selection.width() < 1 || selection.height() < 1) return;
    StringGrid->EndEdit();
    keyboardGridFunction_ = true;
    ui::RunGuarded([this] { RunGridFunction(); });
    keyboardGridFunction_ = false;
}

void TMainFrm::StringGridRowMoved(int32_t from, int32_t to) {
    // The headers are computed from their positions, so those between the two rows now show the
    // coordinates of their positions again; only the cells' numbers have moved.
    emit gridModel_->headerDataChanged(Qt::Vertical, std::min(from, to) - 1,
                                       std::max(from, to) - 1);
    Record(tr("Move row"));
}

void TMainFrm::StringGridColumnMoved(int32_t from, int32_t to) {
    emit gridModel_->headerDataChanged(Qt::Horizontal, std::min(from, to) - 1,
                                       std::max(from, to) - 1);
    Record(tr("Move column"));
}

// ---- Array panel ----

void TMainFrm::LoadArrayPanel() {
    ArrayTypeList->setCurrentIndex(Sequence->SurfaceArrayType);
    BoreholeArrayTypeList->setCurrentIndex(Sequence->BoreholeArrayType);
    for (int k = 0; k < kNbSpacings; ++k)
        DepthLevelTxt[k]->setText(QString::number(Sequence->Spacings[k].CountLevels()));
    const auto item = [](float value) {
        return value > 1.0f ? std::min(static_cast<int>(value) - 1, 11) : 0;
    };
    Spacing2CB->setCurrentIndex(item(Sequence->Spacings[1].Value));
    Spacing3CB->setCurrentIndex(item(Sequence->Spacings[2].Value));
    ChannelEdn->setText(QString::number(Sequence->NbChannels));
    RollAlongGb->SuggestSpread(Session->ElectrodeCount());
}

void TMainFrm::SetSpacingUnused(int index) {
    (index == 1 ? Spacing2CB : Spacing3CB)->setCurrentIndex(0);
    DepthLevelBtn[index]->setEnabled(false);
    DepthLevelTxt[index]->setText("0");
}

TSessionStatus TMainFrm::ApplySettings(const TSurveySettings& settings) {
    const TSessionStatus status = Session->Apply(settings);
    if (status.ok) Record(tr("Settings"));
    return status;
}

void TMainFrm::ShowRefusal(const TSessionStatus& status) {
    if (!status.ok) platform::ShowMessage(status.Text());
}

void TMainFrm::SpacingChange(int index) {
    const int item = (index == 1 ? Spacing2CB : Spacing3CB)->currentIndex();
    TSurveySettings settings = Session->Settings();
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
    ShowRefusal(ApplySettings(settings));
}

void TMainFrm::ArrayTypeListChange() {
    // The pole-pole reminder names the channel count the panel shows.
    CommitChannelEdit();
    const int index = ArrayTypeList->currentIndex();
    TSurveySettings settings = Session->Settings();
    settings.SelectArrayType(index);
    ShowRefusal(ApplySettings(settings));
    if (index == kCompletePolePole || index == kCrossDiagonalPolePole)
        platform::ShowMessage(tr(kPolePoleMessage).arg(settings.channels).toStdString());
    const bool extra = settings.OffersExtraSpacings();
    if (!extra) {
        SetSpacingUnused(1);
        SetSpacingUnused(2);
    }
    SecondSpacingGb->setVisible(extra);
    ThirdSpacingGb->setVisible(extra);
}

void TMainFrm::BoreholeArrayTypeListChange() {
    TSurveySettings settings = Session->Settings();
    settings.SelectArrayType(BoreholeArrayTypeList->currentIndex());
    ShowRefusal(ApplySettings(settings));
}

void TMainFrm::Spacing2CBChange() {
    SpacingChange(1);
}

void TMainFrm::Spacing3CBChange() {
    SpacingChange(2);
}

void TMainFrm::ChannelEdnExit() {
    int32_t count = -1;
    if (!numfmt::ParseInteger(numfmt::Trim(ChannelEdn->text().toStdString()), count)) count = -1;
    TSurveySettings settings = Session->Settings();
    settings.channels = count;
    if (!ApplySettings(settings).ok) {
        // Back to the last valid count, the one the session holds.
        platform::Beep();
        ChannelEdn->setText(QString::number(Session->Settings().channels));
    }
}

void TMainFrm::ListOptionsChange() {
    TSurveySettings settings = Session->Settings();
    settings.list = ListOptionsGb->Options();
    settings.list.append = AppendCb->isChecked();
    ShowRefusal(ApplySettings(settings));
}

void TMainFrm::ChannelEdnUpDownChanging() {
    ChannelEdn->setFocus();
}

void TMainFrm::InjectionTimeEdtExit() {
    double seconds = 0.0;
    const std::string typed = InjectionTimeEdt->text().toStdString();
    if (numfmt::ParseReal(numfmt::Trim(typed), platform::DecimalSeparator(), seconds) &&
        Session->SetTimePerInjection(seconds).ok) {
        Record(tr("Settings"));
        return;
    }
    // Anything else goes back to the time the session holds.
    platform::Beep();
    InjectionTimeEdt->setText(QString::fromStdString(
        numfmt::FormatGeneral(Session->TimePerInjection(), 15, platform::DecimalSeparator())));
}

void TMainFrm::RestEditExit() {
    double seconds = 0.0;
    const std::string typed = RestEdit->text().toStdString();
    if (numfmt::ParseReal(numfmt::Trim(typed), platform::DecimalSeparator(), seconds) &&
        Session->SetRestTime(seconds).ok) {
        Record(tr("Settings"));
        return;
    }
    platform::Beep();
    RestEdit->setText(QString::fromStdString(
        numfmt::FormatGeneral(Session->RestTime(), 15, platform::DecimalSeparator())));
}

void TMainFrm::CommitChannelEdit() {
    if (ChannelEdn->text() != QString::number(Session->Settings().channels)) ChannelEdnExit();
}

void TMainFrm::DepthLevelBtnClick(QToolButton* sender) {
    if (sender == nullptr) return;
    const int k = sender->property("tag").toInt();
    if (k < 0 || k >= kNbSpacings) return;
    TSurveySettings settings = Session->Settings();
    TEditLevelFrm dialog(this, k, &settings);
    if (dialog.exec() == QDialog::Accepted) ShowRefusal(ApplySettings(settings));
    DepthLevelTxt[k]->setText(QString::number(Sequence->Spacings[k].CountLevels()));
}

void TMainFrm::ComputeBtnClick() {
    CommitChannelEdit();
    InjectionTimeEdtExit();
    RestEditExit();
    ListOptionsGb->Commit();
    TSurveySettings settings = Session->Settings();
    settings.list = ListOptionsGb->Options();
    settings.list.append = AppendCb->isChecked() && !RollAlongGb->Active();
    settings.rollAlong = RollAlongGb->Request();
    settings.rollAlong.active = RollAlongGb->Active();
    settings.SelectMeasurementType(BoreholeRb->isChecked());
    if (const TSessionStatus applied = ApplySettings(settings); !applied.ok) {
        platform::ShowMessage(applied.Text());
        return;
    }
    const TListOptions& options = settings.list;
    if (settings.rollAlong.active) {
        // The spread's list moved along the line: the first station's list is the one on hand.
        TRollAlongResult rolled;
        TSessionStatus status;
        {
            const platform::BusyCursor busy;
            status = Session->RollAlong(rolled);
        }
        if (!status.ok) {
            platform::ShowMessage(status.Text());
            return;
        }
        Record(tr("Roll-along"));
        TViewComputedFRm dialog(this);
        dialog.SetTimePerInjection(Session->TimePerInjection());
        const TListStatistics& first = rolled.stations.front().statistics;
        dialog.SetOriginalStatistics(first.quadripoles, first.injections, first.channelsUsed);
        dialog.SetOptimizedStatistics(first.quadripoles, first.injections, first.channelsUsed,
                                      first.injections);
        dialog.SetRollAlong(rolled);
        if (dialog.exec() == QDialog::Accepted) Saveas1Click();
        return;
    }
    const bool listOperations = options.append || options.reciprocals || options.maxK > 0.0;
    TListResult listed;
    {
        // Restores the cursor however the computation ends.
        const platform::BusyCursor busy;
        listed = Session->ComputeList();
    }
    Record(options.append ? tr("Append") : tr("Compute"));
    MarkChanged();
    if (ShowStatistics(listed, options, listOperations)) Saveas1Click();
}

bool TMainFrm::ShowStatistics(const TListResult& listed, const TListOptions& options,
                              bool countsShown) {
    TViewComputedFRm dialog(this);
    dialog.SetTimePerInjection(Session->TimePerInjection());
    const TComputeResult& result = listed.statistics;
    if (countsShown) dialog.SetListCounts(listed.counts, options);
    dialog.SetOriginalStatistics(result.original.quadripoles, result.original.injections,
                                 result.original.channelsUsed);
    dialog.SetOptimizedStatistics(result.optimized.quadripoles, result.optimized.injections,
                                  result.optimized.channelsUsed, result.original.injections);
    if (result.full) dialog.SetFullReport(QString::fromStdString(result.FullReport()));
    dialog.SetEmptyReport(QString::fromStdString(result.emptyReport));
    dialog.SetRest(result.rest);
    return dialog.exec() == QDialog::Accepted;
}

void TMainFrm::ViewBtnClick() {
    TEditSequenceFrm dialog(this, Sequence);
    dialog.SetBorehole(BoreholeRb->isChecked());
    dialog.SetBridges(Session->Bridges());
    dialog.exec();
}

void TMainFrm::Plot1Click() {
    // With a roll-along line planned the plot shows the whole line in global numbers, each
    // station marked over the positions it covers; a line beyond the sequence object's
    // capacities shows the first station's list.
    std::unique_ptr<TSequence> line;
    std::vector<std::pair<double, double>> stations;
    if (const TRollAlongResult* rolled = Session->LastRollAlong()) {
        line = std::make_unique<TSequence>();
        std::string why;
        if (rolled->line.ToSequence(*line, why)) {
            for (const TStationSummary& s : rolled->stations) {
                const auto at = [&](int32_t position) {
                    return rolled->line.Electrodes[static_cast<size_t>(position - 1)].X;
                };
                stations.emplace_back(at(s.firstPosition),
                                      at(s.firstPosition + rolled->plan.spread - 1));
            }
        } else {
            line.reset();
        }
    }
    TEditSequenceFrm dialog(this, line ? line.get() : Sequence);
    dialog.SetStations(stations);
    if (!line) dialog.SetBridges(Session->Bridges());
    dialog.SetBorehole(BoreholeRb->isChecked());
    dialog.ShowPlotPage();
    dialog.exec();
}

void TMainFrm::OptimizedDesign1Click() {
    CommitChannelEdit();
    InjectionTimeEdtExit();
    // The electrodes the grid shows, as Save as takes them.
    if (StringGrid->isVisibleTo(this) && !RefreshGrid()) return;
    Session->SetBorehole(BoreholeRb->isChecked());
    TDesignBudgetFrm ask(this, Sequence->NbChannels, Session->TimePerInjection());
    if (ask.exec() != QDialog::Accepted) return;

    QProgressDialog progress(tr("Designing the sequence..."), tr("Cancel"), 0, 1000, this);
    progress.setObjectName("DesignProgress");
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    progress.show();
    TDesignOptions options;
    options.channels = Sequence->NbChannels;
    const TSurveyDesignResult result =
        Session->Design(ask.Budget(), options, [&progress](double fraction) {
            progress.setValue(static_cast<int>(fraction * 1000));
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
    progress.close();
    if (result.cancelled) return;
    if (!result.status.ok) {
        platform::ShowMessage(result.status.Text());
        return;
    }
    Record(tr("Optimized design"));
    TDesignStatisticsFrm dialog(this, result, Session->Resolution(), *Sequence,
                                Session->Borehole());
    if (dialog.exec() == QDialog::Accepted) Saveas1Click();
}

void TMainFrm::Saveas1Click() {
    CommitChannelEdit();
    ListOptionsGb->Commit();
    // A grid definition typed in step 2 but not confirmed with Next: the file must follow what
    // the edits show, so it is confirmed before saving.
    const bool pending = StepTwoPending();
    if (!RefreshGrid()) return;
    bool electrodesOnly = false;
    if (Session->ListIsStale() || (pending && Session->Sequence().NbQuadripoles > 0)) {
        switch (AskStaleList()) {
            case StaleListAnswer::ComputeAgain:
                if (pending && !ConfirmStepTwo()) return;
                // The statistics dialog's OK comes back here with a list that matches.
                ComputeBtnClick();
                return;
            case StaleListAnswer::ElectrodesOnly:
                electrodesOnly = true;
                break;
            case StaleListAnswer::Cancel:
                return;
        }
    }
    if (pending && !ConfirmStepTwo()) return;
    const QString fileName = ChooseSaveFile ? ChooseSaveFile(LastFolder) : QString();
    if (fileName.isEmpty()) return;
    if (QFileInfo::exists(fileName) && !AskOverwrite(fileName)) return;
    RememberFolder(fileName);
    TSaveAsFrm dialog(this);
    dialog.SetFileName(fileName);
    dialog.SetPoleQuadripoles(HasPoleQuadripole(*Sequence));
    dialog.SetPotentialRemote(HasPotentialRemote(*Sequence));
    if (electrodesOnly) dialog.SetElectrodesOnly();
    // The file is written from the dialog's OK, so that a refusal leaves the dialog open with
    // the field to change.
    int32_t remote = 0, remotePotential = 0;
    std::string warning;
    dialog.Write = [this, &fileName, &remote, &remotePotential,
                    &warning](const TSaveAsFrm& options) {
        const TFileStatus written =
            options.Format() == TInteropFormat::Native
                ? Session->Save(LocalFileName(fileName), options.Sections(), options.Separator(),
                                platform::DecimalSeparator())
                : Session->Export(LocalFileName(fileName), options.Format(),
                                  options.ExportOptions(), &remote, &remotePotential);
        if (written.ok) warning = written.warning;
        return written;
    };
    if (dialog.exec() != QDialog::Accepted) return;
    SavedAs(fileName);
    if (remote != 0 && remotePotential != 0)
        platform::ShowMessage(tr("Remote electrodes written as electrodes %1 (current) and %2 "
                                 "(potential)")
                                  .arg(remote)
                                  .arg(remotePotential)
                                  .toStdString());
    else if (remote != 0)
        platform::ShowMessage(
            tr("Remote electrode written as electrode %1").arg(remote).toStdString());
    // Saved, but another user's file could not keep its owner or group: said, not hidden.
    if (!warning.empty()) platform::ShowMessage(warning);
    SaveRollAlongFiles(fileName, dialog);
}

void TMainFrm::SaveRollAlongFiles(const QString& fileName, const TSaveAsFrm& dialog) {
    // The first station's file is the one just written; the following stations' goes beside it
    // with "-next" before the suffix, the whole line in global numbers with "-line".
    if (Session->LastRollAlong() == nullptr) return;
    const std::string first = LocalFileName(fileName);
    const std::string next = TSurveySession::FollowingName(first);
    std::string line = next;
    line.replace(line.rfind("-next"), 5, "-line");
    TExportOptions options = dialog.ExportOptions();
    options.nativeSeparator = dialog.Separator();
    using Part = TSurveySession::TRollAlongPart;
    for (const auto& [part, name] : {std::pair{Part::kFollowing, next}, std::pair{Part::kLine, line}}) {
        const TFileStatus written =
            Session->ExportRollAlong(part, name, dialog.Format(), options, nullptr, dialog.Sections());
        if (!written.ok) {
            platform::ShowMessage(ui::FileMessage(written, name));
            return;
        }
        if (!written.warning.empty()) platform::ShowMessage(written.warning);
    }
    platform::ShowMessage(tr("Roll-along: the following stations in %1, the whole line in %2")
                              .arg(QString::fromStdString(next), QString::fromStdString(line))
                              .toStdString());
}

TMainFrm::StaleListAnswer TMainFrm::AskStaleList() {
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    Session->ListMatchesElectrodes() && !StepTwoPending()
                        ? tr("The quadripole list was computed for other settings than the ones "
                             "shown now.")
                        : tr("The quadripole list was computed for other electrodes than the ones "
                             "on the grid now."),
                    QMessageBox::NoButton, this);
    box.setObjectName("StaleListDlg");
    box.setInformativeText(tr("Compute the list again, save the electrodes alone, or cancel?"));
    QPushButton* compute = box.addButton(tr("Compute again"), QMessageBox::AcceptRole);
    compute->setObjectName("ComputeAgainBtn");
    QPushButton* electrodes = box.addButton(tr("Save electrodes alone"), QMessageBox::ActionRole);
    electrodes->setObjectName("ElectrodesOnlyBtn");
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    cancel->setObjectName("CancelBtn");
    box.setDefaultButton(compute);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == compute) return StaleListAnswer::ComputeAgain;
    if (box.clickedButton() == electrodes) return StaleListAnswer::ElectrodesOnly;
    return StaleListAnswer::Cancel;
}

void TMainFrm::Open1Click() {
    // The grid on screen is collected first, so that a failed open leaves it as it was.
    if (StringGrid->isVisibleTo(this) && !RefreshGrid()) return;
    if (!MaySetAside()) return;
    const QString fileName = ChooseOpenFile ? ChooseOpenFile(LastFolder) : QString();
    if (fileName.isEmpty()) return;
    RememberFolder(fileName);
    const TFileStatus opened = Session->Open(LocalFileName(fileName), platform::DecimalSeparator());
    if (!opened.ok) {
        platform::ShowMessage(ReadFailure(opened, fileName));
        return;
    }
    ShowReadLayout();
    Record(tr("Open"));
    ShowFileInTitle(fileName);
    MarkSaved();
    ShowLayoutReport();
}

std::string TMainFrm::ReadFailure(const TFileStatus& status, const QString& fileName) const {
    // Every message about a file names it, and the line where there is one.
    return ui::FileMessage(status, LocalFileName(fileName));
}

void TMainFrm::ShowLayoutReport() {
    if (Session->LayoutReport().fitted) platform::ShowMessage(Session->LayoutReport().Text());
}

void TMainFrm::PositionTolerance1Click() {
    if (!ChooseTolerance) return;
    TSurveySettings settings = Session->Settings();
    const std::optional<double> percent = ChooseTolerance(settings.positionTolerance);
    if (!percent) return;
    settings.positionTolerance = *percent;
    ShowRefusal(ApplySettings(settings));
}

void TMainFrm::ShowReadLayout() {
    gridModel_->Replaced(Session->Borehole());
    Previous4BtnClick();
    EnableChildren(ElectrodeLocationGb, true, false);
    EnableChildren(CoordinatePanel, false, true);
    StringGrid->setVisible(false);
    Previous2BtnClick();
    ShowCount(Sequence->Cable.NbElectrodes);
}

void TMainFrm::Import1Click() {
    CommitChannelEdit();
    // The grid on screen is collected first: a list naming electrodes only refers to them, and
    // a failed import leaves the grid as it was.
    if (StringGrid->isVisibleTo(this) && !RefreshGrid()) return;
    if (!MaySetAside()) return;
    const QString fileName = ChooseImportFile ? ChooseImportFile(LastFolder) : QString();
    if (fileName.isEmpty()) return;
    RememberFolder(fileName);
    TFileStatus imported;
    {
        const platform::BusyCursor busy;
        imported = Session->Import(LocalFileName(fileName), std::nullopt);
    }
    if (!imported.ok) {
        platform::ShowMessage(ReadFailure(imported, fileName));
        return;
    }
    // The steps as after Open then Next, Next, Next, in the measurement type of the file.
    ShowReadLayout();
    Record(tr("Import"));
    ShowFileInTitle(fileName);
    MarkSaved();
    ShowLayoutReport();
    (Session->Borehole() ? BoreholeRb : SurfaceRb)->setChecked(true);
    Next1BtnClick();
    Next2BtnClick();
    if (!StringGrid->isVisibleTo(this)) return;  // the grid could not be built: said so
    New3BtnClick();
    if (!QuadripolePanel1->isVisible()) return;

    RestEditExit();
    TListResult scheduled;
    {
        const platform::BusyCursor busy;
        Session->Schedule(Sequence->NbChannels, scheduled);
    }
    Record(tr("Import"), true);
    if (ShowStatistics(scheduled, TListOptions{}, true)) Saveas1Click();
}

void TMainFrm::Apropos1Click() {
    TAboutBoxFrm dialog(this);
    dialog.exec();
}

// ---- Help menu ----

void TMainFrm::ShowHelp() {
    THelpLauncher::Show(this, QCoreApplication::applicationDirPath(), ChmViewerRegistered);
}

void TMainFrm::Rubriquedaide1Click() {
    ShowHelp();
}
void TMainFrm::Homepage1Click() {
    platform::OpenDocument(links::kHomePage);
}
void TMainFrm::Productsupport1Click() {
    platform::OpenDocument(links::kSupportPage);
}
void TMainFrm::Lastupdate1Click() {
    platform::OpenDocument(links::kDownloadPage);
}
