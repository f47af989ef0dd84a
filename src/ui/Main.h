#pragma once
// The main window: the menus, the four steps of a survey description and the dialogs, wired to
// the views that show the session it owns: the grid definition of step 2 (TGridDefinitionBox),
// the node grid of step 3 (TNodeGridView over TNodeGridModel, worked by TNodeGridController)
// and the array panel of step 4 (TArrayPanel). Handlers read what the views show, call the
// session and show its answers; every change the user makes goes on the undo stack.

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>

#include "session/SurveySession.h"
#include "ui/HelpLauncher.h"

class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class QUndoStack;
class TArrayPanel;
class TGridDefinitionBox;
class TNodeGridController;
class TNodeGridModel;
class TNodeGridView;
class TSaveAsFrm;

class TMainFrm : public QMainWindow {
    Q_OBJECT
  public:
    // Builds the window from its design values over a new session with its defaults.
    TMainFrm();
    ~TMainFrm() override;

    // The survey the window shows, read-only: tests and outside automation read it; every change
    // goes through the window's controls.
    const TSurveySession& Session() const { return *session_; }
    // Folder of the last file opened or saved (initially the remembered one), ending with '/'.
    const QString& LastFolder() const { return lastFolder_; }

    // The choice of a file name for Save as and Open, given the initial folder; an empty answer
    // means the user cancelled. They default to the desktop's file dialogs (Save as: filter
    // "Text file (*.txt)", default suffix "Txt"; Save as itself asks before replacing a file; Open:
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
    // Whether the desktop shows .chm files; tests replace it.
    std::function<bool()> ChmViewerRegistered = [] { return THelpLauncher::DesktopOpensChm(); };

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // First activation: step 1, and the spacing lists filled. Runs once per window.
    void FormActivate();

    // Step transitions (1 -> 2, 2 -> 1, 2 -> 3, 3 -> 2, 3 -> 4, 4 -> 3).
    void Next1BtnClick();
    void Previous2BtnClick();
    void Next2BtnClick();
    void Previous3BtnClick();
    void New3BtnClick();
    void Previous4BtnClick();
    // Step 1: the Y or Z captions of step 2 follow the checked measurement type.
    void TypeOfMeasurementClick();

    // Clear asks first when cells show numbers, then empties the grid and rebuilds it.
    void ClearBtnClick();

    // Compute (borehole when BoreholeRb is checked) under the wait cursor, then the statistics
    // dialog (with a line of its own when the list is full); its OK runs Save as. With "Append
    // to list", "Reciprocals" or a "Max |k|", the list operations run as well and the list is
    // scheduled instead of optimized when it was appended to or gained reciprocals; the dialog
    // says what they did. With the roll-along box ticked, the roll-along line is planned.
    void ComputeBtnClick();
    // The sequence view dialog over the current list and electrode table.
    void ViewBtnClick();
    // Sequence > Plot...: the sequence view opened on its plot of the list on hand.
    void Plot1Click();
    // Sequence > Optimized design...: the budget, the design with a progress bar that can
    // cancel it (nothing changes then), then its statistics and pictures; OK goes on to Save as.
    void OptimizedDesign1Click();
    // Refreshes the grid (stops on a duplicate); when the list no longer matches what the window
    // shows, asks whether to compute again (the statistics road, whose OK comes back here), to
    // save the electrodes alone, or to cancel. Then asks for a file name, then the save options,
    // and writes the sequence text file, or exports the survey in the format chosen (reporting
    // the number the remote electrode got, or the refusal).
    void Saveas1Click();
    // After Save as with a roll-along planned: the following stations' file and the whole line.
    void SaveRollAlongFiles(const QString& fileName, const TSaveAsFrm& dialog);
    // Collects the grid on screen, asks for a file name and reads the electrodes of a sequence
    // text file. Read without error and with at least one electrode, the file replaces the
    // layout: back to step 2 with the derived grid definition, NbNodesLblx showing how many
    // electrodes were read. Otherwise "Coordinate file error" and, on a line of its own, where
    // and what; the layout, the grid and the step stay as they were, as after Cancel.
    void Open1Click();
    // File > New (Ctrl+N): asks about unsaved changes, then a new survey (no electrode, the
    // default settings, no list) in step 1; undoable.
    void New1Click();
    // File > Quit (Ctrl+Q): closes the window, which asks about unsaved changes.
    void Quit1Click();
    // Edit > Undo (Ctrl+Z) and Redo (Ctrl+Shift+Z, Ctrl+Y): a cell typed but not yet checked
    // is taken as a change first; the open cell editor is discarded.
    void Undo1Click();
    void Redo1Click();
    // File > Import sequence...: collects the grid on screen, asks for a file and imports its
    // electrodes and quadripoles (format detected from the content). A file in error shows
    // "Sequence import error" and, on a line of its own, the line and what was wrong; nothing
    // changes. Otherwise the window walks to the array step with the imported electrodes on the
    // node grid (borehole when the file's layout is), schedules the list for the channel count
    // and shows the statistics (original: as imported, optimized: as scheduled); OK runs Save as.
    void Import1Click();
    // File > Position tolerance...: how far an electrode read by Open or Import may stand from
    // its node, in percent of the grid spacing (default 30).
    void PositionTolerance1Click();

    // Help menu; help topics open "RovoradIDE.chm" from the program's folder where
    // ChmViewerRegistered answers true, otherwise the same pages in the program's help window.
    void ShowHelp();
    void Apropos1Click();

    enum class StaleListAnswer { ComputeAgain, ElectrodesOnly, Cancel };
    // The question of Save as when the list no longer matches the electrodes (a message box
    // named "StaleListDlg" with the buttons "ComputeAgainBtn", "ElectrodesOnlyBtn", "CancelBtn").
    StaleListAnswer AskStaleList();

    void BuildMenu();
    QWidget* BuildTopPanel();
    QWidget* BuildBottomPanel();
    // The remembered folder, channel count, time per injection and geometry (TWindowMemory);
    // saved again when the window closes.
    void RestoreMemory();
    void SaveMemory();
    // The last folder becomes the chosen file's folder, remembered for the next run too.
    void RememberFolder(const QString& fileName);
    // The title "name[*] \u2013 Dedorov III" for the file worked on, not marked as changed.
    void ShowFileInTitle(const QString& fileName);
    // Marks the title as changed since the file was read or written.
    void MarkChanged();
    // The title's mark follows whether the survey differs from the one last saved or read.
    void ShowModified();
    // The survey as it stands is the one saved or read (no question before setting it aside).
    void MarkSaved();
    // Whether the electrodes, the cells or the list differ from those last saved or read.
    bool Unsaved();
    // Before a command drops the survey (Close, New, Open, Import): with unsaved changes, asks
    // Save / Discard / Cancel ("UnsavedDlg"); true when the survey may go.
    bool MaySetAside();
    // Puts the change the user made since the last one on the undo stack as one command named
    // `text`; nothing when the survey did not change. `follows`: the electrode table collected
    // from cells already recorded, which joins the command before.
    void Record(const QString& text, bool follows = false);
    // Brings a snapshot back in the session and shows it: cells, grid definition, measurement
    // type, array panel, count; the step stays.
    void ShowSnapshot(const TSurveySnapshot& snapshot);
    // The question before a smaller grid unregisters `count` numbered electrodes; true: go on.
    bool AskDropElectrodes(int32_t count);
    // The question before Save as replaces an existing file; true: replace.
    bool AskOverwrite(const QString& fileName);
    // After a file replaced the layout: every step closed back to step 1, the grid hidden and
    // the count label showing the electrodes read.
    void ShowReadLayout();
    // Fills the statistics dialog from a Compute, a ComputeList or a Schedule and shows it; the
    // list operations' line only when countsShown. True when the user pressed OK.
    bool ShowStatistics(const TListResult& listed, const TListOptions& options, bool countsShown);
    // Reads the grid definition from step 2, builds the grid and fills it; false (a message
    // naming the field, nothing built) when the definition cannot be used or the user kept the
    // electrodes a smaller grid would drop.
    bool BuildGrid();
    // Applies a whole settings value to the session and records it; a refused value changes
    // nothing and the status says why.
    TSessionStatus ApplySettings(const TSurveySettings& settings);
    // Confirms the step 2 edits as Next does and walks on to the array step; false when the
    // grid could not be built or collected (said so).
    bool ConfirmStepTwo();
    // Whether the measurement type was chosen (step 1 closed) as borehole.
    bool Borehole() const;
    // Shows the chosen radio button of step 1 as not greyed while its box is disabled.
    void MarkChosenType(bool locked);
    // The text of a failed Open or Import; a layout that fits no grid names the file.
    std::string ReadFailure(const TFileStatus& status, const QString& fileName) const;
    // The largest deviation of a layout that had to be fitted to its grid, in a message.
    void ShowLayoutReport();
    void ShowCount(int32_t count);
    // What the panel's edits show, stored before a command uses the settings.
    void CommitEdits();

    std::unique_ptr<TSurveySession> session_;
    QString lastFolder_;
    bool activated_ = false;
    // The undo stack of the survey's changes, the survey as last recorded on it, and as last
    // saved or read; set while a snapshot is being shown, so that its own changes are not
    // recorded again.
    QUndoStack* undoStack_ = nullptr;
    TSurveySnapshot recorded_;
    TSurveySnapshot saved_;
    bool showing_ = false;

    TNodeGridModel* gridModel_ = nullptr;
    TNodeGridView* StringGrid = nullptr;
    TNodeGridController* gridController_ = nullptr;
    TGridDefinitionBox* definitionBox_ = nullptr;
    TArrayPanel* arrayPanel_ = nullptr;

    QFrame* TopPanel = nullptr;
    QGroupBox* TypeOfMeasurementGb = nullptr;
    QRadioButton* SurfaceRb = nullptr;
    QRadioButton* BoreholeRb = nullptr;
    QToolButton* Next1Btn = nullptr;
    QFrame* BottomPanel = nullptr;
    QFrame* CoordinatePanel = nullptr;
    QLabel* NbNodesLblx = nullptr;
    QFrame* QuadripolePanel2 = nullptr;
};
