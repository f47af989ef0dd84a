#pragma once
// The main window: the four steps of a survey description, the node grid on which electrodes are
// placed, the array settings panel and the menu. It owns the sequence object of the run.

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>

#include "model/Sequence.h"
#include "session/SurveySession.h"
#include "ui/HelpLauncher.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class TNodeGridModel;
class TNodeGridView;
class TListOptionsBox;
class TRollAlongBox;
class TSaveAsFrm;
class TUpDown;

class TMainFrm : public QMainWindow {
    Q_OBJECT
  public:
    // Builds the window from its design values and creates the sequence object with its defaults.
    TMainFrm();
    ~TMainFrm() override;

    // The survey the window shows: it owns the sequence object, the grid definition and the
    // node grid's cells; the handlers read the controls, call it and show its answers.
    std::unique_ptr<TSurveySession> Session;
    // The session's sequence object, read-only; never replaced while the window lives.
    const TSequence* Sequence = nullptr;
    // Folder of the last file opened or saved (initially the program's folder), ending with '/'.
    QString LastFolder;
    // Node grid working fields: the cell the editor was last opened on, the cell check's
    // re-entry guard, and the running count shown by the count label.
    int32_t LastCol = 0;
    int32_t LastRow = 0;
    int32_t CheckingCell = 0;
    int32_t NbNodes = 0;

    // The choice of a file name for Save as and Open, given the initial folder; an empty answer
    // means the user cancelled. They default to the desktop's file dialogs (Save as: filter
    // "Text file (*.txt)", default suffix "Txt", no question before replacing a file; Open:
    // filter "Text file (*.Txt)", default suffix "Txt"). Tests replace them to answer without a
    // dialog.
    std::function<QString(const QString& folder)> ChooseSaveFile;
    std::function<QString(const QString& folder)> ChooseOpenFile;
    // The choice of a quadripole list to import (filter "Sequence files" with *.txt *.Txt *.shm
    // *.dat *.csv, and all files); tests replace it like ChooseOpenFile.
    std::function<QString(const QString& folder)> ChooseImportFile;
    // The choice of the position tolerance (percent of the spacing, 1 to 50) given the one in
    // force; nullopt when the user cancelled. Defaults to an input dialog; tests replace it.
    std::function<std::optional<double>(double current)> ChooseTolerance;

    // Sets the enabled state of every direct child widget of container; with grandchildren, the
    // children of each child are set first. The container's own state is left alone.
    static void EnableChildren(QWidget* container, bool enabled, bool withGrandchildren);

    // First activation: step 1, and the spacing lists filled. Runs once per window.
    void FormActivate();
    // Closing never asks anything: canClose is always left true.
    void FormCloseQuery(bool& canClose);

    // Step 1: the Y or Z labels of step 2 follow the checked measurement type.
    void TypeOfMeasurementClick();
    // Step transitions (1 -> 2, 2 -> 1, 2 -> 3, 3 -> 2, 3 -> 4, 4 -> 3).
    void Next1BtnClick();
    void Previous2BtnClick();
    void Next2BtnClick();
    void Previous3BtnClick();
    void New3BtnClick();
    void Previous4BtnClick();

    // Node grid commands: Refresh (RefreshGrid) and Clear (unregisters slots 0..2000, rebuilds).
    void VerifGridBtnClick();
    void ClearBtnClick();
    // Checks the cell last edited, then collects every cell's number and node coordinates into
    // the electrode table and shows the count. False (nothing collected) on a duplicate number.
    bool RefreshGrid();
    // The cell check, run as the editor is about to open on (col, row) with `text`; answers the
    // text the editor shows. Reports a duplicate in the cell last edited and moves it on to the
    // next free number; registers a valid number, empties anything else.
    QString StringGridGetEditText(int32_t col, int32_t row, const QString& text);
    // Enter (key 13) validates the cell last edited.
    void StringGridKeyUp(int key);
    // A single-cell click turns editing on, opens the editor and shows the count of registered
    // electrodes + 1.
    void StringGridClick();
    // Mouse pressed: the editor is closed (its text kept) and cell editing switched off, so that
    // a drag selects a range. Mouse moved with a button held: editing off.
    void StringGridMouseDown();
    void StringGridMouseMove();
    // A range selected with the mouse opens the grid function.
    void StringGridMouseUp();
    // After a row (column) moved from `from` to `to`: the headers stay bound to positions.
    void StringGridRowMoved(int32_t from, int32_t to);
    void StringGridColumnMoved(int32_t from, int32_t to);

    // Applies a whole settings value to the session, as the array panel and the level dialog
    // do; a refused value changes nothing and the status says why.
    TSessionStatus ApplySettings(const TSurveySettings& settings);

    // Array panel handlers.
    void ArrayTypeListChange();
    void BoreholeArrayTypeListChange();
    void Spacing2CBChange();
    void Spacing3CBChange();
    // Edits the depth levels of the spacing whose index is the sender's "tag" (0, 1 or 2) in the
    // depth level dialog, then shows the spacing's level count.
    void DepthLevelBtnClick(QToolButton* sender);
    void ChannelEdnExit();
    void ChannelEdnUpDownChanging();
    // Validates the time per injection edit when it loses the focus: seconds above 0 and up to
    // 3600, a point or the regional decimal separator. Anything else beeps and puts back the
    // last accepted time.
    void InjectionTimeEdtExit();
    // Validates the rest edit the same way: seconds from 0 (no rest) up to 3600.
    void RestEditExit();
    // Seconds one injection takes (on-time x stacks + switching), for the estimated durations.
    double TimePerInjection() const { return Session->TimePerInjection(); }
    // Compute and Optimize (borehole when BoreholeRb is checked) under the wait cursor, then the
    // statistics dialog (with a line of its own when the list is full); its OK runs Save as. The
    // channel edit is left as the user set it. With "Append to list", "Reciprocals" or a
    // "Max |k|", the list operations run as well and the list is scheduled instead of optimized
    // when it was appended to or gained reciprocals; the dialog says what they did.
    void ComputeBtnClick();
    // The sequence view dialog over the current list and electrode table.
    void ViewBtnClick();
    // Sequence > Plot...: the sequence view opened on its plot of the list on hand.
    void Plot1Click();
    // Sequence > Optimized design...: the budget, the design with a progress bar that can
    // cancel it (nothing changes then), then its statistics and pictures; OK goes on to Save as.
    void OptimizedDesign1Click();
    // Refreshes the grid (stops on a duplicate); when the list was computed for other electrodes,
    // asks whether to compute again (the statistics road, whose OK comes back here), to save the
    // electrodes alone, or to cancel. Then asks for a file name, then the save options, and
    // writes the sequence text file, or exports the survey in the format chosen (reporting the
    // number the remote electrode got, or the refusal). LastFolder becomes the chosen file's
    // folder.
    void Saveas1Click();
    // After Save as with a roll-along planned: the following stations' file and the whole line.
    void SaveRollAlongFiles(const QString& fileName, const TSaveAsFrm& dialog);
    // Collects the grid on screen, asks for a file name and reads the electrodes of a sequence
    // text file. Read without error and with at least one electrode, the file replaces the
    // layout: back to step 2 with the derived grid definition, NbNodesLblx showing how many
    // electrodes were read. Otherwise "Coordinate file error" and, on a line of its own, where
    // and what; the layout, the grid and the step stay as they were, as after Cancel.
    void Open1Click();
    // File > Import sequence...: collects the grid on screen, asks for a file and imports its
    // electrodes and quadripoles (format detected from the content). A file in error shows
    // "Sequence import error" and, on a line of its own, the line and what was wrong; nothing
    // changes. Otherwise the window walks to the array step with the imported electrodes on the
    // node grid (borehole when the file's layout is), schedules the list for the channel count
    // and shows the statistics (original: as imported, optimized: as scheduled); OK runs Save as.
    // Example: a 24-electrode pygimli file of 60 quadripoles, 4 channels: the step 4 panel, the
    // count label "24", the statistics 60 / 60 injections before and the scheduled figures after.
    void Import1Click();
    // File > Position tolerance...: how far an electrode read by Open or Import may stand from
    // its node, in percent of the grid spacing (default 30). Measured layouts off a regular grid
    // are placed on the grid they were laid out on; after such a read the largest deviation is
    // shown ("Largest deviation from the nominal node: ..."), and a layout beyond the tolerance,
    // or with two electrodes nearest to one node, is refused naming the file and the electrodes.
    void PositionTolerance1Click();

    // Help menu.
    void Rubriquedaide1Click();
    void Homepage1Click();
    void Productsupport1Click();
    void Lastupdate1Click();
    // The About box, modal.
    void Apropos1Click();
    // Opens "RovoradIDE.chm" from the program's folder where ChmViewerRegistered answers true,
    // otherwise the same pages in the program's own help window (THelpLauncher).
    void ShowHelp();
    // Whether the desktop shows .chm files; tests replace it.
    std::function<bool()> ChmViewerRegistered = [] { return THelpLauncher::DesktopOpensChm(); };

    // The node grid's cells (grid numbering: column and row 0 are the headers).
    TNodeGridModel* GridModel() const { return gridModel_; }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    enum class StaleListAnswer { ComputeAgain, ElectrodesOnly, Cancel };
    // The question of Save as when the list no longer matches the electrodes (a message box
    // named "StaleListDlg" with the buttons "ComputeAgainBtn", "ElectrodesOnlyBtn", "CancelBtn").
    StaleListAnswer AskStaleList();

    void BuildMenu();
    // The remembered folder, channel count, time per injection and geometry (TWindowMemory);
    // saved again when the window closes.
    void RestoreMemory();
    void SaveMemory();
    // LastFolder becomes the chosen file's folder, remembered for the next run too.
    void RememberFolder(const QString& fileName);
    // The title "name[*] \u2013 Dedorov III" for the file worked on, not marked as changed.
    void ShowFileInTitle(const QString& fileName);
    // Marks the title as changed since the file was read or written.
    void MarkChanged();
    // After the file was written by Save as.
    void SavedAs(const QString& fileName);
    // After a file replaced the layout: every step closed back to step 1, the grid hidden and
    // the count label showing the electrodes read.
    void ShowReadLayout();
    // Fills the statistics dialog from a Compute, a ComputeList or a Schedule and shows it; the
    // list operations' line only when countsShown. True when the user pressed OK.
    bool ShowStatistics(const TListResult& listed, const TListOptions& options, bool countsShown);
    QWidget* BuildTopPanel();
    QWidget* BuildBottomPanel();
    QWidget* BuildQuadripolePanel();
    // Reads the grid definition from the step 2 edits, builds the grid and fills it; false (a
    // message naming the field, nothing built) when the definition cannot be used.
    bool BuildGrid();
    void LoadArrayPanel();
    // The list options box or "Append to list" changed: applied as settings.
    void ListOptionsChange();
    // The six texts of step 2, and whether step 2 is open with texts other than the ones it
    // showed (derived, or confirmed with Next) last.
    QStringList StepTwoTexts() const;
    bool StepTwoPending() const;
    // Confirms the step 2 edits as Next does and walks on to the array step; false when the
    // grid could not be built or collected (said so).
    bool ConfirmStepTwo();

    // Shows spacing index (1 or 2) as not used: "Not used", level button off, display "0".
    void SetSpacingUnused(int index);
    // Shows a refused status's text.
    static void ShowRefusal(const TSessionStatus& status);
    void SpacingChange(int index);
    // Runs the grid function on the selected range.
    void RunGridFunction();
    // Ctrl+G in the node grid: the grid function on the keyboard's selection.
    void GridFunctionKey();
    bool Borehole() const;
    // Shows the chosen radio button of step 1 as not greyed while its box is disabled.
    void MarkChosenType(bool locked);
    int32_t NextFree(int32_t from) const;
    int32_t CellNumber(int32_t col, int32_t row) const;
    // The text of a failed Open or Import; a layout that fits no grid names the file.
    std::string ReadFailure(const TFileStatus& status, const QString& fileName) const;
    // The largest deviation of a layout that had to be fitted to its grid, in a message.
    void ShowLayoutReport();
    void ShowCount(int32_t count);
    // Stores a channel count typed but not yet committed by leaving the edit, so that a command
    // reached without the edit losing the focus (the File menu) still uses what the edit shows.
    void CommitChannelEdit();

    bool activated_ = false;
    // Set while the grid function runs from the keyboard (no mouse press to start from).
    bool keyboardGridFunction_ = false;
    // Set by the cell check when it moved the current cell back to a duplicate.
    bool checkMovedCurrent_ = false;
    // What the step 2 edits showed when last derived or confirmed.
    QStringList stepTwoShown_;

    TNodeGridModel* gridModel_ = nullptr;
    TNodeGridView* StringGrid = nullptr;

    QFrame* TopPanel = nullptr;
    QGroupBox* TypeOfMeasurementGb = nullptr;
    QRadioButton* SurfaceRb = nullptr;
    QRadioButton* BoreholeRb = nullptr;
    QToolButton* Next1Btn = nullptr;
    QGroupBox* ElectrodeLocationGb = nullptr;
    QLabel* XGridSpacingLbl = nullptr;
    QLineEdit* XGridSpacingLblx = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* XGridOffsetLblx = nullptr;
    QLabel* XGridSizeLbl = nullptr;
    QLineEdit* LineGridXTxt = nullptr;
    TUpDown* LineGridXUD = nullptr;
    QLabel* YGridSpacingLbl = nullptr;
    QLabel* ZGridSpacingLbl = nullptr;
    QLineEdit* YZGridSpacingLblx = nullptr;
    QLabel* YGridOffsetLbl = nullptr;
    QLabel* ZGridOffsetLbl = nullptr;
    QLineEdit* YZGridOffsetLblx = nullptr;
    QLabel* YGridSizeLbl = nullptr;
    QLabel* ZGridSizeLbl = nullptr;
    QLineEdit* LineGridYZTxt = nullptr;
    TUpDown* LineGridYZUD = nullptr;
    QToolButton* Previous2Btn = nullptr;
    QToolButton* Next2Btn = nullptr;

    QFrame* BottomPanel = nullptr;
    QFrame* CoordinatePanel = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QToolButton* Previous3Btn = nullptr;
    QToolButton* VerifGridBtn = nullptr;
    QToolButton* ClearBtn = nullptr;
    QLabel* NbNodesLbl = nullptr;
    QLabel* NbNodesLblx = nullptr;
    QToolButton* New3Btn = nullptr;
    QFrame* QuadripolePanel2 = nullptr;
    QToolButton* Previous4Btn = nullptr;

    QFrame* QuadripolePanel1 = nullptr;
    QLabel* ArrayTypeLbl = nullptr;
    QComboBox* ArrayTypeList = nullptr;
    QComboBox* BoreholeArrayTypeList = nullptr;
    QGroupBox* FirstSpacingGb = nullptr;
    QGroupBox* SecondSpacingGb = nullptr;
    QGroupBox* ThirdSpacingGb = nullptr;
    QComboBox* Spacing2CB = nullptr;
    QComboBox* Spacing3CB = nullptr;
    QLabel* DepthLevelTxt[kNbSpacings] = {};
    QToolButton* DepthLevelBtn[kNbSpacings] = {};
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* ChannelEdn = nullptr;
    TUpDown* ChannelEdnUpDown = nullptr;
    QLineEdit* InjectionTimeEdt = nullptr;
    QLineEdit* RestEdit = nullptr;
    TListOptionsBox* ListOptionsGb = nullptr;
    TRollAlongBox* RollAlongGb = nullptr;
    QPushButton* ComputeBtn = nullptr;
    QCheckBox* AppendCb = nullptr;
    QPushButton* ViewBtn = nullptr;
    QPushButton* BitBtn1 = nullptr;
};
