// The node grid driven as a user does: headers, the cell check while typing and moving between
// cells, Enter, Refresh, Clear, the count label and a row move.

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "MainWindowDriver.h"
#include "support/UiTestSupport.h"

using uitest::MainWindowDriver;

class NodeGridTest : public QObject {
    Q_OBJECT
  private slots:
    void headers_data();
    void headers();
    void badGridDefinition_data();
    void badGridDefinition();
    void editsShowTheValuesUsed();
    void typingSuggestsNextFreeNumber();
    void duplicateMovesOnAndStaysCurrent();
    void reenteringTheSameCellKeepsTheCheck();
    void nextFreeNumberAtTheTop();
    void invalidTextIsEmptied_data();
    void invalidTextIsEmptied();
    void enterRegistersLastCell();
    void twoCellsWithTheSameNumber();
    void refreshFailsOnDuplicateAndNextStays();
    void clearEmptiesCellsAndCount();
    void clickShowsRegisteredPlusOne();
    void rowMoveKeepsHeadersOnPositions();
    void backToStepTwoAndForwardKeepsElectrodes();
    void refreshOutsideGridStepKeepsGridHidden();
    void cleanup();
};

void NodeGridTest::cleanup() {
    QVERIFY(uitest::VisibleTopLevels().isEmpty());
}

void NodeGridTest::headers_data() {
    QTest::addColumn<bool>("borehole");
    QTest::addColumn<QString>("corner");
    QTest::newRow("surface") << false << "  Y   |   X  >>";
    QTest::newRow("borehole") << true << "  Z   |   X  >>";
}

void NodeGridTest::headers() {
    QFETCH(bool, borehole);
    QFETCH(QString, corner);
    MainWindowDriver d;
    if (borehole) d.Click("BoreholeRb");
    d.GoToGrid("3", "2", "2.5", "10", "1", "0");
    QCOMPARE(d.Model()->ColCount(), 4);
    QCOMPARE(d.Model()->RowCount(), 3);
    QCOMPARE(d.Cell(0, 0), corner);
    QCOMPARE(d.Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "10.00");
    QCOMPARE(d.Cell(2, 0), "12.50");
    QCOMPARE(d.Cell(3, 0), "15.00");
    QCOMPARE(d.Model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "1.00");
    QCOMPARE(d.Cell(0, 1), "0.00");
    QVERIFY(d.Grid()->isVisible());

    // The collection writes the second coordinate into Z for a borehole, Y for a surface.
    d.TypeInCell(2, 2, "4");
    d.Click("VerifGridBtn");
    const Electrode& e = d.frm->Session().Sequence().Cable.Electrodes[4];
    QCOMPARE(e.Defined, 4);
    QCOMPARE(e.X, 12.5f);
    QCOMPARE(borehole ? e.Z : e.Y, 1.0f);
    QCOMPARE(borehole ? e.Y : e.Z, 0.0f);
    QCOMPARE(d.Count(), "1");
}

void NodeGridTest::badGridDefinition_data() {
    QTest::addColumn<bool>("borehole");
    QTest::addColumn<QStringList>(
        "typed");  // size X, size YZ, spacing X, offset X, spacing YZ, offset YZ
    QTest::addColumn<QString>("message");
    QTest::newRow("zero X spacing") << false << QStringList{"24", "1", "0", "0", "1", "0"}
                                    << "X grid spacing: must not be 0 when X grid size is above 1";
    QTest::newRow("letters count as a zero spacing")
        << false << QStringList{"24", "1", "ab", "0", "1", "0"}
        << "X grid spacing: must not be 0 when X grid size is above 1";
    QTest::newRow("zero Z spacing") << true << QStringList{"2", "10", "1", "0", "0", "0"}
                                    << "Z grid spacing: must not be 0 when Z grid size is above 1";
    QTest::newRow("beyond the 32-bit range")
        << false << QStringList{"0", "9999", "ab", "", "1e39", "x"}
        << "Y grid spacing: is not a finite number";
    QTest::newRow("last node beyond the range")
        << false << QStringList{"3", "1", "3e38", "0", "1", "0"}
        << "X grid spacing: the nodes would lie beyond the largest coordinate (3.4E+38)";
}

// A definition that cannot be used is refused naming the field; the window stays in step 2.
void NodeGridTest::badGridDefinition() {
    QFETCH(bool, borehole);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    if (borehole) d.Click("BoreholeRb");
    d.GoToGrid(typed[0], typed[1], typed[2], typed[3], typed[4], typed[5]);
    QCOMPARE(recorder.messages, QStringList{message});
    QVERIFY(!d.Grid()->isVisible());
    QVERIFY(d.W("Next2Btn")->isEnabled());
    QVERIFY(d.W("XGridSpacingLblx")->isEnabled());
    QVERIFY(!d.W("VerifGridBtn")->isEnabled());
    QCOMPARE(d.frm->Session().Sequence().Cable.NbNodesX, 1);  // nothing was stored
}

void NodeGridTest::editsShowTheValuesUsed() {
    MainWindowDriver d;
    // A text that is no number counts as 0 and a size is kept within 1..2000 nodes; the edits
    // show what was used.
    d.GoToGrid("0", "9999", "ab", "", "1", "x");
    const TCable& cable = d.frm->Session().Sequence().Cable;
    QCOMPARE(d.W<QLineEdit>("XGridSpacingLblx")->text(), "0");
    QCOMPARE(d.W<QLineEdit>("XGridOffsetLblx")->text(), "0");
    QCOMPARE(d.W<QLineEdit>("YZGridOffsetLblx")->text(), "0");
    QCOMPARE(cable.SpacingX, 0.0f);  // one node along X: a zero spacing does no harm
    QCOMPARE(d.Cell(0, 2), "1.00");
    QCOMPARE(cable.NbNodesX, 1);
    QCOMPARE(cable.NbNodesYZ, 2000);
    QCOMPARE(d.W<QLineEdit>("LineGridXTxt")->text(), "1");
    QCOMPARE(d.W<QLineEdit>("LineGridYZTxt")->text(), "2000");
    QCOMPARE(d.Model()->RowCount(), 2001);
}

void NodeGridTest::typingSuggestsNextFreeNumber() {
    MainWindowDriver d;
    d.Place(6, 4.0f, 0.0f);  // 6 is taken: the suggestion after 5 skips it
    d.GoToGrid("5", "2");
    d.TypeInCell(1, 1, "5");
    d.Tab();
    QVERIFY(d.Editor());
    QCOMPARE(d.Grid()->CurrentCell(), QPoint(2, 1));
    QCOMPARE(d.Editor()->text(), "7");
    QCOMPARE(d.Cell(1, 1), "5");
    // Moving on keeps the suggested number in the cell.
    d.Tab();
    QCOMPARE(d.Cell(2, 1), "7");
    QCOMPARE(d.Editor()->text(), "8");
    // Refresh registers what the cells show (the open editor's 8 included).
    d.Click("VerifGridBtn");
    for (const int n : {5, 6, 7, 8}) QVERIFY2(d.Registered(n), qPrintable(QString::number(n)));
    QCOMPARE(d.frm->Session().Sequence().Cable.Electrodes[7].X, 1.0f);
    QCOMPARE(d.Count(), "4");
}

void NodeGridTest::duplicateMovesOnAndStaysCurrent() {
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    d.Place(5, 3.0f, 1.0f);
    d.Place(6, 4.0f, 1.0f);
    d.GoToGrid("5", "2");
    QCOMPARE(d.Cell(4, 2), "5");
    d.TypeInCell(1, 1, "5");
    d.Tab();
    QCOMPARE(recorder.messages, QStringList{"Node < 5 > already defined !!!"});
    QCOMPARE(d.Cell(1, 1), "7");  // 5 and 6 are taken
    QCOMPARE(d.Grid()->CurrentCell(), QPoint(1, 1));
    // One editor, open on the duplicate's cell, showing the new number.
    int editors = 0;
    for (QLineEdit* editor : d.Grid()->viewport()->findChildren<QLineEdit*>())
        editors += editor->isVisible() ? 1 : 0;
    QCOMPARE(editors, 1);
    QVERIFY(d.Editor());
    QVERIFY(d.Editor()->geometry().intersects(d.Grid()->visualRect(d.Model()->index(0, 0))));
    QCOMPARE(d.Editor()->text(), "7");
    QCOMPARE(d.Cell(2, 1), "");  // the cell the user moved to is untouched
    d.Tab();
    QCOMPARE(d.Cell(1, 1), "7");
    QCOMPARE(d.Cell(2, 1), "");
    d.Click("VerifGridBtn");
    QVERIFY(d.Registered(7));
    QCOMPARE(d.frm->Session().Sequence().Cable.Electrodes[7].X, 0.0f);
    QCOMPARE(d.frm->Session().Sequence().Cable.Electrodes[5].X, 3.0f);
}

// Opening the editor again on the cell just edited checks nothing: the number typed there stays
// the one to check, and the electrode registered elsewhere keeps its slot.
void NodeGridTest::reenteringTheSameCellKeepsTheCheck() {
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    d.Place(7, 2.0f, 1.0f);
    d.GoToGrid("4", "2");
    d.TypeInCell(1, 1, "7");
    d.ClickCell(1, 1);
    QVERIFY(recorder.messages.isEmpty());
    QVERIFY(d.Registered(7));
    QCOMPARE(d.Editor()->text(), "7");
    d.Tab();
    QCOMPARE(recorder.messages, QStringList{"Node < 7 > already defined !!!"});
    QCOMPARE(d.Cell(1, 1), "8");
}

// The next free number never searches past 2000: with every number from k up taken it is k.
void NodeGridTest::nextFreeNumberAtTheTop() {
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    for (int n = 1998; n <= 2000; ++n) d.Place(n, static_cast<float>(n - 1996), 1.0f);
    d.GoToGrid("5", "2");
    d.TypeInCell(1, 1, "1998");
    d.Tab();
    QCOMPARE(recorder.messages, QStringList{"Node < 1998 > already defined !!!"});
    QCOMPARE(d.Cell(1, 1), "1998");
    QCOMPARE(d.Editor()->text(), "1998");
    QVERIFY(!d.Registered(2001));
}

void NodeGridTest::invalidTextIsEmptied_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString range = " refused: electrode numbers go from 1 to 1999";
    QTest::newRow("letters") << "ab" << "\"ab\"" + range + ", in whole numbers";
    QTest::newRow("fraction") << "3.5" << "\"3.5\"" + range + ", in whole numbers";
    QTest::newRow("zero") << "0" << "Node < 0 >" + range;
    QTest::newRow("negative") << "-4" << "Node < -4 >" + range;
    QTest::newRow("above 2000") << "2500" << "Node < 2500 >" + range;
    QTest::newRow("far above the table") << "99999" << "Node < 99999 >" + range;
}

// A refused entry in an empty cell leaves it empty and says why.
void NodeGridTest::invalidTextIsEmptied() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    d.GoToGrid("3", "1");
    d.TypeInCell(1, 1, typed);
    d.Tab();
    QCOMPARE(d.Cell(1, 1), "");
    QCOMPARE(recorder.messages, QStringList{message});
    QCOMPARE(d.Editor()->text(), "1");  // the suggestion starts again from 1
    d.Click("VerifGridBtn");            // commits the suggestion shown in (2, 1)
    QCOMPARE(d.Cell(1, 1), "");
    QCOMPARE(d.Cell(2, 1), "1");
    QCOMPARE(d.frm->Session().Sequence().Cable.NbElectrodes, 1);
}

void NodeGridTest::enterRegistersLastCell() {
    MainWindowDriver d;
    d.GoToGrid("3", "3");
    d.TypeInCell(2, 2, "7");
    d.Enter();
    QCOMPARE(d.Cell(2, 2), "7");
    d.Click("VerifGridBtn");
    QVERIFY(d.Registered(7));
    QCOMPARE(d.Count(), "1");
}

void NodeGridTest::twoCellsWithTheSameNumber() {
    MainWindowDriver d;
    d.Place(8, 2.0f, 0.0f);
    d.GoToGrid("4", "2");
    QCOMPARE(d.Cell(3, 1), "8");
    d.TypeInCell(1, 1, "8");
    d.ClickCell(3, 1);  // the cell holding 8 itself: no duplicate report
    d.Click("VerifGridBtn");
    QCOMPARE(d.Count(), "2");
    QCOMPARE(d.frm->Session().Sequence().Cable.NbElectrodes, 2);
    QCOMPARE(d.frm->Session().Sequence().Cable.Electrodes[8].X, 2.0f);  // the later cell, column 3
}

void NodeGridTest::refreshFailsOnDuplicateAndNextStays() {
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    d.Place(3, 2.0f, 1.0f);
    d.GoToGrid("3", "2");
    d.TypeInCell(1, 1, "3");
    d.Click("New3Btn");
    QCOMPARE(recorder.messages, QStringList{"Node < 3 > already defined !!!"});
    QCOMPARE(d.Cell(1, 1), "4");  // the next free number from 3
    QVERIFY(!d.W("QuadripolePanel1")->isVisible());
    QVERIFY(d.Grid()->isEnabled());
    QCOMPARE(d.frm->Session().Sequence().Cable.NbElectrodes, 1);  // nothing collected
    d.Click("New3Btn");
    QCOMPARE(recorder.messages.size(), 1);
    QVERIFY(d.W("QuadripolePanel1")->isVisible());
    QCOMPARE(d.frm->Session().Sequence().Cable.NbElectrodes, 2);
}

void NodeGridTest::clearEmptiesCellsAndCount() {
    MainWindowDriver d;
    d.Place(1, 0.0f, 0.0f);
    d.Place(2, 1.0f, 1.0f);
    d.GoToGrid("3", "2");
    d.Click("VerifGridBtn");
    QCOMPARE(d.Count(), "2");
    // Clear asks first: No keeps every number.
    uitest::OnNextModal([](QWidget* box) {
        QCOMPARE(box->objectName(), QString("ClearGridDlg"));
        QTest::keyClick(box, Qt::Key_N, Qt::AltModifier);
        if (box->isVisible()) qobject_cast<QDialog*>(box)->reject();
    });
    d.Click("ClearBtn");
    QCOMPARE(d.Count(), "2");
    QVERIFY(!d.Cell(1, 1).isEmpty() || !d.Cell(2, 2).isEmpty());
    uitest::OnNextModal([](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        QVERIFY(message);
        message->button(QMessageBox::Yes)->click();
    });
    d.Click("ClearBtn");
    for (int col = 1; col <= 3; ++col)
        for (int row = 1; row <= 2; ++row) QCOMPARE(d.Cell(col, row), "");
    QVERIFY(!d.Registered(1) && !d.Registered(2));
    QCOMPARE(d.Count(), "0");  // the count is what the grid shows
    QCOMPARE(d.frm->Session().Sequence().Cable.Electrodes[2].X, 0.0f);
}

void NodeGridTest::clickShowsRegisteredPlusOne() {
    MainWindowDriver d;
    d.Line(12);
    d.GoToGrid("14", "2");
    d.ClickCell(3, 2);
    // The count is the cells' own: 12 numbered, not 12 + 1.
    QCOMPARE(d.Count(), "12");
}

void NodeGridTest::rowMoveKeepsHeadersOnPositions() {
    MainWindowDriver d;
    d.Place(4, 0.0f, 10.0f);  // row 2 (Y = 10)
    d.Place(9, 1.0f, 40.0f);  // row 5 (Y = 40)
    d.GoToGrid("2", "6", "1", "0", "10", "0");
    QCOMPARE(d.Cell(1, 2), "4");
    d.Grid()->verticalHeader()->moveSection(1, 4);  // row 2 dragged to position 5
    for (int row = 1; row <= 6; ++row)
        QCOMPARE(d.Cell(0, row), QString::number((row - 1) * 10) + ".00");
    QCOMPARE(d.Cell(1, 5), "4");
    QCOMPARE(d.Cell(2, 4), "9");  // the rows between moved up by one
    QCOMPARE(d.Cell(1, 2), "");
    QCOMPARE(d.Grid()->verticalHeader()->visualIndex(1), 1);
    d.Click("VerifGridBtn");
    QCOMPARE(d.frm->Session().Sequence().Cable.Electrodes[4].Y, 40.0f);
    QCOMPARE(d.frm->Session().Sequence().Cable.Electrodes[9].Y, 30.0f);

    d.Grid()->horizontalHeader()->moveSection(0, 1);
    QCOMPARE(d.Cell(2, 5), "4");
    QCOMPARE(d.Cell(0 + 1, 0), "0.00");
    d.Click("VerifGridBtn");
    QCOMPARE(d.frm->Session().Sequence().Cable.Electrodes[4].X, 1.0f);
}

void NodeGridTest::backToStepTwoAndForwardKeepsElectrodes() {
    MainWindowDriver d;
    d.GoToGrid("4", "3");
    d.TypeInCell(2, 3, "11");
    d.Tab();  // (3, 3) gets 12 when the user leaves it
    d.Click("Previous3Btn");
    QVERIFY(!d.Grid()->isVisible());
    d.Click("Next2Btn");
    QCOMPARE(d.Cell(2, 3), "11");
    QCOMPARE(d.Cell(3, 3), "12");
    QCOMPARE(d.frm->Session().Sequence().Cable.NbElectrodes, 2);
}

void NodeGridTest::refreshOutsideGridStepKeepsGridHidden() {
    // Save as refreshes the grid from any step. In steps 1 and 2 the grid stays hidden, and its
    // stale cells must not overwrite a table that a file has filled since.
    MainWindowDriver d;
    d.GoToGrid("3", "2");
    d.TypeInCell(1, 1, "5");
    d.Click("Previous3Btn");
    d.Click("Previous2Btn");
    QCOMPARE(d.frm->Session().Sequence().Cable.NbElectrodes, 1);
    const TCable& cable = d.frm->Session().Sequence().Cable;
    // A file read now holds electrodes 1 and 2.
    d.DiscardWhenAsked();
    d.Open({{1, 7.0, 3.0, 0.0}, {2, 8.0, 3.0, 0.0}});
    QVERIFY(!d.Grid()->isVisible());
    QCOMPARE(cable.NbElectrodes, 2);
    QVERIFY(!d.Registered(5));
    QCOMPARE(cable.Electrodes[1].X, 7.0f);
    d.Click("Next1Btn");
    QCOMPARE(d.W<QLineEdit>("LineGridXTxt")->text(), "2");
}

QTEST_MAIN(NodeGridTest)
#include "NodeGridTest.moc"
