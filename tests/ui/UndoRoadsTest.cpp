// Undo and redo, and the questions before work is lost: whatever the user changed, Edit > Undo
// comes back to the very file saved before, Redo to the one saved after; Quit, New, Open and
// Import with unsaved work ask Save / Discard / Cancel; Save as asks before replacing a file.

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <functional>

#include "ArrayPanelDriver.h"
#include "SessionExpectations.h"
#include "MainWindowDriver.h"
#include "support/UiTestSupport.h"
#include "ui/Incgrid.h"

using uitest::ApplyNextGridFunction;
using uitest::FreshSave;
using uitest::MainWindowDriver;
using uitest::OnModalNamed;
using uitest::Read;
using uitest::SaveAs;

namespace {

void Press(QWidget* dialog, const char* button) {
    QTest::mouseClick(uitest::Find<QPushButton>(dialog, button), Qt::LeftButton);
}

// The answer of a message box with standard buttons.
void Answer(QWidget* box, QMessageBox::StandardButton button) {
    QTest::mouseClick(qobject_cast<QMessageBox*>(box)->button(button), Qt::LeftButton);
}

void Trigger(MainWindowDriver& d, const char* action) {
    d.frm->findChild<QAction*>(action)->trigger();
    QApplication::processEvents();
}

// Compute, the statistics dialog closed with Cancel.
void Compute(MainWindowDriver& d) {
    uitest::ComputeAnd(d, [](QWidget* statistics) { Press(statistics, "BitBtn1"); });
}

// 24 electrodes numbered along a 1 m line, dipole-dipole levels 1 to 6 (several potential
// dipoles an injection, so that the channel count changes the injections), computed: the
// array step.
void NumberedLine(MainWindowDriver& d) {
    d.GoToGrid("24", "1");
    d.TypeInCell(1, 1, "1");
    ApplyNextGridFunction();
    d.Drag(1, 1, 24, 1);
    d.Click("New3Btn");
    d.Levels(0, {1, 2, 3, 4, 5, 6});
    Compute(d);
}

struct Change {
    const char* name;
    std::function<void(MainWindowDriver&)> make;  // from the computed line, back in step 4
    // The file stays the same: the order of measurement does not depend on the channel count,
    // only how many injections it takes.
    bool sameFile = false;
};

// What undo and redo must bring back besides the file: every setting, and the channels the
// list on hand uses.
struct Held {
    TSurveySettings settings;
    int32_t channelsUsed = 0;
    bool operator==(const Held&) const = default;
};

Held Holding(const MainWindowDriver& d) {
    return {d.frm->Session().Settings(), d.frm->Session().Sequence().NbChannelsUsed};
}

const Change kChanges[] = {
    {"array type",
     [](MainWindowDriver& d) {
         uitest::Pick(d.W<QComboBox>("ArrayTypeList"), kWenner);
         Compute(d);
     }},
    {"cell edit and respacing",
     [](MainWindowDriver& d) {
         d.Click("Previous4Btn");
         // The statistics dialog may leave no active window.
         QApplication::setActiveWindow(d.frm.get());
         d.TypeInCell(24, 1, "30");
         d.Enter();
         d.Click("Previous3Btn");
         d.Type("XGridSpacingLblx", "2.5");
         d.Click("Next2Btn");
         d.Click("New3Btn");
         Compute(d);
     }},
    {"clear and number again",
     [](MainWindowDriver& d) {
         d.Click("Previous4Btn");
         OnModalNamed("ClearGridDlg", [](QWidget* box) { Answer(box, QMessageBox::Yes); });
         d.Click("ClearBtn");
         QApplication::setActiveWindow(d.frm.get());
         d.TypeInCell(3, 1, "1");
         ApplyNextGridFunction();
         d.Drag(3, 1, 14, 1);
         d.Click("New3Btn");
         Compute(d);
     }},
    {"smaller grid",
     [](MainWindowDriver& d) {
         d.Click("Previous4Btn");
         d.Click("Previous3Btn");
         d.Type("LineGridXTxt", "20");
         OnModalNamed("DropElectrodesDlg",
                      [](QWidget* box) { Press(box, "RemoveElectrodesBtn"); });
         d.Click("Next2Btn");
         d.Click("New3Btn");
         Compute(d);
     }},
    {"column moved",
     [](MainWindowDriver& d) {
         d.Click("Previous4Btn");
         QApplication::setActiveWindow(d.frm.get());
         d.Grid()->horizontalHeader()->moveSection(0, 4);  // electrode 1 goes to the fifth node
         d.Click("New3Btn");
         Compute(d);
     }},
    {"list imported",
     [](MainWindowDriver& d) {
         // Wenner levels 1 to 3 on the same line, written by a session of its own.
         static QTemporaryDir folder;
         const QString path = folder.filePath("wenner.txt");
         TSurveySession source;
         if (!source.SetLine(24, 1.0).ok || !source.SetArrayType(kWenner).ok ||
             !source.SetSpacing(0, 1, {1, 2, 3}).ok)
             QFAIL("the list to import was not set up");
         source.Compute();
         QVERIFY(source.Save(path.toStdString(), 3, ',', '.').ok);
         d.frm->ChooseImportFile = [path](const QString&) { return path; };
         uitest::OnNextModal([](QWidget* statistics) { Press(statistics, "BitBtn1"); });
         Trigger(d, "Import1");
     }},
    // Save as after a new channel count asks first: the list on hand was ordered for 10.
    {"channel count, Save as answered Compute again",
     [](MainWindowDriver& d) {
         QApplication::setActiveWindow(d.frm.get());
         d.Type("ChannelEdn", "3");
         d.frm->ChooseSaveFile = [](const QString&) { return QString(); };
         OnModalNamed("StaleListDlg", [](QWidget* box) {
             uitest::OnNextModal(
                 [](QWidget* statistics) { Press(statistics, "OkBtn"); });
             Press(box, "ComputeAgainBtn");
         });
         Trigger(d, "Saveas1");
     },
     true},
    {"list appended",
     [](MainWindowDriver& d) {
         uitest::Pick(d.W<QComboBox>("ArrayTypeList"), kWenner);
         QTest::mouseClick(d.W<QAbstractButton>("AppendCb"), Qt::LeftButton,
                           {}, QPoint(6, d.W("AppendCb")->height() / 2));
         Compute(d);
     }},
};

}  // namespace

class UndoRoadsTest : public QObject {
    Q_OBJECT
  private slots:
    void undoAndRedoGiveTheSavedBytes_data();
    void undoAndRedoGiveTheSavedBytes();
    void refusedCellKeepsItsNumber();
    void keysInTheGrid();
    void keysInThePanel_data();
    void keysInThePanel();
    void unsavedWorkAsks_data();
    void unsavedWorkAsks();
    void nothingToSaveAsksNothing();
    void saveAsAsksBeforeReplacing();
    void cleanup();
};

void UndoRoadsTest::cleanup() {
    QVERIFY(!uitest::ModalTimedOut());
    QVERIFY(uitest::VisibleTopLevels().isEmpty());
}

void UndoRoadsTest::undoAndRedoGiveTheSavedBytes_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kChanges)); ++i) QTest::newRow(kChanges[i].name) << i;
}

void UndoRoadsTest::undoAndRedoGiveTheSavedBytes() {
    QFETCH(int, index);
    QTemporaryDir folder;
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    auto* stack = d.frm->findChild<QUndoStack*>("UndoStack");
    QVERIFY(stack);
    NumberedLine(d);
    SaveAs(d, folder.filePath("before.txt"));
    const QByteArray before = Read(folder.filePath("before.txt"));
    QVERIFY(before.contains("\n24,"));
    const int start = stack->index();
    const Held started = Holding(d);

    kChanges[index].make(d);
    SaveAs(d, folder.filePath("after.txt"));
    const QByteArray after = Read(folder.filePath("after.txt"));
    QCOMPARE(after == before, kChanges[index].sameFile);
    const int end = stack->index();
    QVERIFY(end > start);
    const Held ended = Holding(d);
    if (kChanges[index].sameFile) QVERIFY(ended != started);
    // The file holds the list the settings on view give for its electrodes (an appended or an
    // imported list depends on the list before it or on the file, not on the settings alone).
    if (d.frm->Session().ListOrigin() == TListOrigin::kComputed)
        QCOMPARE(FreshSave(d, folder.filePath("after.txt"), folder.filePath("fresh.txt")), after);

    // Back with Edit > Undo as far as the change went: the file saved before, byte for byte.
    while (stack->index() > start) Trigger(d, "Undo1");
    SaveAs(d, folder.filePath("undone.txt"));
    QCOMPARE(Read(folder.filePath("undone.txt")), before);
    QVERIFY(Holding(d) == started);
    QCOMPARE(d.W<QLineEdit>("ChannelEdn")->text(), QString::number(started.settings.channels));
    // And forward again with Edit > Redo.
    while (stack->index() < end) Trigger(d, "Redo1");
    SaveAs(d, folder.filePath("redone.txt"));
    QCOMPARE(Read(folder.filePath("redone.txt")), after);
    QVERIFY(Holding(d) == ended);
    QCOMPARE(d.W<QLineEdit>("ChannelEdn")->text(), QString::number(ended.settings.channels));
    QCOMPARE(recorder.messages, QStringList{});
}

// 2000, 2001, 3.5 and text typed over electrode 6 put 6 back and say why; Refresh counts 24.
void UndoRoadsTest::refusedCellKeepsItsNumber() {
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    d.GoToGrid("24", "1");
    d.TypeInCell(1, 1, "1");
    ApplyNextGridFunction();
    d.Drag(1, 1, 24, 1);
    const QStringList typed{"2000", "2001", "3.5", "six"};
    for (const QString& text : typed) {
        QApplication::setActiveWindow(d.frm.get());  // after the dialog or the message
        d.TypeInCell(6, 1, text);
        d.Enter();
        QCOMPARE(d.Cell(6, 1), "6");
    }
    const QString range = " refused: electrode numbers go from 1 to 1999";
    QCOMPARE(recorder.messages,
             (QStringList{"Node < 2000 >" + range, "Node < 2001 >" + range,
                          "\"3.5\"" + range + ", in whole numbers",
                          "\"six\"" + range + ", in whole numbers"}));
    d.Click("VerifGridBtn");
    QCOMPARE(d.Count(), "24");
    QVERIFY(d.Registered(6));
}

// Ctrl+Z in the cell editor, with nothing typed there, undoes the last cell; Ctrl+Y and
// Ctrl+Shift+Z redo it.
void UndoRoadsTest::keysInTheGrid() {
    MainWindowDriver d;
    d.GoToGrid("3", "1");
    d.TypeInCell(1, 1, "5");
    d.Tab();  // the editor moves on to (2, 1), suggesting 6
    QCOMPARE(d.Cell(1, 1), "5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(d.Cell(1, 1), "");
    QCOMPARE(d.Cell(2, 1), "");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(d.Cell(1, 1), "5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(d.Cell(1, 1), "");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(d.Cell(1, 1), "5");
    QCOMPARE(d.frm->findChild<QAction*>("Quit1")->shortcut(), QKeySequence("Ctrl+Q"));
}

void UndoRoadsTest::keysInThePanel_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::newRow("channel count") << "ChannelEdn" << "3";
    QTest::newRow("time per injection") << "InjectionTimeEdt" << "5";
    QTest::newRow("rest") << "RestEdit" << "20";
    QTest::newRow("max |k|") << "MaxKEdt" << "500";
}

// In a settings edit, Ctrl+Z takes back what is typed and not yet stored; once stored (the edit
// shows the value in force), Ctrl+Z and Ctrl+Y undo and redo the change of the survey, as in
// the grid.
void UndoRoadsTest::keysInThePanel() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    d.Line(12);
    for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
    QApplication::setActiveWindow(d.frm.get());
    auto* stack = d.frm->findChild<QUndoStack*>("UndoStack");
    const int start = stack->index();
    const TSurveySettings before = d.frm->Session().Settings();
    auto* line = d.W<QLineEdit>(qPrintable(edit));
    const QString shown = line->text();

    d.Type(qPrintable(edit), typed);
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(stack->index(), start);
    QVERIFY(line->text() != typed);

    d.Type(qPrintable(edit), typed);
    d.W("ArrayTypeList")->setFocus();  // leaving the edit stores the value
    line->setFocus();
    const TSurveySettings after = d.frm->Session().Settings();
    QVERIFY(after != before);
    QCOMPARE(line->text(), typed);
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(d.frm->Session().Settings() == before);
    QCOMPARE(line->text(), shown);
    QTest::keyClick(line, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(d.frm->Session().Settings() == after);
    QCOMPARE(line->text(), typed);
    QCOMPARE(recorder.messages, QStringList{});
}

void UndoRoadsTest::unsavedWorkAsks_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    for (const char* command : {"Quit1", "New1", "Open1", "Import1"})
        for (const char* answer : {"CancelBtn", "DiscardBtn", "SaveBtn"})
            QTest::newRow(QString("%1 %2").arg(command, answer).toUtf8()) << command << answer;
}

void UndoRoadsTest::unsavedWorkAsks() {
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QTemporaryDir folder;
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    d.GoToGrid("6", "1");
    d.TypeInCell(1, 1, "1");
    ApplyNextGridFunction();
    d.Drag(1, 1, 6, 1);
    int chosen = 0;
    const auto choose = [&chosen](const QString&) {
        ++chosen;
        return QString();
    };
    d.frm->ChooseOpenFile = choose;
    d.frm->ChooseImportFile = choose;
    const QString saved = folder.filePath("saved.txt");
    d.frm->ChooseSaveFile = [saved](const QString&) { return saved; };
    OnModalNamed("UnsavedDlg", [answer](QWidget* box) {
        if (answer == "SaveBtn")
            OnModalNamed("SaveAsFrm",
                         [](QWidget* options) { uitest::AnswerSaveOptions(options, 0); });
        Press(box, answer.toUtf8().constData());
    });
    Trigger(d, command.toUtf8().constData());
    QVERIFY(!uitest::ModalTimedOut());

    const bool goesOn = answer != "CancelBtn";
    QCOMPARE(QFileInfo::exists(saved), answer == "SaveBtn");
    if (answer == "SaveBtn") QVERIFY(Read(saved).contains("\n6,"));
    if (command == "Quit1") {
        QCOMPARE(d.frm->isVisible(), !goesOn);
    } else if (command == "New1") {
        QCOMPARE(d.Cell(6, 1), goesOn ? "" : "6");
        if (goesOn) {
            // New is a change like any other: Undo brings the line back.
            Trigger(d, "Undo1");
            QCOMPARE(d.Cell(6, 1), "6");
        }
    } else {
        QCOMPARE(chosen, goesOn ? 1 : 0);
    }
    QCOMPARE(d.Cell(6, 1), "6");
    QCOMPARE(recorder.messages, QStringList{});
}

// Nothing entered, or everything saved: Quit closes at once.
void UndoRoadsTest::nothingToSaveAsksNothing() {
    QTemporaryDir folder;
    {
        MainWindowDriver d;
        for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
        uitest::Pick(d.W<QComboBox>("ArrayTypeList"), kWenner);  // a setting is no work to save
        Trigger(d, "Quit1");
        QVERIFY(!d.frm->isVisible());
    }
    MainWindowDriver d;
    d.GoToGrid("3", "1");
    d.TypeInCell(1, 1, "1");
    d.Enter();
    SaveAs(d, folder.filePath("line.txt"));
    Trigger(d, "Quit1");
    QVERIFY(!d.frm->isVisible());
}

void UndoRoadsTest::saveAsAsksBeforeReplacing() {
    QTemporaryDir folder;
    MainWindowDriver d;
    const QString path = folder.filePath("line.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
    }
    d.GoToGrid("3", "1");
    d.TypeInCell(1, 1, "1");
    d.Enter();
    d.frm->ChooseSaveFile = [path](const QString&) { return path; };
    QString question;
    OnModalNamed("OverwriteDlg", [&question](QWidget* box) {
        question = qobject_cast<QMessageBox*>(box)->text();
        Answer(box, QMessageBox::No);
    });
    Trigger(d, "Saveas1");
    QCOMPARE(question, "line.txt already exists.\nDo you want to replace it?");
    QCOMPARE(Read(path), QByteArray("kept\n"));
    OnModalNamed("OverwriteDlg", [](QWidget* box) {
        OnModalNamed("SaveAsFrm", [](QWidget* options) { uitest::AnswerSaveOptions(options, 0); });
        Answer(box, QMessageBox::Yes);
    });
    Trigger(d, "Saveas1");
    QVERIFY(Read(path).contains("\n1,"));
}

QTEST_MAIN(UndoRoadsTest)
#include "UndoRoadsTest.moc"
