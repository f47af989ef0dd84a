// The commands of the array settings panel driven as a user does: Compute and its statistics,
// the channel edit reaching Compute, the depth level buttons, View, About, Save as and Open.

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include "ArrayPanelDriver.h"
#include "MainWindowDriver.h"
#include "support/UiTestSupport.h"
#include "ui/Editsequence.h"
#include "ui/StringGridModel.h"

using uitest::Copy;
using uitest::Expected;
using uitest::MainWindowDriver;
using uitest::Read;

namespace {

// Records messages, beeps and the busy cursor through the platform seam.
struct SeamRecorder {
    // Every text shown through the message hook, in order.
    QStringList messages;
    // How many times the beep hook was called.
    int beeps = 0;
    std::vector<bool> cursor;  // every busy cursor change, in order
    // Declared after the fields that the hooks write to, so those fields exist before the hooks
    // are installed. Destroyed first, so the hooks are removed before the fields go away.
    platform::ScopedHooks scope{Hooks()};

    platform::Hooks Hooks() {
        platform::Hooks hooks;
        hooks.message = [this](const std::string& text) {
            messages << QString::fromStdString(text);
        };
        hooks.beep = [this] { ++beeps; };
        hooks.busyCursor = [this](bool busy) { cursor.push_back(busy); };
        // Event processing that the code asks for still happens, so dialogs opened during long
        // work can be driven.
        hooks.processEvents = [] { QApplication::processEvents(); };
        return hooks;
    }
    // True only when the last recorded change turned the busy cursor on; false when there was no
    // change at all.
    bool Busy() const { return !cursor.empty() && cursor.back(); }
};

// What a channel count out of range or not a number is refused with.
const QString kChannelRefusal = "Channel count: goes from 1 to 10";

// Keeps the defaults of the earlier steps and reaches the array settings panel by pressing the
// three buttons in order.
void GoToPanel(const MainWindowDriver& d) {
    for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
}

// The save options answered with the comma, once the question before replacing a file (which
// may still be the active dialog for a moment) is gone.
void SaveOptionsAfterQuestion(QWidget* dialog) {
    // The replace question is answered by another handler. This one registers itself again for the
    // next modal and returns, so it runs on the save options dialog.
    if (dialog->objectName() == "OverwriteDlg") {
        uitest::OnNextModal(SaveOptionsAfterQuestion);
        return;
    }
    QCOMPARE(dialog->objectName(), "SaveAsFrm");
    uitest::AnswerSaveOptions(dialog, 0);
}

// Closes the statistics dialog with its BitBtn1 button, which these tests use as Cancel.
void Cancel(QWidget* statistics) {
    QTest::mouseClick(uitest::Find<QPushButton>(statistics, "BitBtn1"), Qt::LeftButton);
}

}  // namespace

class ArrayPanelTest : public QObject {
    Q_OBJECT
  private slots:
    void computeWithoutElectrode();
    void channelCountReachesCompute_data();
    void channelCountReachesCompute();
    void channelCountTypedBeforeTheMenu();
    void wennerThenDipoleDipoleUsesFirstSpacingOnly();
    void depthLevelButtons_data();
    void depthLevelButtons();
    void channelEditKeepsTheUsersCountWhenTheStoreIsFull();
    void viewShowsTheCurrentList();
    void aboutShowsTheApplicationIcon();
    void saveAsStopsOnDuplicateBeforeAskingForAFile();
    void saveOptionsCancelWritesNothing();
    void desktopFileDialogs();
    void openCancelledStaysInItsStep();
    void openReadsElectrodesAndKeepsTheRest();
    void cleanup();
};

void ArrayPanelTest::cleanup() {
    QVERIFY(!uitest::ModalTimedOut());
    QCOMPARE(uitest::VisibleTopLevels(), QStringList());
}

// With no electrode defined, Compute must show zero quadripoles and injections, one channel used
// in each group, and a dash for the gain because there are no steps. The busy cursor must be on
// during the computation and off while the dialog is shown. Cancel must not ask for a file.
void ArrayPanelTest::computeWithoutElectrode() {
    SeamRecorder seam;
    MainWindowDriver d;
    int asked = 0;
    d.frm->ChooseSaveFile = [&asked](const QString&) {
        ++asked;
        return QString();
    };
    GoToPanel(d);
    QStringList shown;
    bool busyWhileShown = true;
    uitest::ComputeAnd(d, [&](QWidget* dialog) {
        QCOMPARE(dialog->objectName(), "ViewComputedFRm");
        shown = uitest::Statistics(dialog);
        busyWhileShown = seam.Busy();
        Cancel(dialog);
    });
    QCOMPARE(shown, (QStringList{"0", "0", "1", "0", "0", "1", "\u2013"}));
    QVERIFY(!busyWhileShown);
    // Exactly one change to on and one change to off for the whole of Compute.
    QCOMPARE(seam.cursor, (std::vector<bool>{true, false}));
    QCOMPARE(asked, 0);  // Cancel does not save
    QVERIFY(seam.messages.isEmpty());
}

// Columns are the typed text, the channel count Compute must use, and whether the refusal message
// is expected. 0, 11 and letters fall outside 1 to 10, so they fall back to the last valid count,
// 4.
void ArrayPanelTest::channelCountReachesCompute_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("refused");
    QTest::newRow("0") << "0" << 4 << true;
    QTest::newRow("11") << "11" << 4 << true;
    QTest::newRow("ab") << "ab" << 4 << true;
    QTest::newRow("7") << "7" << 7 << false;
    QTest::newRow("2") << "2" << 2 << false;
}

void ArrayPanelTest::channelCountReachesCompute() {
    QFETCH(QString, typed);
    QFETCH(int, channels);
    QFETCH(bool, refused);
    SeamRecorder seam;
    MainWindowDriver d;
    d.Line(16);
    d.Levels(0, {1, 2, 3, 4, 5, 6});
    GoToPanel(d);
    // The last valid count, which a bad one goes back to.
    d.Channels(4);
    // Copied after the valid count is set, then given the channel count that Compute should use;
    // the statistics are checked against this copy.
    auto expected = Copy(d.frm->Session().Sequence());
    expected->NbChannels = channels;

    // The typed text is taken or refused when Compute is clicked. The handler reads the stored
    // count while the statistics dialog is still open.
    d.Type("ChannelEdn", typed);
    int used = 0;
    QStringList shown;
    uitest::ComputeAnd(d, [&](QWidget* dialog) {
        used = d.frm->Session().Sequence().NbChannels;
        shown = uitest::Statistics(dialog);
        Cancel(dialog);
    });
    QCOMPARE(used, channels);
    QCOMPARE(shown, Expected(*expected));
    // The optimized number of channels used never exceeds the channel count.
    QVERIFY(shown[5].toInt() <= channels);
    // One refusal for a bad count, none for a good one, and never a beep.
    QCOMPARE(seam.messages, refused ? QStringList{kChannelRefusal} : QStringList());
    QCOMPARE(seam.beeps, 0);
    // After a refusal the edit shows the last valid count again, 4.
    QCOMPARE(d.W<QLineEdit>("ChannelEdn")->text(), QString::number(channels));
}

void ArrayPanelTest::channelCountTypedBeforeTheMenu() {
    // The File menu's Save as leaves the focus in the edit: the typed count is stored all the
    // same, and a refused one stops Save as before the file is chosen.
    SeamRecorder seam;
    MainWindowDriver d;
    int chosen = 0;
    // Counts the requests for a file; returning an empty name ends Save as without writing
    // anything.
    d.frm->ChooseSaveFile = [&chosen](const QString&) {
        ++chosen;
        return QString();
    };
    GoToPanel(d);
    d.Type("ChannelEdn", "5");
    QVERIFY(d.W("ChannelEdn")->hasFocus());
    // 5 is valid, so it is stored and a file is asked for once.
    d.frm->findChild<QAction*>("Saveas1")->trigger();
    QCOMPARE(d.frm->Session().Sequence().NbChannels, 5);
    QCOMPARE(chosen, 1);
    // 12 is out of range: the count stays 5, the edit shows 5 again and no second file is asked
    // for.
    d.Type("ChannelEdn", "12");
    d.frm->findChild<QAction*>("Saveas1")->trigger();
    QCOMPARE(d.frm->Session().Sequence().NbChannels, 5);
    QCOMPARE(d.W<QLineEdit>("ChannelEdn")->text(), "5");
    QCOMPARE(chosen, 1);
    d.W<QComboBox>("Spacing2CB")->setFocus();  // leaving the edit afterwards says no more
    QCOMPARE(seam.messages, QStringList{kChannelRefusal});
    QCOMPARE(seam.beeps, 0);
}

// Dipole-dipole with three depth levels on a second spacing of three times the spacing. Switching
// to Wenner hides the second and third spacing groups; switching back resets them to Not used with
// no levels and disables their buttons. Compute must then count the first spacing only.
void ArrayPanelTest::wennerThenDipoleDipoleUsesFirstSpacingOnly() {
    SeamRecorder seam;
    MainWindowDriver d;
    d.Line(20);
    GoToPanel(d);
    const TSequence& sequence = d.frm->Session().Sequence();
    uitest::Pick(d.W<QComboBox>("ArrayTypeList"), kDipoleDipole);
    uitest::Pick(d.W<QComboBox>("Spacing2CB"), 2);  // 3 x spacing
    uitest::OnNextModal([](QWidget* dialog) { uitest::ToggleLevelsAndOk(dialog, {2, 5, 8}); });
    d.Click("DepthLevel2Btn");
    QCOMPARE(d.W<QLabel>("DepthLevel2Txt")->text(), "3");
    // A snapshot that still has the second spacing's levels, used to show they would have changed
    // the quadripole count.
    const auto withSecond = Copy(sequence);

    uitest::Pick(d.W<QComboBox>("ArrayTypeList"), kWenner);
    QVERIFY(!d.W("SecondSpacingGb")->isVisible());
    QVERIFY(!d.W("ThirdSpacingGb")->isVisible());
    uitest::Pick(d.W<QComboBox>("ArrayTypeList"), kDipoleDipole);
    QVERIFY(d.W("SecondSpacingGb")->isVisible());
    QVERIFY(d.W("ThirdSpacingGb")->isVisible());
    for (const char* list : {"Spacing2CB", "Spacing3CB"})
        QCOMPARE(d.W<QComboBox>(list)->currentText(), "Not used");
    for (const char* level : {"DepthLevel2Txt", "DepthLevel3Txt"})
        QCOMPARE(d.W<QLabel>(level)->text(), "0");
    QVERIFY(!d.W("DepthLevel2Btn")->isEnabled());
    QVERIFY(!d.W("DepthLevel3Btn")->isEnabled());

    auto firstOnly = Copy(*withSecond);
    // The state that the reset is expected to leave: value 1 and no level on the second spacing.
    firstOnly->Spacings[1].Value = 1.0f;
    firstOnly->Spacings[1].SetLevels(0);
    QStringList shown;
    uitest::ComputeAnd(d, [&](QWidget* dialog) {
        shown = uitest::Statistics(dialog);
        Cancel(dialog);
    });
    QCOMPARE(shown, Expected(*firstOnly));
    QVERIFY(shown[0] != Expected(*withSecond)[0]);  // the second spacing would have added some
    QVERIFY(seam.messages.isEmpty());
}

// The first spacing starts with level 1 (item 0) checked. Toggling items 1 and 2 gives 3 levels,
// flags 0, 1 and 2; toggling items 0 and 5 unchecks the first and checks the sixth, giving 1
// level, flag 5. The third spacing starts empty.
void ArrayPanelTest::depthLevelButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("multipleItem");  // item picked in the spacing's list first, -1 none
    QTest::addColumn<QList<int>>("toggled");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QList<int>>("flags");
    QTest::newRow("first spacing adds levels 2 and 3")
        << "DepthLevel1Btn" << -1 << QList<int>{1, 2} << "3" << QList<int>{0, 1, 2};
    QTest::newRow("first spacing, level 1 swapped for 6")
        << "DepthLevel1Btn" << -1 << QList<int>{0, 5} << "1" << QList<int>{5};
    QTest::newRow("third spacing of 4 x spacing")
        << "DepthLevel3Btn" << 3 << QList<int>{0, 3, 63} << "3" << QList<int>{0, 3, 63};
}

void ArrayPanelTest::depthLevelButtons() {
    QFETCH(QString, button);
    QFETCH(int, multipleItem);
    QFETCH(QList<int>, toggled);
    QFETCH(QString, display);
    QFETCH(QList<int>, flags);
    SeamRecorder seam;
    MainWindowDriver d;
    GoToPanel(d);
    // The button's tag is the spacing index. It chooses the spacing list, the count label
    // DepthLevel(k+1)Txt and Spacings[k]; for example, a tag of 2 reads DepthLevel3Txt.
    const int k = d.W(qPrintable(button))->property("tag").toInt();
    // The multiple is picked before the click, so the level dialog opens for a spacing that is in
    // use.
    if (multipleItem >= 0)
        uitest::Pick(d.W<QComboBox>(k == 1 ? "Spacing2CB" : "Spacing3CB"), multipleItem);
    uitest::OnNextModal([&toggled](QWidget* dialog) {
        QCOMPARE(dialog->objectName(), "EditLevelFrm");
        auto* list = uitest::Find<QListWidget>(dialog, "CheckListBox1");
        // Each item is scrolled into view, clicked to select it, then toggled with Space.
        for (const int i : toggled) {
            list->scrollToItem(list->item(i));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(i)).center());
            QTest::keyClick(list, Qt::Key_Space);
        }
        QTest::mouseClick(uitest::Find<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    });
    d.Click(qPrintable(button));
    QCOMPARE(d.W<QLabel>(qPrintable(QString("DepthLevel%1Txt").arg(k + 1)))->text(), display);
    QList<int> set;
    // A level counts as chosen only when its flag is exactly 1.
    for (int i = 0; i < kNbLevels; ++i)
        if (d.frm->Session().Sequence().Spacings[k].Levels[i] == 1) set << i;
    QCOMPARE(set, flags);
    QVERIFY(seam.messages.isEmpty());
}

void ArrayPanelTest::channelEditKeepsTheUsersCountWhenTheStoreIsFull() {
    // 400 electrodes and 64 levels of dipole-dipole fill the store: the optimization stops
    // bridging near the capacity, but the instrument keeps its 10 channels, the injections are
    // counted with them and the edit never changes by itself.
    SeamRecorder seam;
    MainWindowDriver d;
    d.Line(400);
    std::vector<int> every;
    for (int t = 1; t <= kNbLevels; ++t) every.push_back(t);
    d.Levels(0, every);
    GoToPanel(d);
    QStringList first;
    uitest::ComputeAnd(d, [&](QWidget* dialog) {
        first = uitest::Statistics(dialog);
        Cancel(dialog);
    });
    // The quadripole count expected for this layout.
    QCOMPARE(first[0], "16000");
    QCOMPARE(d.frm->Session().Sequence().NbChannels, 10);
    QCOMPARE(d.W<QLineEdit>("ChannelEdn")->text(), "10");
    // Fewer steps than quadripoles means several quadripoles share an injection.
    QVERIFY(first[4].toInt() < first[3].toInt());  // not one injection per quadripole

    QStringList second;
    uitest::ComputeAnd(d, [&](QWidget* dialog) {
        second = uitest::Statistics(dialog);
        Cancel(dialog);
    });
    // Identical statistics show the second Compute used the same channel count, 10.
    QCOMPARE(second, first);  // the next Compute uses the same channel count
    QCOMPARE(seam.beeps, 0);
}

// The View dialog's quadripole grid has one row more than the number of quadripoles (1 before
// Compute). The electrode grid has 9 rows for the 8 electrodes.
void ArrayPanelTest::viewShowsTheCurrentList() {
    MainWindowDriver d;
    d.Line(8);
    GoToPanel(d);
    // Opens View, reads the row counts of both grids from the modal handler and closes the dialog,
    // so the count is returned once View has returned.
    const auto rows = [&d] {
        QList<int> counts;
        uitest::OnNextModal([&counts](QWidget* dialog) {
            auto* view = qobject_cast<TEditSequenceFrm*>(dialog);
            QVERIFY(view);
            counts << view->QuadripoleGrid().RowCount() << view->ElectrodeGrid().RowCount();
            dialog->close();
        });
        d.Click("ViewBtn");
        return counts;
    };
    QCOMPARE(rows(), (QList<int>{1, 9}));  // before Compute: no quadripole
    uitest::ComputeAnd(d, Cancel);
    QVERIFY(d.frm->Session().Sequence().NbQuadripoles > 0);
    QCOMPARE(rows(), (QList<int>{d.frm->Session().Sequence().NbQuadripoles + 1, 9}));
}

// The 32 by 32 image in the About box must equal the application icon at that size. Both images
// are converted to the same pixel format first, so only the pixels are compared.
void ArrayPanelTest::aboutShowsTheApplicationIcon() {
    MainWindowDriver d;
    QVERIFY(!QApplication::windowIcon().isNull());
    QImage shown;
    uitest::OnNextModal([&shown](QWidget* dialog) {
        QCOMPARE(dialog->objectName(), "AboutBoxFrm");
        shown = uitest::Find<QLabel>(dialog, "Image1")->pixmap().toImage();
        QTest::mouseClick(uitest::Find<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    });
    d.frm->findChild<QAction*>("Apropos1")->trigger();
    QCOMPARE(
        shown.convertToFormat(QImage::Format_ARGB32),
        QApplication::windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32));
}

// Two cells name node 3. Save as checks the grid first, so it stops with the duplicate message
// before ChooseSaveFile is ever called.
void ArrayPanelTest::saveAsStopsOnDuplicateBeforeAskingForAFile() {
    SeamRecorder seam;
    MainWindowDriver d;
    int asked = 0;
    d.frm->ChooseSaveFile = [&asked](const QString&) {
        ++asked;
        return QString();
    };
    d.GoToGrid("3", "1");
    d.TypeInCell(1, 1, "3");
    d.TypeInCell(2, 1, "3");
    d.frm->findChild<QAction*>("Saveas1")->trigger();
    QCOMPARE(seam.messages, QStringList{"Node < 3 > already defined !!!"});
    QCOMPARE(asked, 0);
}

// A file with known bytes already exists. The user answers Yes to replace it, then Cancel in the
// save options, and the bytes must be unchanged. The file chooser must be offered the last folder,
// and the chosen file's folder must become the last folder even though nothing was written.
void ArrayPanelTest::saveOptionsCancelWritesNothing() {
    QTemporaryDir folder;
    const QString path = folder.filePath("kept.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept\r\n");
    }
    MainWindowDriver d;
    d.Line(4);
    GoToPanel(d);
    QString offered;
    d.frm->ChooseSaveFile = [&](const QString& start) {
        offered = start;
        return path;
    };
    const QString before = d.frm->LastFolder();
    QString label;
    // The file exists: Save as asks first whether to replace it (Yes), then the options.
    std::function<void(QWidget*)> options = [&label, &options](QWidget* dialog) {
        if (dialog->objectName() == "OverwriteDlg") {
            uitest::OnNextModal(options);
            return;
        }
        QCOMPARE(dialog->objectName(), "SaveAsFrm");
        label = uitest::Find<QLabel>(dialog, "FileLbl")->text();
        uitest::AnswerSaveOptions(dialog, 0, false);
    };
    // The first modal must be the replace question. The options handler is registered before Yes
    // is clicked, so it is in place when the next dialog opens.
    uitest::OnNextModal([&options](QWidget* box) {
        QCOMPARE(box->objectName(), "OverwriteDlg");
        uitest::OnNextModal(options);
        QTest::mouseClick(qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes),
                          Qt::LeftButton);
    });
    d.Click("BitBtn1");
    QCOMPARE(offered, before);
    QVERIFY(label.endsWith("kept.txt"));
    // The stored folder ends with a slash.
    QCOMPARE(d.frm->LastFolder(), folder.path() + "/");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kept\r\n"));
}

void ArrayPanelTest::desktopFileDialogs() {
    // The file dialogs the window uses unless replaced: filters, initial folder, and the default
    // suffix added to a name typed without one; an existing file is replaced once Save as has
    // asked (its own question, the dialog's is off so that it comes once).
    QTemporaryDir folder;
    MainWindowDriver d;
    // The line is read from the folder, which becomes the dialogs' initial folder.
    d.Line(3, 1.0, folder.path());
    {
        QFile existing(folder.filePath("line.Txt"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
    }
    QStringList filters;
    QString start;
    QString suffix;
    uitest::OnNextModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        filters = files->nameFilters();
        start = files->directory().absolutePath();
        suffix = files->defaultSuffix();
        // The dialog's own overwrite confirmation must be off, so that the window's question is
        // the only one asked.
        QVERIFY(files->testOption(QFileDialog::DontConfirmOverwrite));
        auto* name = uitest::Find<QLineEdit>(dialog, "fileNameEdit");
        QVERIFY(name);
        // Typed without a suffix: the default suffix makes the name line.Txt, the file created
        // above, so the replace question follows.
        QTest::keyClicks(name, "line");
        // Registered before Return, so it catches the question that accepting the dialog opens.
        uitest::OnNextModal([](QWidget* box) {
            QCOMPARE(box->objectName(), "OverwriteDlg");
            uitest::OnNextModal(SaveOptionsAfterQuestion);
            QTest::mouseClick(qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes),
                              Qt::LeftButton);
        });
        QTest::keyClick(name, Qt::Key_Return);
    });
    d.frm->findChild<QAction*>("Saveas1")->trigger();
    QCOMPARE(filters, QStringList{"Text file (*.txt)"});
    QCOMPARE(start, folder.path());
    QCOMPARE(suffix, "Txt");
    // Comma separator and CRLF line ends: the header row, then electrode 1 at the origin, written
    // with two decimals.
    QVERIFY(Read(folder.filePath("line.Txt")).startsWith("#,X,Y,Z\r\n1,0.00,0.00,0.00\r\n"));

    uitest::OnNextModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        filters = files->nameFilters();
        start = files->directory().absolutePath();
        suffix = files->defaultSuffix();
        files->reject();
    });
    // Cleared so that the suffix compared after Open can only come from the open dialog.
    suffix.clear();
    d.frm->findChild<QAction*>("Open1")->trigger();
    QCOMPARE(filters, QStringList{"Text file (*.Txt)"});
    QCOMPARE(start, folder.path());
    QCOMPARE(suffix, "Txt");  // a name typed without a suffix opens the .Txt file
    // A rejected dialog reads nothing: electrode 3 of the line still has its number.
    QCOMPARE(d.frm->Session().Sequence().Cable.Electrodes[3].Defined, 3);  // cancelled: nothing read
}

// Cancelling Open in step 3 leaves the controls and the cells as they were and the last folder
// unchanged. The typed cells are stored on the way: electrode 1 in column 1 at X 5, and electrode
// 2 in column 3 at X 9, two spacings of 2 further.
void ArrayPanelTest::openCancelledStaysInItsStep() {
    MainWindowDriver d;
    d.frm->ChooseOpenFile = [](const QString&) { return QString(); };
    d.GoToGrid("3", "1", "2", "5");
    d.TypeInCell(1, 1, "1");
    d.TypeInCell(3, 1, "2");
    const QString before = d.frm->LastFolder();
    d.DiscardWhenAsked();
    d.frm->findChild<QAction*>("Open1")->trigger();
    // Still in step 3, the grid as it was; the cells on screen were collected.
    QVERIFY(!d.W("TypeOfMeasurementGb")->isEnabled());
    QVERIFY(!d.W("LineGridXTxt")->isEnabled());
    QVERIFY(d.Grid()->isVisible());
    QVERIFY(d.W("New3Btn")->isEnabled());
    QVERIFY(!d.W("QuadripolePanel1")->isVisible());
    QCOMPARE(d.Cell(1, 1), "1");
    QCOMPARE(d.Cell(3, 1), "2");
    QCOMPARE(d.frm->LastFolder(), before);
    const TCable& cable = d.frm->Session().Sequence().Cable;
    QCOMPARE(cable.Electrodes[1].Defined, 1);
    QCOMPARE(cable.Electrodes[1].X, 5.0f);
    QCOMPARE(cable.Electrodes[2].Defined, 2);
    QCOMPARE(cable.Electrodes[2].X, 9.0f);
    QCOMPARE(cable.SpacingX, 2.0f);  // the grid description is reset only when a file is read
}

// The file holds a tab-separated electrode section for electrodes 4 and 9 and a quadripole
// section. Open must replace only the electrodes, keep the computed quadripoles, the array type
// and the channel count, and make the first step's controls active again.
void ArrayPanelTest::openReadsElectrodesAndKeepsTheRest() {
    QTemporaryDir folder;
    const QString path = folder.filePath("layout.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "#\tX\tY\tZ\r\n4\t1.50\t2.00\t0.00\r\n9\t3.00\t2.00\t0.00\r\n"
            "#\tA\tB\tM\tN\r\n1\t1\t2\t3\t4 \r\n");
    }
    MainWindowDriver d;
    d.Line(6);
    GoToPanel(d);
    uitest::Pick(d.W<QComboBox>("ArrayTypeList"), kWennerSchlumberger);
    d.Type("ChannelEdn", "6");
    uitest::ComputeAnd(d, Cancel);
    const int32_t quadripoles = d.frm->Session().Sequence().NbQuadripoles;
    QVERIFY(quadripoles > 0);
    d.frm->ChooseOpenFile = [&path](const QString&) { return path; };
    d.DiscardWhenAsked();
    d.frm->findChild<QAction*>("Open1")->trigger();

    QVERIFY(d.W("TypeOfMeasurementGb")->isEnabled());
    // Two electrodes were read.
    QCOMPARE(d.Count(), "2");
    QCOMPARE(d.frm->LastFolder(), folder.path() + "/");
    const TSequence& sequence = d.frm->Session().Sequence();
    QCOMPARE(sequence.Cable.Electrodes[4].X, 1.5f);
    QCOMPARE(sequence.Cable.Electrodes[9].Y, 2.0f);
    // An electrode that is not in the file is no longer defined.
    QCOMPARE(sequence.Cable.Electrodes[1].Defined, 0);
    QCOMPARE(sequence.NbQuadripoles, quadripoles);
    QCOMPARE(sequence.SurfaceArrayType, int(kWennerSchlumberger));
    QCOMPARE(sequence.NbChannels, 6);
    d.Click("Next1Btn");  // the grid is derived from the electrodes read
    // X values 1.5 and 3.0 give a spacing and an offset of 1.5; the shared Y of 2 gives the Y-Z
    // offset.
    QCOMPARE(d.W<QLineEdit>("XGridSpacingLblx")->text(), "1.50");
    QCOMPARE(d.W<QLineEdit>("XGridOffsetLblx")->text(), "1.50");
    QCOMPARE(d.W<QLineEdit>("LineGridXTxt")->text(), "2");
    QCOMPARE(d.W<QLineEdit>("YZGridOffsetLblx")->text(), "2.00");
}

QTEST_MAIN(ArrayPanelTest)
#include "ArrayPanelTest.moc"
