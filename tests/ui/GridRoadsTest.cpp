// The roads on which the saved file used to differ from what the node grid shows: whatever the
// user does, the electrodes that Compute and Save as use are exactly the numbers the cells show,
// at those cells' coordinates; a list computed for other electrodes, a duplicate, 2000 and a
// failed Open are said rather than saved.

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMultiMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "ArrayPanelDriver.h"
#include "MainWindowDriver.h"
#include "SessionExpectations.h"
#include "support/UiTestSupport.h"
#include "ui/Incgrid.h"

using uitest::ApplyNextGridFunction;
using uitest::MainWindowDriver;
using uitest::OnModalNamed;
using uitest::Read;
using uitest::SaveAs;

namespace {

using Layout = QMultiMap<int, QString>;  // electrode number -> "x,y" as two-decimal texts

// What the node grid shows: each number with its column's and row's header.
Layout Shown(const MainWindowDriver& d) {
    Layout shown;
    for (int col = 1; col < d.Model()->ColCount(); ++col)
        for (int row = 1; row < d.Model()->RowCount(); ++row) {
            bool number = false;
            const int n = d.Cell(col, row).toInt(&number);
            if (number) shown.insert(n, d.Cell(col, 0) + "," + d.Cell(0, row));
        }
    return shown;
}

// The electrode section of a saved file (comma separator, surface layout).
Layout Saved(const QByteArray& text) {
    Layout saved;
    bool electrodes = false;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(',');
        if (f.value(0) == "#") {
            electrodes = f.value(1) == "X";
            continue;
        }
        if (electrodes && f.size() == 4)
            saved.insert(f[0].toInt(), QString(f[1]) + "," + QString(f[2]));
    }
    return saved;
}

struct Road {
    const char* name;
    std::function<void(MainWindowDriver&)> walk;  // from step 1 to a numbered grid in step 3
    int electrodes;  // the cells showing a number at the end; 0: not fixed by the road
};

const Road kRoads[] = {
    {"Tab 1 to 12, Escape on the 13th, grid function 12 to 24",
     [](MainWindowDriver& d) {
         d.GoToGrid("24", "1");
         d.TypeInCell(1, 1, "1");
         for (int col = 2; col <= 13; ++col) d.Tab();  // the editor suggests 2, 3, ... 13
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         QCOMPARE(d.Cell(13, 1), "");
         ApplyNextGridFunction();
         d.Drag(12, 1, 24, 1);
         d.Click("VerifGridBtn");
     },
     24},
    {"type 1 without Enter, drag, Apply",
     [](MainWindowDriver& d) {
         d.GoToGrid("24", "1");
         d.TypeInCell(1, 1, "1");
         ApplyNextGridFunction();
         d.Drag(1, 1, 24, 1);
         // The grid has the focus again, without a window manager to hand it back.
         QApplication::processEvents();
         QVERIFY(QApplication::focusWidget() != nullptr &&
                 (QApplication::focusWidget() == d.Grid() ||
                  d.Grid()->isAncestorOf(QApplication::focusWidget())));
         d.Click("VerifGridBtn");
     },
     24},
    {"a click after a column-header drag",
     [](MainWindowDriver& d) {
         d.GoToGrid("6", "1");
         d.TypeInCell(1, 1, "1");
         d.Tab();
         d.Tab();  // 1 and 2 in the first two cells, the editor on the third
         d.Grid()->horizontalHeader()->moveSection(0, 4);
         d.ClickCell(6, 1);
         d.Click("VerifGridBtn");
     },
     0},
    // Respacing keeps every number in its cell, at the new coordinates, and back again.
    {"spacing 1 to 2 after numbering 24",
     [](MainWindowDriver& d) {
         d.GoToGrid("24", "1");
         d.TypeInCell(1, 1, "1");
         ApplyNextGridFunction();
         d.Drag(1, 1, 24, 1);
         d.Click("Previous3Btn");
         d.Type("XGridSpacingLblx", "2");
         d.Click("Next2Btn");
     },
     24},
    {"spacing 2 to 3 and back after numbering 48",
     [](MainWindowDriver& d) {
         d.GoToGrid("48", "1", "2");
         d.TypeInCell(1, 1, "1");
         ApplyNextGridFunction();
         d.Drag(1, 1, 48, 1);
         for (const char* spacing : {"3", "2"}) {
             d.Click("Previous3Btn");
             d.Type("XGridSpacingLblx", spacing);
             d.Click("Next2Btn");
         }
     },
     48},
    {"origin moved by half a step",
     [](MainWindowDriver& d) {
         d.GoToGrid("6", "2");
         d.TypeInCell(2, 1, "1");
         d.TypeInCell(4, 2, "2");
         d.Enter();
         d.Click("Previous3Btn");
         d.Type("XGridOffsetLblx", "0.5");
         d.Click("Next2Btn");
     },
     2},
    // A smaller grid asks first; Cancel keeps everything, Remove them drops the last 8.
    {"size 48 to 40, cancelled then confirmed",
     [](MainWindowDriver& d) {
         d.GoToGrid("48", "1", "2");
         d.TypeInCell(1, 1, "1");
         ApplyNextGridFunction();
         d.Drag(1, 1, 48, 1);
         d.Click("Previous3Btn");
         d.Type("LineGridXTxt", "40");
         QString asked;
         OnModalNamed("DropElectrodesDlg", [&asked](QWidget* box) {
             asked = qobject_cast<QMessageBox*>(box)->text();
             QTest::mouseClick(box->findChild<QPushButton*>("CancelBtn"), Qt::LeftButton);
         });
         d.Click("Next2Btn");
         QCOMPARE(asked, "The smaller grid leaves 8 numbered electrodes outside; they will be "
                         "removed.");
         QVERIFY(d.W("Next2Btn")->isEnabled());  // still in step 2
         QCOMPARE(d.frm->Session().ElectrodeCount(), 48);
         OnModalNamed("DropElectrodesDlg", [](QWidget* box) {
             QTest::mouseClick(box->findChild<QPushButton*>("RemoveElectrodesBtn"),
                               Qt::LeftButton);
         });
         d.Click("Next2Btn");
     },
     40},
};

// One change after Compute, as a user makes it, on the array step of 24 electrodes 1 m apart
// with dipole-dipole levels 1 to 6 computed; the road ends where Save as is chosen.
struct OneChange {
    const char* name;
    std::function<void(MainWindowDriver&)> make;
    bool stale;  // the list on hand no longer follows what the window shows
};

// Back to step 3 or 2 from the array step; the statistics dialog may leave no active window.
void BackTo(MainWindowDriver& d, int step) {
    QApplication::setActiveWindow(d.frm.get());
    d.Click("Previous4Btn");
    if (step <= 2) d.Click("Previous3Btn");
}

const OneChange kOneChanges[] = {
    {"array type", [](MainWindowDriver& d) { uitest::Pick(d.W<QComboBox>("ArrayTypeList"), kWenner); },
     true},
    {"second spacing",
     [](MainWindowDriver& d) {
         uitest::Pick(d.W<QComboBox>("Spacing2CB"), 1);  // 2 x spacing
         d.Levels(1, {1, 2});
     },
     true},
    {"a level", [](MainWindowDriver& d) { d.Levels(0, {1, 2, 3}); }, true},
    {"channel count", [](MainWindowDriver& d) { d.Channels(3); }, true},
    {"reciprocals", [](MainWindowDriver& d) { d.Click("ReciprocalsCb"); }, true},
    {"measurement type",
     [](MainWindowDriver& d) {
         BackTo(d, 2);
         d.Click("Previous2Btn");
         d.Click("BoreholeRb");
         d.Click("Next1Btn");
         d.Click("Next2Btn");
         d.Click("New3Btn");
     },
     true},
    {"X spacing typed in step 2, not confirmed",
     [](MainWindowDriver& d) {
         BackTo(d, 2);
         d.Type("XGridSpacingLblx", "2.5");
     },
     true},
    {"an electrode's number",
     [](MainWindowDriver& d) {
         BackTo(d, 3);
         d.TypeInCell(24, 1, "30");
         d.Enter();
         d.Click("New3Btn");
     },
     true},
    // The time per injection changes the durations only.
    {"time per injection",
     [](MainWindowDriver& d) {
         QApplication::setActiveWindow(d.frm.get());
         d.Type("InjectionTimeEdt", "5");
         d.W("ArrayTypeList")->setFocus();
     },
     false},
};

}  // namespace

class GridRoadsTest : public QObject {
    Q_OBJECT
  private slots:
    void savedFileIsWhatTheGridShows_data();
    void savedFileIsWhatTheGridShows();
    void duplicateBlocks_data();
    void duplicateBlocks();
    void twoThousandIsRefusedInACell();
    void fullListIsSaidAndChannelsStay();
    void saveAsAfterOneChange_data();
    void saveAsAfterOneChange();
    void saveAsAfterAChange_data();
    void saveAsAfterAChange();
    void failedOpenKeepsEverything_data();
    void failedOpenKeepsEverything();
    void measuredLayoutOpensOnItsGrid();
    void cleanup();
};

void GridRoadsTest::cleanup() {
    QVERIFY(!uitest::ModalTimedOut());
    QVERIFY(uitest::VisibleTopLevels().isEmpty());
}

void GridRoadsTest::savedFileIsWhatTheGridShows_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kRoads)); ++i) QTest::newRow(kRoads[i].name) << i;
}

void GridRoadsTest::savedFileIsWhatTheGridShows() {
    QFETCH(int, index);
    const Road& road = kRoads[index];
    QTemporaryDir folder;
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    road.walk(d);
    QCOMPARE(recorder.messages, QStringList{});
    const Layout shown = Shown(d);
    if (road.electrodes > 0) QCOMPARE(shown.size(), road.electrodes);
    QCOMPARE(shown.uniqueKeys().size(), shown.size());  // no number in two cells
    QCOMPARE(d.Count(), QString::number(shown.size()));

    const QString path = folder.filePath("road.txt");
    SaveAs(d, path);
    QCOMPARE(recorder.messages, QStringList{});
    QCOMPARE(Saved(Read(path)), shown);
    QCOMPARE(d.frm->Session().Sequence().Cable.NbElectrodes, shown.size());
}

void GridRoadsTest::duplicateBlocks_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("Next of step 3") << "New3Btn";
    QTest::newRow("Save as") << "Saveas1";
}

void GridRoadsTest::duplicateBlocks() {
    QFETCH(QString, command);
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    int asked = 0;
    d.frm->ChooseSaveFile = [&asked](const QString&) {
        ++asked;
        return QString();
    };
    d.Place(5, 3.0f, 0.0f);
    d.GoToGrid("5", "1");
    d.TypeInCell(1, 1, "5");
    if (command == "Saveas1")
        d.frm->findChild<QAction*>("Saveas1")->trigger();
    else
        d.Click("New3Btn");
    QCOMPARE(recorder.messages, QStringList{"Node < 5 > already defined !!!"});
    QCOMPARE(asked, 0);
    QVERIFY(!d.W("QuadripolePanel1")->isVisible());
    QVERIFY(d.W("New3Btn")->isEnabled());
    QCOMPARE(d.Cell(1, 1), "6");  // moved on to the next free number
    QCOMPARE(d.Cell(4, 1), "5");
}

void GridRoadsTest::twoThousandIsRefusedInACell() {
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    d.GoToGrid("3", "1");
    d.TypeInCell(1, 1, "2000");
    d.Tab();
    QCOMPARE(recorder.messages,
             QStringList{"Node < 2000 > refused: electrode numbers go from 1 to 1999"});
    QCOMPARE(d.Cell(1, 1), "");
    d.Click("VerifGridBtn");
    QVERIFY(!d.Registered(2000));
}

void GridRoadsTest::fullListIsSaidAndChannelsStay() {
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    d.Line(1999);
    for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
    d.Levels(0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    uitest::Pick(d.W<QComboBox>("ArrayTypeList"), kDipoleDipole);
    d.Type("ChannelEdn", "4");
    QString report;
    bool visible = false;
    QStringList statistics;
    uitest::ComputeAnd(d, [&](QWidget* dialog) {
        const auto* line = uitest::Find<QLabel>(dialog, "FullReportLbl");
        report = line ? line->text() : QString("<missing>");
        visible = line && line->isVisible();
        statistics = uitest::Statistics(dialog);
        QTest::mouseClick(uitest::Find<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    });
    QCOMPARE(report, "The list is full: 16000 quadripoles; electrodes after 1612 are not measured");
    QVERIFY(visible);
    QCOMPARE(statistics[0], "16000");
    QVERIFY(statistics[4].toInt() < 16000);  // injections counted with 4 channels
    QCOMPARE(d.W<QLineEdit>("ChannelEdn")->text(), "4");
    QCOMPARE(d.frm->Session().Sequence().NbChannels, 4);
    QCOMPARE(recorder.messages, QStringList{});
}

void GridRoadsTest::saveAsAfterOneChange_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kOneChanges)); ++i)
        QTest::newRow(kOneChanges[i].name) << i;
}

// Save as after the change: a stale list is asked about (answered Compute again), and the file
// holds the cells' electrodes and the list a session of its own computes for them and the
// settings the window shows.
void GridRoadsTest::saveAsAfterOneChange() {
    QFETCH(int, index);
    const OneChange& change = kOneChanges[index];
    QTemporaryDir folder;
    const QString path = folder.filePath("changed.txt");
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    uitest::TypeAndCompute(d, "ChannelEdn", {}, [](QWidget*) {});
    QVERIFY(d.frm->Session().Sequence().NbQuadripoles > 0);
    change.make(d);

    d.frm->ChooseSaveFile = [path](const QString&) { return path; };
    bool asked = false;
    // Whatever comes up, in whatever order: the question, the statistics, the save options.
    auto answer = std::make_shared<std::function<void(QWidget*)>>();
    *answer = [&asked, weak = std::weak_ptr(answer)](QWidget* dialog) {
        const QString name = dialog->objectName();
        if (name == "SaveAsFrm") {
            uitest::AnswerSaveOptions(dialog, 0);
            return;
        }
        if (const auto again = weak.lock()) uitest::OnNextModal(*again);
        if (name == "StaleListDlg") {
            asked = true;
            QTest::mouseClick(uitest::Find<QPushButton>(dialog, "ComputeAgainBtn"),
                              Qt::LeftButton);
        } else if (name == "ViewComputedFRm") {
            QTest::mouseClick(uitest::Find<QPushButton>(dialog, "OkBtn"), Qt::LeftButton);
        }
    };
    uitest::OnNextModal(*answer);
    d.frm->findChild<QAction*>("Saveas1")->trigger();
    QCOMPARE(asked, change.stale);
    QCOMPARE(recorder.messages, QStringList{});
    const QByteArray saved = Read(path);
    QCOMPARE(Saved(saved), Shown(d));
    QCOMPARE(uitest::FreshSave(d, path, folder.filePath("fresh.txt")), saved);
    // The grid spacing the step-2 field shows is the one between the saved electrodes.
    const Layout electrodes = Saved(saved);
    const double x1 = electrodes.value(1).section(',', 0, 0).toDouble();
    const double x2 = electrodes.value(2).section(',', 0, 0).toDouble();
    const double y1 = electrodes.value(1).section(',', 1, 1).toDouble();
    const double y2 = electrodes.value(2).section(',', 1, 1).toDouble();
    QCOMPARE(std::max(x2 - x1, y2 - y1), d.W<QLineEdit>("XGridSpacingLblx")->text().toDouble());
}

void GridRoadsTest::saveAsAfterAChange_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("compute again") << "ComputeAgainBtn";
    QTest::newRow("electrodes alone") << "ElectrodesOnlyBtn";
    QTest::newRow("cancel") << "CancelBtn";
}

void GridRoadsTest::saveAsAfterAChange() {
    QFETCH(QString, answer);
    QTemporaryDir folder;
    const QString path = folder.filePath("changed.txt");
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    d.Line(6);
    for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
    uitest::ComputeAnd(d, [](QWidget* dialog) {
        QTest::mouseClick(uitest::Find<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    });
    QVERIFY(d.frm->Session().Sequence().NbQuadripoles > 0);
    // Electrode 6 becomes 9: the list on hand was computed for the old numbers.
    d.Click("Previous4Btn");
    // The statistics dialog (and a list's popup in an earlier test) may leave no active window.
    QApplication::setActiveWindow(d.frm.get());
    d.TypeInCell(6, 1, "9");
    d.Click("New3Btn");
    int asked = 0;
    d.frm->ChooseSaveFile = [&asked, path](const QString&) {
        ++asked;
        return path;
    };
    bool quadripolesOffered = true;
    QString question;
    uitest::OnNextModal([&](QWidget* box) {
        question = box->objectName();
        if (answer == "ComputeAgainBtn")  // the statistics, then the save options
            uitest::OnNextModal([](QWidget* statistics) {
                uitest::OnNextModal(
                    [](QWidget* options) { uitest::AnswerSaveOptions(options, 0); });
                QTest::mouseClick(uitest::Find<QPushButton>(statistics, "OkBtn"), Qt::LeftButton);
            });
        if (answer == "ElectrodesOnlyBtn")
            OnModalNamed("SaveAsFrm", [&quadripolesOffered](QWidget* options) {
                const auto* box = uitest::Find<QCheckBox>(options, "QuadripoleArrayCb");
                quadripolesOffered = box->isEnabled() || box->isChecked();
                uitest::AnswerSaveOptions(options, 0);
            });
        QTest::mouseClick(uitest::Find<QPushButton>(box, answer), Qt::LeftButton);
    });
    d.Click("BitBtn1");
    QCOMPARE(question, "StaleListDlg");
    QCOMPARE(recorder.messages, QStringList{});
    const QByteArray saved = Read(path);
    if (answer == "CancelBtn") {
        QCOMPARE(asked, 0);
        QVERIFY(!QFile::exists(path));
        return;
    }
    QCOMPARE(asked, 1);
    QCOMPARE(Saved(saved), Shown(d));
    if (answer == "ElectrodesOnlyBtn") {
        QVERIFY(!quadripolesOffered);
        QVERIFY(!saved.contains("#,A,B,M,N"));
        return;
    }
    // Computed again for 1..5 and 9: the list names 9, never 6.
    const QByteArray list = saved.mid(saved.indexOf("#,A,B,M,N"));
    QVERIFY(list.size() > 20);
    bool nine = false;
    for (const QByteArray& line : list.split('\n').mid(1)) {
        const QList<QByteArray> f = line.trimmed().split(',');
        for (int i = 1; i < f.size(); ++i) {
            QVERIFY2(f[i].toInt() != 6, line.constData());
            nine = nine || f[i].toInt() == 9;
        }
    }
    QVERIFY(nine);
}

void GridRoadsTest::failedOpenKeepsEverything_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("where");
    QTest::newRow("binary") << QByteArray(
                                   "\x7f"
                                   "ELF\x02\x01\x01\0\0\0\0\0",
                                   12)
                            << "bad.txt: not a text file";
    QTest::newRow("empty") << QByteArray() << "bad.txt: the file is empty";
    QTest::newRow("bad line") << QByteArray("#,X,Y,Z\r\n1,0.00,0.00,0.00\r\n2,1.00,1;2,0.00\r\n")
                              << "bad.txt, line 3: the Y coordinate \"1;2\" is not a number";
    QTest::newRow("duplicate") << QByteArray("#,X,Y,Z\r\n1,0,0,0\r\n2,1,0,0\r\n1,2,0,0\r\n")
                               << "bad.txt, line 4: electrode 1 is listed twice (lines 2 and 4)";
    QTest::newRow("zero") << QByteArray("#,X,Y,Z\r\n0,0,0,0\r\n2,1,0,0\r\n")
                          << "bad.txt, line 2: the electrode number 0 lies outside 1 to 1999";
}

void GridRoadsTest::failedOpenKeepsEverything() {
    QFETCH(QByteArray, content);
    QFETCH(QString, where);
    QTemporaryDir folder;
    const QString path = folder.filePath("bad.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    d.GoToGrid("4", "1", "2", "10");
    d.TypeInCell(1, 1, "1");
    d.Tab();  // the editor on (2, 1) suggests 2
    d.frm->ChooseOpenFile = [path](const QString&) { return path; };
    d.DiscardWhenAsked();
    d.frm->findChild<QAction*>("Open1")->trigger();
    QCOMPARE(recorder.messages, QStringList{"Coordinate file error\n" + where});
    QVERIFY(d.Grid()->isVisible());
    QVERIFY(d.W("New3Btn")->isEnabled());
    QVERIFY(!d.W("Next2Btn")->isEnabled());
    QCOMPARE(d.Model()->ColCount(), 5);
    QCOMPARE(d.Cell(1, 1), "1");
    QCOMPARE(d.Cell(2, 1), "2");
    QCOMPARE(d.frm->Session().Sequence().Cable.Electrodes[2].X, 12.0f);
    QCOMPARE(d.frm->Session().Sequence().Cable.NbElectrodes, 2);
    QCOMPARE(d.W<QLineEdit>("XGridSpacingLblx")->text(), "2");
}

// A field line read by Open: one electrode 5 cm off its node, a lab line at 2.5 cm. Every
// electrode comes onto the grid, the deviation is told, and the spacing edit gives the grid back.
// Beyond the tolerance the file is refused, naming it and the electrodes; a wider tolerance set
// with File > Position tolerance... takes it.
void GridRoadsTest::measuredLayoutOpensOnItsGrid() {
    QTemporaryDir folder;
    const auto write = [&folder](const QString& name, const QByteArray& content) {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    };
    QByteArray field = "#,X,Y,Z\r\n";
    QByteArray lab = "#,X,Y,Z\r\n";
    QByteArray far = "#,X,Y,Z\r\n";
    for (int i = 0; i < 12; ++i) {
        field += QByteArray::number(i + 1) + "," + (i == 3 ? "3.05" : QByteArray::number(i)) +
                 ",0,0\r\n";
        lab += QByteArray::number(i + 1) + "," + QByteArray::number(0.025 * i, 'f', 3) + ",0,0\r\n";
        far += QByteArray::number(i + 1) + "," +
               (i == 3 ? "3.4" : i == 7 ? "6.6" : QByteArray::number(i)) + ",0,0\r\n";
    }
    for (const QString& path : {write("field.txt", field), write("lab.txt", lab)}) {
        uitest::MessageRecorder recorder;
        MainWindowDriver d;
        d.frm->ChooseOpenFile = [path](const QString&) { return path; };
        d.frm->findChild<QAction*>("Open1")->trigger();
        d.Click("Next1Btn");
        d.Click("Next2Btn");
        int shown = 0;
        for (int col = 1; col < d.Model()->ColCount(); ++col)
            for (int row = 1; row < d.Model()->RowCount(); ++row)
                if (!d.Cell(col, row).isEmpty()) ++shown;
        QCOMPARE(shown, 12);
        if (path.endsWith("field.txt")) {
            QCOMPARE(recorder.messages.size(), 1);
            QVERIFY2(recorder.messages[0].startsWith("Largest deviation from the nominal node"),
                     qPrintable(recorder.messages[0]));
        }
    }
    const QString farPath = write("far.txt", far);
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    d.frm->ChooseOpenFile = [farPath](const QString&) { return farPath; };
    d.frm->findChild<QAction*>("Open1")->trigger();
    QCOMPARE(recorder.messages.size(), 1);
    QVERIFY2(recorder.messages[0].startsWith("Electrode layout error\nfar.txt: electrodes 4 and 8"),
             qPrintable(recorder.messages[0]));
    d.frm->ChooseTolerance = [](double current) -> std::optional<double> {
        return current == 30.0 ? std::optional<double>(45.0) : std::nullopt;
    };
    d.frm->findChild<QAction*>("PositionTolerance1")->trigger();
    d.frm->findChild<QAction*>("Open1")->trigger();
    QCOMPARE(d.frm->Session().Sequence().Cable.NbElectrodes, 12);
}

QTEST_MAIN(GridRoadsTest)
#include "GridRoadsTest.moc"
