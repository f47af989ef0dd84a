/*
 * Main window that takes a survey through four steps: the measurement type, the grid definition,
 * editing the node grid, and computing the quadripole list in the array panel. Next and Previous
 * buttons open, enable and hide the panels of each step. All data lives in one TSurveySession
 * owned here; the grid model, the grid controller and the array panel work on it by reference.
 * Each change goes through Record as a TSurveyCommand holding the snapshot before and after, and
 * undo or redo shows a snapshot through ShowSnapshot. saved_ holds the last saved snapshot, and
 * Unsaved compares against it for the title mark and the close question.
 */
#include "ui/Main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScrollArea>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/NumberFormat.h"
#include "platform/Platform.h"
#include "session/SurveySession.h"
#include "ui/About.h"
#include "ui/ApplicationIcon.h"
#include "ui/ArrayPanel.h"
#include "ui/Designdlg.h"
#include "ui/Editsequence.h"
#include "ui/FileMessage.h"
#include "ui/GridDefinitionBox.h"
#include "ui/Guarded.h"
#include "ui/HelpLauncher.h"
#include "ui/Links.h"
#include "ui/NodeGridController.h"
#include "ui/NodeGridModel.h"
#include "ui/NodeGridView.h"
#include "ui/PanelParts.h"
#include "ui/Saveas.h"
#include "ui/ScreenFit.h"
#include "ui/SurveyCommand.h"
#include "ui/Viewcomputed.h"
#include "ui/WindowMemory.h"

using panelparts::EnableChildren;
using panelparts::StepButton;

namespace {

// True when some quadripole of the list uses the remote pole (electrode 0).
bool HasPoleQuadripole(const TSequence& sequence) {
    // Goes over the first NbQuadripoles entries; any of the four electrodes at 0 makes the list
    // need the remote.
    for (int32_t i = 0; i < sequence.NbQuadripoles; ++i) {
        const Quadripole& q = sequence.Quadripoles[i];
        if (q.A == 0 || q.B == 0 || q.M == 0 || q.N == 0) return true;
    }
    return false;
}

// A pole-pole quadripole: its potential electrodes include the remote.
bool HasPotentialRemote(const TSequence& sequence) {
    // Only M or N count here: a quadripole with only A or B at 0 makes HasPoleQuadripole true but
    // not this.
    for (int32_t i = 0; i < sequence.NbQuadripoles; ++i) {
        const Quadripole& q = sequence.Quadripoles[i];
        if (q.M == 0 || q.N == 0) return true;
    }
    return false;
}

// A command of the window as the handler of a connection or a callback: it runs guarded, so
// that an exception it throws is shown and never crosses the toolkit's event delivery.
auto Command(TMainFrm* frm, void (TMainFrm::*method)()) {
    // Calls the member function on frm, as in Command(this, &TMainFrm::Open1Click), inside
    // ui::Guarded.
    return ui::Guarded([frm, method] { (frm->*method)(); });
}

// The folder of a chosen file, ending with '/', as the window keeps it.
QString FolderOf(const QString& fileName) {
    // For example, "/data/s.txt" gives "/data/"; a relative name is first made absolute against
    // the current folder.
    return QFileInfo(fileName).absolutePath() + "/";
}

// A file name as the file system spells it, for the core's file operations.
std::string LocalFileName(const QString& fileName) {
    // QFile::encodeName gives the bytes of the local file system's encoding, so names with
    // non-ASCII letters reach the core as the file system spells them.
    return QFile::encodeName(fileName).toStdString();
}

}  // namespace

// session_ is created in the initializer list because the grid model and the controller below take
// references into it.
TMainFrm::TMainFrm() : QMainWindow(nullptr), session_(std::make_unique<TSurveySession>()) {
    setObjectName("MainFrm");
    setWindowTitle(tr("Dedorov III"));

    // Every change of the survey, undone and redone through the session's snapshots.
    undoStack_ = new QUndoStack(this);
    undoStack_->setObjectName("UndoStack");
    // At most 200 steps are kept; QUndoStack drops the oldest beyond that.
    undoStack_->setUndoLimit(200);
    BuildMenu();
    menuBar()->setObjectName("MainMenu1");
    // F10 opens the menu bar on its first menu, as on other desktops (Alt+letter opens one).
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // With no menus there is nothing to open. Otherwise the bar takes the focus and its first menu
    // becomes active.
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
    // The model shows the session's grid, and the view shows the model's top-left text in its
    // corner.
    gridModel_ = new TNodeGridModel(session_->Grid(), this);
    StringGrid = new TNodeGridView(gridHost);
    StringGrid->setObjectName("StringGrid");
    StringGrid->setModel(gridModel_);
    StringGrid->SetCornerText(gridModel_->Text(0, 0));
    gridLayout->addWidget(StringGrid);
    // The controller edits the session's grid and reports back through two callbacks: a change to
    // record with its caption, and a new node count.
    gridController_ = new TNodeGridController(
        *session_, StringGrid, gridModel_, this,
        [this](const QString& text, bool follows) { Record(text, follows); },
        [this](int32_t count) { ShowCount(count); });
    // Any cell change sets the title's mark at once; Record later compares snapshots and may clear
    // it.
    connect(gridModel_, &QAbstractItemModel::dataChanged, this, [this] { MarkChanged(); });
    // The panel applies settings through ApplySettings, so each accepted change is recorded for
    // undo.
    arrayPanel_ = new TArrayPanel(
        *session_, [this](const TSurveySettings& settings) { return ApplySettings(settings); },
        this);
    connect(arrayPanel_, &TArrayPanel::ComputeClicked, this,
            Command(this, &TMainFrm::ComputeBtnClick));
    connect(arrayPanel_, &TArrayPanel::ViewClicked, this, Command(this, &TMainFrm::ViewBtnClick));
    connect(arrayPanel_, &TArrayPanel::SaveClicked, this, Command(this, &TMainFrm::Saveas1Click));
    middle->addWidget(gridHost, 1);
    middle->addWidget(arrayPanel_);
    layout->addLayout(middle, 1);
    layout->addWidget(BuildBottomPanel());
    // On a small or scaled screen the window may be smaller than its panels: they scroll.
    setCentralWidget(screenfit::Scrolling(central, this));

    // The design size, taller when the array panel needs it, within the screen's free area and
    // on it; then the last session's folder, channel count, time per injection and geometry.
    const QWidget* panelContent = arrayPanel_->findChild<QWidget*>("QuadripoleContent");
    // The panel's content widget must exist under that name. With the fixed 105 and 28 heights, a
    // 25-pixel menu bar and a 700-pixel content, the height is 858, more than 760, so the asked
    // size is 994 by 858.
    const int panelHeight = TopPanel->height() + BottomPanel->height() +
                            menuBar()->sizeHint().height() + panelContent->sizeHint().height();
    screenfit::ResizeAndCentre(this, QSize(994, std::max(760, panelHeight)));
    // RestoreMemory applies the remembered settings through ApplySettings. Its calls to Record do
    // nothing, because recorded_ is still empty here.
    RestoreMemory();
    // The survey as the window starts: nothing to save, nothing to undo.
    recorded_ = session_->Snapshot();
    saved_ = recorded_;

    // The program's icon, unless the application already carries one; the About box shows it.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(appicon::ApplicationIcon());

    // The file and value choosers are kept as function members; callers check that one is set
    // before calling it, and an empty name or nullopt means cancelled.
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
    // The percent is bounded to 1..50 with no decimals, so only whole percents come back;
    // cancelling gives nullopt.
    ChooseTolerance = [this](double current) -> std::optional<double> {
        bool ok = false;
        const double percent = QInputDialog::getDouble(
            this, tr("Position tolerance"),
            tr("Largest distance of an electrode from its node, in percent of the spacing:"),
            current, 1.0, 50.0, 0, &ok);
        if (!ok) return std::nullopt;
        return percent;
    };
    // The first filter lists the sequence suffixes the import is offered; "All files" lets any
    // other name be picked.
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
    // takeCentralWidget hands the central widget out of the window, and the unique_ptr deletes it
    // when this body ends, before session_ is destroyed.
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
    // QuitRole lets the platform put Quit where its desktop expects it, such as the application
    // menu on macOS.
    quit->setMenuRole(QAction::QuitRole);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName("Edit1");
    QAction* undo = edit->addAction(tr("&Undo"), this, Command(this, &TMainFrm::Undo1Click));
    undo->setObjectName("Undo1");
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Undo and Redo start disabled; the stack's canUndoChanged and canRedoChanged enable them once
    // it has something.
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
    // Without this, menus do not show their actions' tips, and the undo and redo tips would stay
    // hidden.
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
        help->addAction(tr("Help &topics"), this, Command(this, &TMainFrm::ShowHelp));
    helpTopics->setObjectName("Rubriquedaide1");
    helpTopics->setShortcut(QKeySequence(Qt::Key_F1));
    help->addSeparator()->setObjectName("N1");
    QMenu* web = help->addMenu(tr("Viro Rizoruduzer on the web"));
    web->setObjectName("ZuviRodudoravuvontheweb1");
    web->menuAction()->setObjectName("ZuviRodudoravuvontheweb1Action");
    // The web entries open fixed addresses through the desktop, each guarded like the other
    // commands.
    web->addAction(tr("Home page"), this,
                   ui::Guarded([] { platform::OpenDocument(links::kHomePage); }))
        ->setObjectName("Homepage1");
    web->addAction(tr("Product support"), this,
                   ui::Guarded([] { platform::OpenDocument(links::kSupportPage); }))
        ->setObjectName("Productsupport1");
    web->addAction(tr("Last update"), this,
                   ui::Guarded([] { platform::OpenDocument(links::kDownloadPage); }))
        ->setObjectName("Lastupdate1");
    help->addSeparator()->setObjectName("N2");
    help->addAction(tr("&About"), this, Command(this, &TMainFrm::Apropos1Click))
        ->setObjectName("Apropos1");
}

QWidget* TMainFrm::BuildTopPanel() {
    TopPanel = panelparts::Panel("TopPanel", QFrame::Sunken, this);
    // The constructor adds this fixed height to the window height it asks for.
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
    // Surface is the type a new window and a new survey start from.
    SurfaceRb->setChecked(true);
    BoreholeRb = new QRadioButton(tr("Borehole ( X,Z location)"), TypeOfMeasurementGb);
    BoreholeRb->setObjectName("BoreholeRb");
    Next1Btn = StepButton("Next1Btn", tr("Next"), true, TypeOfMeasurementGb);
    type->addWidget(SurfaceRb, 0, 0, 1, 2);
    type->addWidget(BoreholeRb, 1, 0, 1, 2);
    type->addWidget(Next1Btn, 2, 1, Qt::AlignRight);
    type->setColumnStretch(0, 1);
    // A switch emits toggled for both buttons, once off and once on; the checked test makes
    // TypeOfMeasurementClick run once.
    for (QRadioButton* button : {SurfaceRb, BoreholeRb})
        connect(button, &QRadioButton::toggled, this, ui::Guarded([this](bool checked) {
                    if (checked) TypeOfMeasurementClick();
                }));
    connect(Next1Btn, &QToolButton::clicked, this, Command(this, &TMainFrm::Next1BtnClick));

    definitionBox_ = new TGridDefinitionBox(TopPanel);
    connect(definitionBox_, &TGridDefinitionBox::PreviousClicked, this,
            Command(this, &TMainFrm::Previous2BtnClick));
    connect(definitionBox_, &TGridDefinitionBox::NextClicked, this,
            Command(this, &TMainFrm::Next2BtnClick));

    top->addWidget(TypeOfMeasurementGb);
    top->addWidget(definitionBox_);
    top->addStretch(1);
    return TopPanel;
}

QWidget* TMainFrm::BuildBottomPanel() {
    using panelparts::Panel;
    BottomPanel = Panel("BottomPanel", QFrame::Plain, this);
    // The constructor also counts this fixed height.
    BottomPanel->setFixedHeight(28);
    auto* bottom = new QHBoxLayout(BottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);

    CoordinatePanel = Panel("CoordinatePanel", QFrame::Sunken, BottomPanel);
    auto* coordinates = new QHBoxLayout(CoordinatePanel);
    coordinates->setContentsMargins(1, 1, 1, 1);
    coordinates->setSpacing(0);
    QFrame* panel1 = Panel("Panel1", QFrame::Plain, CoordinatePanel);
    auto* left = new QHBoxLayout(panel1);
    left->setContentsMargins(2, 0, 2, 0);
    left->setSpacing(6);
    QToolButton* previous3 = StepButton("Previous3Btn", tr("Previous"), false, panel1);
    // Refresh and Clear: flat buttons with their icon beside the caption.
    const auto tool = [panel1](const char* name, const QString& caption, QStyle::StandardPixmap icon) {
        auto* button = new QToolButton(panel1);
        button->setObjectName(name);
        button->setText(caption);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(panel1->style()->standardIcon(icon));
        return button;
    };
    QToolButton* refresh = tool("VerifGridBtn", tr("Refresh"), QStyle::SP_BrowserReload);
    QToolButton* clear = tool("ClearBtn", tr("Clear"), QStyle::SP_DialogResetButton);
    QLabel* countLabel = panelparts::Label("NbNodesLbl", tr("Nb Nodes :"), panel1);
    NbNodesLblx = panelparts::ValueDisplay("NbNodesLblx", "0", panel1);
    NbNodesLblx->setFixedWidth(60);
    left->addWidget(previous3);
    left->addSpacing(20);
    left->addWidget(refresh);
    left->addWidget(clear);
    left->addSpacing(20);
    left->addWidget(countLabel);
    left->addWidget(NbNodesLblx);
    left->addStretch(1);
    QFrame* panel2 = Panel("Panel2", QFrame::Plain, CoordinatePanel);
    panel2->setFixedWidth(89);
    auto* right = new QHBoxLayout(panel2);
    right->setContentsMargins(0, 0, 2, 0);
    QToolButton* next3 = StepButton("New3Btn", tr("Next"), true, panel2);
    right->addWidget(next3, 0, Qt::AlignRight);
    coordinates->addWidget(panel1, 1);
    coordinates->addWidget(panel2);
    connect(previous3, &QToolButton::clicked, this, Command(this, &TMainFrm::Previous3BtnClick));
    connect(refresh, &QToolButton::clicked, this, ui::Guarded([this] { gridController_->Refresh(); }));
    connect(clear, &QToolButton::clicked, this, Command(this, &TMainFrm::ClearBtnClick));
    connect(next3, &QToolButton::clicked, this, Command(this, &TMainFrm::New3BtnClick));

    QuadripolePanel2 = Panel("QuadripolePanel2", QFrame::Plain, BottomPanel);
    // Takes the array panel's width, so arrayPanel_ must be built before BuildBottomPanel, as the
    // constructor does.
    QuadripolePanel2->setFixedWidth(arrayPanel_->width());
    auto* fourth = new QHBoxLayout(QuadripolePanel2);
    fourth->setContentsMargins(2, 0, 2, 0);
    QToolButton* previous4 = StepButton("Previous4Btn", tr("Previous"), false, QuadripolePanel2);
    fourth->addWidget(previous4, 0, Qt::AlignLeft);
    connect(previous4, &QToolButton::clicked, this, Command(this, &TMainFrm::Previous4BtnClick));

    bottom->addWidget(CoordinatePanel, 1);
    bottom->addWidget(QuadripolePanel2);
    return BottomPanel;
}

bool TMainFrm::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // The base class handles the event first; FormActivate then runs once, on the first Show or
    // activation, and activated_ keeps it from running again.
    if (!activated_ && (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)) {
        activated_ = true;
        ui::RunGuarded([this] { FormActivate(); });
    }
    return handled;
}

void TMainFrm::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    // If the changes stay unsaved and the user cancels, the rejected event keeps the window open;
    // the window's memory is saved only when it closes.
    ui::RunGuarded([this, &canClose] { canClose = MaySetAside(); });
    event->setAccepted(canClose);
    if (canClose) ui::RunGuarded([this] { SaveMemory(); });
}

void TMainFrm::RestoreMemory() {
    const TWindowMemory memory;
    lastFolder_ = memory.LastFolder();
    // Each remembered setting through the session's settings value, on its own: a value the
    // session refuses (a settings file edited by hand) leaves that setting at its default.
    if (const std::optional<int32_t> channels = memory.Channels()) {
        TSurveySettings settings = session_->Settings();
        settings.channels = *channels;
        // ApplySettings answers a status, which is not used here; a refused value leaves the
        // session's default in place.
        ApplySettings(settings);
    }
    if (const std::optional<double> seconds = memory.TimePerInjection()) {
        TSurveySettings settings = session_->Settings();
        settings.timePerInjection = *seconds;
        ApplySettings(settings);
    }
    // The edits are refreshed after both settings are in, so they show what the session kept.
    arrayPanel_->ShowEdits();
    // Geometry comes last and overrides the size and place chosen by ResizeAndCentre.
    memory.RestoreGeometry(this);
}

void TMainFrm::SaveMemory() {
    // A channel count typed but not yet committed reaches the session before it is stored.
    arrayPanel_->CommitChannels();
    TWindowMemory memory;
    memory.SetLastFolder(lastFolder_);
    memory.SetChannels(session_->Settings().channels);
    memory.SetTimePerInjection(session_->TimePerInjection());
    memory.SaveGeometry(this);
    memory.Sync();
}

void TMainFrm::RememberFolder(const QString& fileName) {
    // The folder is written to memory at once, not only at close, and is what the next file dialog
    // opens on.
    lastFolder_ = FolderOf(fileName);
    TWindowMemory memory;
    memory.SetLastFolder(lastFolder_);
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

void TMainFrm::ShowModified() {
    // Unlike MarkChanged this compares with the saved snapshot, so undoing back to the saved state
    // clears the mark.
    if (windowTitle().contains("[*]")) setWindowModified(Unsaved());
}

void TMainFrm::MarkSaved() {
    saved_ = session_->Snapshot();
    ShowModified();
}

bool TMainFrm::Unsaved() {
    // SameWork against the snapshot taken at the last save, open, import or new survey.
    return !session_->Snapshot().SameWork(saved_);
}

void TMainFrm::CommitEdits() {
    // Pending grid typing and channel edits go into the session before anything compares its
    // state.
    gridController_->Flush(false);
    arrayPanel_->CommitChannels();
}

bool TMainFrm::MaySetAside() {
    CommitEdits();
    // Nothing to ask when the work equals what was last saved.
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
    // Discard sets the changes aside; Cancel, Escape or closing the box answers false.
    if (box.clickedButton() == discard) return true;
    if (box.clickedButton() != save) return false;
    Saveas1Click();
    // Saved unless Save as was cancelled or refused on the way.
    return !Unsaved();
}

void TMainFrm::Record(const QString& text, bool follows) {
    // Nothing is recorded while the window is being built (the remembered settings).
    if (showing_ || recorded_.Empty()) return;
    TSurveySnapshot now = session_->Snapshot();
    // When nothing changed, such as settings applied with the same values, nothing is pushed.
    if (now.SameSurvey(recorded_)) return;
    undoStack_->push(new TSurveyCommand(
        text, recorded_, now, [this](const TSurveySnapshot& shown) { ShowSnapshot(shown); },
        follows));
    // The next command's before state is this command's after state.
    recorded_ = std::move(now);
    ShowModified();
}

void TMainFrm::ShowSnapshot(const TSurveySnapshot& snapshot) {
    // The old flag is put back at the end, so a replay nested inside another keeps recording off
    // until the outer one ends.
    const bool was = showing_;
    showing_ = true;
    // An open cell editor is dropped first, so its text is not written into the restored grid.
    StringGrid->DiscardEdit();
    gridModel_->Rebuild([&] { session_->Restore(snapshot); }, false);
    gridModel_->Replaced(session_->Borehole());
    gridController_->Forget();
    recorded_ = snapshot;
    // The measurement type: chosen in step 1, shown locked in the later steps.
    const bool borehole = session_->Borehole();
    // Step 1 counts as confirmed while Next1Btn is disabled, the state Next1BtnClick leaves it in.
    const bool typeChosen = !Next1Btn->isEnabled();
    (borehole ? BoreholeRb : SurfaceRb)->setChecked(true);
    TypeOfMeasurementClick();
    if (typeChosen) {
        BoreholeRb->setEnabled(borehole);
        SurfaceRb->setEnabled(!borehole);
        MarkChosenType(true);
    }
    definitionBox_->Show(session_->Sequence().Cable);
    arrayPanel_->ShowSettings(typeChosen);
    // The count comes from the grid when the grid is on screen, and from the cable's electrode
    // count otherwise.
    ShowCount(gridController_->Shown() ? session_->Grid().CountShown()
                                       : session_->Sequence().Cable.NbElectrodes);
    showing_ = was;
    ShowModified();
}

void TMainFrm::Undo1Click() {
    // Pending grid and channel edits reach the session first, so the stack undoes from the latest
    // state.
    gridController_->Flush(true);
    arrayPanel_->CommitChannels();
    undoStack_->undo();
}

void TMainFrm::Redo1Click() {
    gridController_->Flush(true);
    arrayPanel_->CommitChannels();
    // A change made since the last undo replaced what could be redone.
    undoStack_->redo();
}

void TMainFrm::New1Click() {
    if (!MaySetAside()) return;
    // The instrument's channel count and time per injection stay for the next survey.
    const TSurveySettings kept = session_->Settings();
    gridModel_->Rebuild(
        [this, &kept] {
            session_->NewSurvey();
            TSurveySettings settings = session_->Settings();
            settings.channels = kept.channels;
            settings.timePerInjection = kept.timePerInjection;
            session_->Apply(settings);
        },
        false);
    ShowReadLayout();
    SurfaceRb->setChecked(true);
    TypeOfMeasurementClick();
    arrayPanel_->ShowSettings(false);
    // Recorded as an undoable step; the title then goes back to the bare caption and the new state
    // counts as saved.
    Record(tr("New survey"));
    setWindowTitle(tr("Dedorov III"));
    setWindowModified(false);
    MarkSaved();
}

void TMainFrm::Quit1Click() {
    close();
}

bool TMainFrm::AskDropElectrodes(int32_t count) {
    // Singular wording for one electrode, the counted wording otherwise.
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
    // Cancel is the default, so Enter keeps the grid as it is.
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
    // No is the default, so Enter does not replace the file.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}


void TMainFrm::FormActivate() {
    // The first state on screen: only step 1 is open, the grid definition is closed, the
    // coordinate panel is disabled, and the grid and array panel are hidden.
    definitionBox_->SetOpen(false);
    EnableChildren(CoordinatePanel, false, true);
    QuadripolePanel2->setVisible(false);
    arrayPanel_->setVisible(false);
    StringGrid->setVisible(false);
    arrayPanel_->FillSpacingLists();
}

// ---- Steps ----

void TMainFrm::TypeOfMeasurementClick() {
    definitionBox_->ShowAxes(BoreholeRb->isChecked());
}

void TMainFrm::MarkChosenType(bool locked) {
    for (QRadioButton* button : {SurfaceRb, BoreholeRb}) {
        // Each button starts from the application palette, so unlocking puts back the normal
        // disabled colours.
        QPalette palette = QApplication::palette(button);
        // Only the locked, checked button gets its active text colours as disabled ones, so the
        // choice stays readable while greyed.
        if (locked && button->isChecked())
            for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
        button->setPalette(palette);
    }
}

void TMainFrm::Next1BtnClick() {
    definitionBox_->SetOpen(true);
    TypeOfMeasurementClick();
    // The group and both buttons lock, with only the chosen button left enabled, which is what
    // Borehole reads later.
    TypeOfMeasurementGb->setEnabled(false);
    Next1Btn->setEnabled(false);
    BoreholeRb->setEnabled(BoreholeRb->isChecked());
    SurfaceRb->setEnabled(SurfaceRb->isChecked());
    MarkChosenType(true);
    const bool borehole = BoreholeRb->isChecked();
    arrayPanel_->ShowMeasurementType(borehole);
    // The session learns the type before DeriveGrid, and the definition box then shows the cable
    // derived for it.
    session_->SetBorehole(borehole);
    session_->DeriveGrid();
    definitionBox_->Show(session_->Sequence().Cable);
    // The focused radio button was just disabled; keyboard work goes on in the first edit.
    definitionBox_->FocusFirst();
}

void TMainFrm::Previous2BtnClick() {
    definitionBox_->SetOpen(false);
    TypeOfMeasurementGb->setEnabled(true);
    Next1Btn->setEnabled(true);
    // Both buttons are enabled again and the normal disabled palette is back, so the type can be
    // changed.
    BoreholeRb->setEnabled(true);
    SurfaceRb->setEnabled(true);
    MarkChosenType(false);
    (BoreholeRb->isChecked() ? BoreholeRb : SurfaceRb)->setFocus();
}

void TMainFrm::Next2BtnClick() {
    definitionBox_->SetOpen(false);
    // On failure the definition reopens, so the values can be corrected; BuildGrid has already
    // said why.
    if (!BuildGrid()) definitionBox_->SetOpen(true);
}

void TMainFrm::Previous3BtnClick() {
    definitionBox_->SetOpen(true);
    EnableChildren(CoordinatePanel, false, true);
    // The grid is read back into the session before it is hidden.
    gridController_->Refresh();
    StringGrid->setVisible(false);
    definitionBox_->FocusFirst();
}

void TMainFrm::New3BtnClick() {
    // The array step opens only when the grid reads back; the grid is then disabled so it cannot
    // change under the list.
    if (!gridController_->Refresh()) return;
    StringGrid->setEnabled(false);
    EnableChildren(CoordinatePanel, false, true);
    arrayPanel_->setVisible(true);
    QuadripolePanel2->setVisible(true);
    arrayPanel_->Load();
    arrayPanel_->FocusArrayType(BoreholeRb->isChecked());
}

void TMainFrm::Previous4BtnClick() {
    // Back to step 3: the grid and its coordinate buttons are usable again, and the array step is
    // hidden.
    StringGrid->setEnabled(true);
    EnableChildren(CoordinatePanel, true, true);
    arrayPanel_->setVisible(false);
    QuadripolePanel2->setVisible(false);
}

bool TMainFrm::Borehole() const {
    // isEnabledTo ignores the disabled group box and tests the button's own state. After
    // Next1BtnClick, BoreholeRb is enabled only when it was the choice.
    return BoreholeRb->isEnabledTo(TypeOfMeasurementGb);
}

void TMainFrm::ShowCount(int32_t count) {
    NbNodesLblx->setText(QString::number(count));
}

bool TMainFrm::ConfirmStepTwo() {
    // Presses Next in steps 2 and 3 in turn; answers whether the array panel ended up visible.
    Next2BtnClick();
    if (!gridController_->Shown()) return false;
    New3BtnClick();
    return arrayPanel_->isVisibleTo(this);
}

bool TMainFrm::BuildGrid() {
    const TGridDefinition definition = definitionBox_->Read(Borehole());
    // Numbered electrodes are not dropped by a smaller grid without asking.
    if (const int32_t outside = session_->ElectrodesOutside(definition);
        outside > 0 && !AskDropElectrodes(outside))
        return false;
    TSessionStatus status;
    // DefineGrid runs inside the model's Rebuild, so the view sees the grid replaced in one go.
    gridModel_->Rebuild([&] { status = session_->DefineGrid(definition); }, definition.borehole);
    if (!status.ok) {
        platform::ShowMessage(status.Text());
        return false;
    }
    Record(tr("Grid definition"));
    gridController_->Forget();
    StringGrid->setVisible(true);
    EnableChildren(CoordinatePanel, true, true);
    ShowCount(session_->Grid().CountShown());
    definitionBox_->MarkShown();
    return true;
}

void TMainFrm::ClearBtnClick() {
    // Numbers typed by hand are not thrown away without asking.
    if (const int32_t numbered = session_->Grid().CountShown(); numbered > 0) {
        QMessageBox box(
            QMessageBox::Question, windowTitle(),
            tr("Empty the node grid? Its %1 electrode numbers are removed.").arg(numbered),
            QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName("ClearGridDlg");
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes) return;
    }
    session_->ClearElectrodes();
    // The grid is rebuilt from the current definition after the electrodes are cleared, then
    // recorded as one step.
    Next2BtnClick();
    Record(tr("Clear"));
}

// ---- Array panel ----

TSessionStatus TMainFrm::ApplySettings(const TSurveySettings& settings) {
    const TSessionStatus status = session_->Apply(settings);
    // Only settings the session accepts are recorded; the caller gets the status to show.
    if (status.ok) Record(tr("Settings"));
    return status;
}

void TMainFrm::ComputeBtnClick() {
    // Edits that fail their check stop the computation; CommitEdits has already said why.
    if (!arrayPanel_->CommitEdits()) return;
    const TSurveySettings settings =
        arrayPanel_->ComputeRequest(session_->Settings(), BoreholeRb->isChecked());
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
            status = session_->RollAlong(rolled);
        }
        if (!status.ok) {
            platform::ShowMessage(status.Text());
            return;
        }
        Record(tr("Roll-along"));
        TViewComputedFRm dialog(this);
        dialog.SetTimePerInjection(session_->TimePerInjection());
        // Each station's statistics are shown: the first station's counts fill both the original
        // and the optimized rows, so they compare as equal.
        const TListStatistics& first = rolled.stations.front().statistics;
        dialog.SetOriginalStatistics(first.quadripoles, first.injections, first.channelsUsed);
        dialog.SetOptimizedStatistics(first.quadripoles, first.injections, first.channelsUsed,
                                      first.injections);
        dialog.SetRollAlong(rolled);
        // OK in the statistics dialog continues with Save as.
        if (dialog.exec() == QDialog::Accepted) Saveas1Click();
        return;
    }
    // List counts are shown when any list option acts: maxK 5000 alone, for example, gives true.
    const bool listOperations = options.append || options.reciprocals || options.maxK > 0.0;
    TListResult listed;
    {
        // Restores the cursor however the computation ends.
        const platform::BusyCursor busy;
        listed = session_->ComputeList();
    }
    Record(options.append ? tr("Append") : tr("Compute"));
    // The title is marked changed even when Record found nothing new.
    MarkChanged();
    if (ShowStatistics(listed, options, listOperations)) Saveas1Click();
}

bool TMainFrm::ShowStatistics(const TListResult& listed, const TListOptions& options,
                              bool countsShown) {
    TViewComputedFRm dialog(this);
    dialog.SetTimePerInjection(session_->TimePerInjection());
    const TComputeResult& result = listed.statistics;
    // Without countsShown the dialog gets no list counts.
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
    // The dialog works on the session's own sequence.
    TEditSequenceFrm dialog(this, &session_->Sequence());
    dialog.SetBorehole(BoreholeRb->isChecked());
    dialog.SetBridges(session_->Bridges());
    dialog.exec();
}

void TMainFrm::Plot1Click() {
    // With a roll-along line planned the plot shows the whole line in global numbers, each
    // station marked over the positions it covers; a line beyond the sequence object's
    // capacities shows the first station's list.
    std::unique_ptr<TSequence> line;
    std::vector<std::pair<double, double>> stations;
    if (const TRollAlongResult* rolled = session_->LastRollAlong()) {
        line = std::make_unique<TSequence>();
        std::string why;
        if (rolled->line.ToSequence(*line, why)) {
            for (const TStationSummary& s : rolled->stations) {
                // Positions are 1-based: position p is Electrodes[p-1]. With spread 48, a station
                // at first position 25 spans the X of positions 25 and 72.
                const auto at = [&](int32_t position) {
                    return rolled->line.Electrodes[static_cast<size_t>(position - 1)].X;
                };
                stations.emplace_back(at(s.firstPosition),
                                      at(s.firstPosition + rolled->plan.spread - 1));
            }
        } else {
            // A line that does not fit a sequence falls back to the session's sequence, without
            // station marks.
            line.reset();
        }
    }
    TEditSequenceFrm dialog(this, line ? line.get() : &session_->Sequence());
    dialog.SetStations(stations);
    // Bridges belong to the session's sequence, so the whole roll-along line shows none.
    if (!line) dialog.SetBridges(session_->Bridges());
    dialog.SetBorehole(BoreholeRb->isChecked());
    dialog.ShowPlotPage();
    dialog.exec();
}

void TMainFrm::OptimizedDesign1Click() {
    if (!arrayPanel_->CommitEdits()) return;
    // The electrodes the grid shows, as Save as takes them.
    if (gridController_->Shown() && !gridController_->Refresh()) return;
    session_->SetBorehole(BoreholeRb->isChecked());
    TDesignBudgetFrm ask(this, session_->Settings());
    if (ask.exec() != QDialog::Accepted) return;

    QProgressDialog progress(tr("Designing the sequence..."), tr("Cancel"), 0, 1000, this);
    progress.setObjectName("DesignProgress");
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    progress.show();
    const TSurveyDesignResult result =
        session_->Design(ask.Settings(), [&progress](double fraction) {
            // The fraction is scaled to 0..1000: 0.25 shows 250. processEvents keeps the dialog
            // drawn and lets Cancel be seen, and answering false stops the design.
            progress.setValue(static_cast<int>(fraction * 1000));
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
    progress.close();
    // A cancelled design ends without a message.
    if (result.cancelled) return;
    if (!result.status.ok) {
        platform::ShowMessage(result.status.Text());
        return;
    }
    Record(tr("Optimized design"));
    TDesignStatisticsFrm dialog(this, result, session_->Resolution(), session_->Sequence(),
                                session_->Borehole());
    if (dialog.exec() == QDialog::Accepted) Saveas1Click();
}

void TMainFrm::Saveas1Click() {
    if (!arrayPanel_->CommitEdits()) return;
    // A grid definition typed in step 2 but not confirmed with Next: the file must follow what
    // the edits show, so it is confirmed before saving.
    const bool pending = definitionBox_->Pending();
    // The grid on screen goes into the session first, so the list's staleness is judged against
    // it.
    if (!gridController_->Refresh()) return;
    bool electrodesOnly = false;
    if (session_->ListIsStale() || (pending && session_->Sequence().NbQuadripoles > 0)) {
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
    const QString fileName = ChooseSaveFile ? ChooseSaveFile(lastFolder_) : QString();
    if (fileName.isEmpty()) return;
    // The file dialog does not confirm overwriting, so it is asked here once, with or without a
    // typed suffix.
    if (QFileInfo::exists(fileName) && !AskOverwrite(fileName)) return;
    // The folder is remembered even if the save dialog is then cancelled.
    RememberFolder(fileName);
    TSaveAsFrm dialog(this);
    dialog.SetFileName(fileName);
    dialog.SetPoleQuadripoles(HasPoleQuadripole(session_->Sequence()));
    dialog.SetPotentialRemote(HasPotentialRemote(session_->Sequence()));
    if (electrodesOnly) dialog.SetElectrodesOnly();
    // The file is written from the dialog's OK, so that a refusal leaves the dialog open with
    // the field to change.
    int32_t remote = 0, remotePotential = 0;
    std::string warning;
    // The lambda holds references to locals of this function; they outlive it, because it runs
    // only during dialog.exec().
    dialog.Write = [this, &fileName, &remote, &remotePotential,
                    &warning](const TSaveAsFrm& options) {
        const TFileStatus written =
            options.Format() == TInteropFormat::Native
                ? session_->Save(LocalFileName(fileName), options.Sections(), options.Separator(),
                                platform::DecimalSeparator())
                : session_->Export(LocalFileName(fileName), options.Format(),
                                  options.ExportOptions(), &remote, &remotePotential);
        // The core's warning is kept only for a write that succeeded.
        if (written.ok) warning = written.warning;
        return written;
    };
    if (dialog.exec() != QDialog::Accepted) return;
    ShowFileInTitle(fileName);
    MarkSaved();
    // Both numbers are named when both the current and the potential remote were given numbers; a
    // lone current remote gets the shorter message.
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
    if (session_->LastRollAlong() == nullptr) return;
    const std::string first = LocalFileName(fileName);
    const std::string next = TSurveySession::FollowingName(first);
    std::string line = next;
    // Swaps the last "-next" for "-line": "/d/s-next.txt" becomes "/d/s-line.txt".
    line.replace(line.rfind("-next"), 5, "-line");
    TExportOptions options = dialog.ExportOptions();
    options.nativeSeparator = dialog.Separator();
    using Part = TSurveySession::TRollAlongPart;
    for (const auto& [part, name] : {std::pair{Part::kFollowing, next}, std::pair{Part::kLine, line}}) {
        const TFileStatus written =
            session_->ExportRollAlong(part, name, dialog.Format(), options, nullptr, dialog.Sections());
        // The first failure stops the rest; the file already written stays.
        if (!written.ok) {
            platform::ShowMessage(ui::FileMessage(written, name));
            return;
        }
        // A warning is shown for each file, and the loop goes on to the next.
        if (!written.warning.empty()) platform::ShowMessage(written.warning);
    }
    platform::ShowMessage(tr("Roll-along: the following stations in %1, the whole line in %2")
                              .arg(QString::fromStdString(next), QString::fromStdString(line))
                              .toStdString());
}

TMainFrm::StaleListAnswer TMainFrm::AskStaleList() {
    // The settings wording is used when the list still matches the grid's electrodes and no
    // definition is pending; otherwise the electrodes wording is used.
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    session_->ListMatchesElectrodes() && !definitionBox_->Pending()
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
    // Cancel, Escape and closing the box all answer Cancel.
    return StaleListAnswer::Cancel;
}

void TMainFrm::Open1Click() {
    // The grid on screen is collected first, so that a failed open leaves it as it was.
    if (gridController_->Shown() && !gridController_->Refresh()) return;
    if (!MaySetAside()) return;
    const QString fileName = ChooseOpenFile ? ChooseOpenFile(lastFolder_) : QString();
    if (fileName.isEmpty()) return;
    RememberFolder(fileName);
    const TFileStatus opened = session_->Open(LocalFileName(fileName), platform::DecimalSeparator());
    if (!opened.ok) {
        platform::ShowMessage(ReadFailure(opened, fileName));
        return;
    }
    // The layout read from the file is shown from step 2 and recorded, and the window then counts
    // as saved under the opened name.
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
    // A report is shown only when the layout was fitted.
    if (session_->LayoutReport().fitted) platform::ShowMessage(session_->LayoutReport().Text());
}

void TMainFrm::PositionTolerance1Click() {
    if (!ChooseTolerance) return;
    TSurveySettings settings = session_->Settings();
    const std::optional<double> percent = ChooseTolerance(settings.positionTolerance);
    // A cancelled choice changes nothing; a refused value is said and changes nothing.
    if (!percent) return;
    settings.positionTolerance = *percent;
    if (const TSessionStatus status = ApplySettings(settings); !status.ok)
        platform::ShowMessage(status.Text());
}

void TMainFrm::ShowReadLayout() {
    // The model learns the new layout first, then the steps fall back: the array panel closes, the
    // grid hides, and the type can be chosen again.
    gridModel_->Replaced(session_->Borehole());
    Previous4BtnClick();
    definitionBox_->SetOpen(true);
    EnableChildren(CoordinatePanel, false, true);
    StringGrid->setVisible(false);
    Previous2BtnClick();
    // Counts the cable's electrodes, since the grid is not on screen.
    ShowCount(session_->Sequence().Cable.NbElectrodes);
}

void TMainFrm::Import1Click() {
    arrayPanel_->CommitChannels();
    // The grid on screen is collected first: a list naming electrodes only refers to them, and
    // a failed import leaves the grid as it was.
    if (gridController_->Shown() && !gridController_->Refresh()) return;
    if (!MaySetAside()) return;
    const QString fileName = ChooseImportFile ? ChooseImportFile(lastFolder_) : QString();
    if (fileName.isEmpty()) return;
    RememberFolder(fileName);
    TFileStatus imported;
    {
        const platform::BusyCursor busy;
        // std::nullopt is passed as the import's second argument.
        imported = session_->Import(LocalFileName(fileName), std::nullopt);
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
    (session_->Borehole() ? BoreholeRb : SurfaceRb)->setChecked(true);
    // The file's type is checked before Next, so step 1 locks on it.
    Next1BtnClick();
    Next2BtnClick();
    if (!gridController_->Shown()) return;  // the grid could not be built: said so
    New3BtnClick();
    // The array panel can stay hidden when step 3 did not pass; the import then stops there.
    if (!arrayPanel_->isVisible()) return;

    arrayPanel_->CommitRest();
    TListResult scheduled;
    {
        const platform::BusyCursor busy;
        // Scheduled with the sequence's own channel count.
        session_->Schedule(session_->Sequence().NbChannels, scheduled);
    }
    // A second record for the scheduling, with follows set.
    Record(tr("Import"), true);
    // Empty list options, but with the counts shown.
    if (ShowStatistics(scheduled, TListOptions{}, true)) Saveas1Click();
}

void TMainFrm::Apropos1Click() {
    TAboutBoxFrm dialog(this);
    dialog.exec();
}

// ---- Help menu ----

void TMainFrm::ShowHelp() {
    // Help for the program's folder; ChmViewerRegistered is what Show asks whether the desktop
    // shows .chm files.
    THelpLauncher::Show(this, QCoreApplication::applicationDirPath(), ChmViewerRegistered);
}
