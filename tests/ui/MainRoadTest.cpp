// The whole road through the window as a new user takes it: a layout typed into the node grid,
// the array settings, Compute and its statistics, Save as with each separator, Open of a saved
// file and the same electrodes back in the grid. Once for a surface layout, once for boreholes.

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

#include "ArrayPanelDriver.h"
#include "MainWindowDriver.h"
#include "support/UiTestSupport.h"

using uitest::MainWindowDriver;
using uitest::Read;

namespace {

struct Placed {
    int col;
    int row;
    int number;
};

// A layout typed cell by cell: electrode numbers 1, 2, ... down each column for a borehole,
// along each row for a surface.
std::vector<Placed> Layout(int cols, int rows, bool byColumn) {
    std::vector<Placed> cells;
    int n = 0;
    if (byColumn) {
        for (int c = 1; c <= cols; ++c)
            for (int r = 1; r <= rows; ++r) cells.push_back({c, r, ++n});
    } else {
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) cells.push_back({c, r, ++n});
    }
    return cells;
}

struct Grid {
    double spacingX, offsetX, spacingYZ, offsetYZ;
};

// The sequence text file as it must be written, from the layout and the computed list.
QByteArray FileBytes(const std::vector<Placed>& cells, const Grid& grid, bool borehole,
                     const TSequence& computed, char sep) {
    const auto fixed = [](double v) { return QByteArray::number(v, 'f', 2); };
    QByteArray bytes = QByteArray("#") + sep + "X" + sep + "Y" + sep + "Z\r\n";
    for (const Placed& cell : cells) {  // numbered in typing order, so already ascending
        const double x = grid.offsetX + grid.spacingX * (cell.col - 1);
        const double second = grid.offsetYZ + grid.spacingYZ * (cell.row - 1);
        bytes += QByteArray::number(cell.number) + sep + fixed(x) + sep +
                 fixed(borehole ? 0.0 : second) + sep + fixed(borehole ? second : 0.0) + "\r\n";
    }
    bytes += QByteArray("#") + sep + "A" + sep + "B" + sep + "M" + sep + "N\r\n";
    for (int32_t i = 0; i < computed.NbQuadripoles; ++i) {
        const Quadripole& q = computed.Quadripoles[i];
        bytes += QByteArray::number(i + 1) + sep + QByteArray::number(q.A) + sep +
                 QByteArray::number(q.B) + sep + QByteArray::number(q.M) + sep +
                 QByteArray::number(q.N) + " \r\n";
    }
    return bytes;
}

void TypeLayout(const MainWindowDriver& d, const std::vector<Placed>& cells) {
    for (const Placed& cell : cells) d.TypeInCell(cell.col, cell.row, QString::number(cell.number));
}

// Every node cell shows the number placed there, the others are empty.
void ExpectCells(const MainWindowDriver& d, int cols, int rows, const std::vector<Placed>& cells) {
    for (int c = 1; c <= cols; ++c)
        for (int r = 1; r <= rows; ++r) {
            QString wanted;
            for (const Placed& cell : cells)
                if (cell.col == c && cell.row == r) wanted = QString::number(cell.number);
            QVERIFY2(d.Cell(c, r) == wanted, qPrintable(QString("cell (%1, %2): %3 instead of %4")
                                                            .arg(c)
                                                            .arg(r)
                                                            .arg(d.Cell(c, r), wanted)));
        }
}

// Computes with the statistics dialog checked against `expected`, then OK into Save as with
// the given separator item, writing `path`.
void ComputeAndSave(const MainWindowDriver& d, const QStringList& expected, const QString& path,
                    int separatorItem) {
    d.frm->ChooseSaveFile = [path](const QString&) { return path; };
    QStringList shown;
    bool saveOptionsShown = false;
    uitest::ComputeAnd(d, [&](QWidget* statistics) {
        shown = uitest::Statistics(statistics);
        uitest::OnNextModal([&](QWidget* options) {
            saveOptionsShown = options->objectName() == "SaveAsFrm";
            uitest::AnswerSaveOptions(options, separatorItem);
        });
        QTest::mouseClick(uitest::Find<QPushButton>(statistics, "OkBtn"), Qt::LeftButton);
    });
    QCOMPARE(shown, expected);
    QVERIFY(saveOptionsShown);
}

}  // namespace

class MainRoadTest : public QObject {
    Q_OBJECT
  private slots:
    void surfaceRoad();
    void boreholeRoad();
    void cleanup();
};

void MainRoadTest::cleanup() {
    QVERIFY(!uitest::ModalTimedOut());
    QCOMPARE(uitest::VisibleTopLevels(), QStringList());
}

void MainRoadTest::surfaceRoad() {
    QTemporaryDir folder;
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    const Grid grid{2.5, 10.0, 1.5, -1.0};
    const std::vector<Placed> cells = Layout(10, 2, false);
    d.GoToGrid("10", "2", "2.5", "10", "1.5", "-1");
    TypeLayout(d, cells);
    d.Click("New3Btn");
    QCOMPARE(d.Count(), "20");

    uitest::Pick(d.W<QComboBox>("ArrayTypeList"), kPoleDipoleForward);
    uitest::Pick(d.W<QComboBox>("Spacing2CB"), 1);  // 2 x spacing
    uitest::OnNextModal([](QWidget* dialog) { uitest::ToggleLevelsAndOk(dialog, {1, 3}); });
    d.Click("DepthLevel2Btn");
    QCOMPARE(d.W<QLabel>("DepthLevel2Txt")->text(), "2");
    uitest::OnNextModal([](QWidget* dialog) { uitest::ToggleLevelsAndOk(dialog, {1, 2}); });
    d.Click("DepthLevel1Btn");
    QCOMPARE(d.W<QLabel>("DepthLevel1Txt")->text(), "3");
    d.Type("ChannelEdn", "7");

    // What the window must show and write, from a copy computed directly with 7 channels.
    auto settings = uitest::Copy(d.frm->Session().Sequence());
    settings->NbChannels = 7;
    const QStringList expected = uitest::Expected(*settings);
    auto computed = uitest::Copy(*settings);
    computed->Compute(false);
    computed->Optimize(false);
    QVERIFY(computed->NbQuadripoles > 0);

    const QString comma = folder.filePath("road-comma.txt");
    ComputeAndSave(d, expected, comma, 0);
    QCOMPARE(d.frm->Session().Sequence().NbChannels, 7);
    QCOMPARE(d.frm->Session().Sequence().NbQuadripoles, computed->NbQuadripoles);
    QCOMPARE(Read(comma), FileBytes(cells, grid, false, *computed, ','));
    QCOMPARE(d.frm->LastFolder(), folder.path() + "/");

    // The "Save as" button with spaces, then the File menu with the default tabulation.
    const QString space = folder.filePath("road-space.txt");
    d.frm->ChooseSaveFile = [space](const QString&) { return space; };
    uitest::OnNextModal([](QWidget* options) { uitest::AnswerSaveOptions(options, 1); });
    d.Click("BitBtn1");
    QCOMPARE(Read(space), FileBytes(cells, grid, false, *computed, ' '));
    const QString tab = folder.filePath("road-tab.txt");
    d.frm->ChooseSaveFile = [tab](const QString&) { return tab; };
    uitest::OnNextModal([](QWidget* options) {
        QTest::mouseClick(uitest::Find<QPushButton>(options, "BitBtn1"), Qt::LeftButton);
    });
    d.frm->findChild<QAction*>("Saveas1")->trigger();
    QCOMPARE(Read(tab), FileBytes(cells, grid, false, *computed, '\t'));

    // Open the saved file: back in step 1, then forward to the same electrodes in the grid.
    d.frm->ChooseOpenFile = [space](const QString&) { return space; };
    d.frm->findChild<QAction*>("Open1")->trigger();
    QVERIFY(d.W("TypeOfMeasurementGb")->isEnabled());
    QVERIFY(!d.Grid()->isVisible());
    QCOMPARE(d.Count(), "20");
    d.Click("Next1Btn");
    QStringList edits;
    for (const char* name : {"XGridSpacingLblx", "XGridOffsetLblx", "LineGridXTxt",
                             "YZGridSpacingLblx", "YZGridOffsetLblx", "LineGridYZTxt"})
        edits << d.W<QLineEdit>(name)->text();
    QCOMPARE(edits, (QStringList{"2.50", "10.00", "10", "1.50", "-1.00", "2"}));
    d.Click("Next2Btn");
    ExpectCells(d, 10, 2, cells);
    QCOMPARE(d.frm->Session().Sequence().NbQuadripoles, computed->NbQuadripoles);  // Open keeps the list
    QVERIFY(recorder.messages.isEmpty());
}

void MainRoadTest::boreholeRoad() {
    QTemporaryDir folder;
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    const Grid grid{4.0, 0.0, 1.0, -5.0};
    const std::vector<Placed> cells = Layout(2, 5, true);
    d.Click("BoreholeRb");
    d.GoToGrid("2", "5", "4", "0", "1", "-5");
    TypeLayout(d, cells);
    d.Click("New3Btn");
    QCOMPARE(d.Count(), "10");

    uitest::Pick(d.W<QComboBox>("BoreholeArrayTypeList"), kBoreholeDiagonal);
    uitest::OnNextModal([](QWidget* dialog) { uitest::ToggleLevelsAndOk(dialog, {1, 2}); });
    d.Click("DepthLevel1Btn");
    auto settings = uitest::Copy(d.frm->Session().Sequence());
    const QStringList expected = uitest::Expected(*settings, true);
    auto computed = uitest::Copy(*settings);
    computed->Compute(true);
    computed->Optimize(true);
    QVERIFY(computed->NbQuadripoles > 0);

    const QString tab = folder.filePath("borehole.txt");
    ComputeAndSave(d, expected, tab, 2);
    QCOMPARE(Read(tab), FileBytes(cells, grid, true, *computed, '\t'));

    d.frm->ChooseOpenFile = [tab](const QString&) { return tab; };
    d.frm->findChild<QAction*>("Open1")->trigger();
    QCOMPARE(d.Count(), "10");
    d.Click("Next1Btn");
    QVERIFY(d.W("ZGridSpacingLbl")->isVisible());
    QStringList edits;
    for (const char* name : {"XGridSpacingLblx", "XGridOffsetLblx", "LineGridXTxt",
                             "YZGridSpacingLblx", "YZGridOffsetLblx", "LineGridYZTxt"})
        edits << d.W<QLineEdit>(name)->text();
    QCOMPARE(edits, (QStringList{"4.00", "0.00", "2", "1.00", "-5.00", "5"}));
    d.Click("Next2Btn");
    ExpectCells(d, 2, 5, cells);
    QVERIFY(recorder.messages.isEmpty());
}

QTEST_MAIN(MainRoadTest)
#include "MainRoadTest.moc"
