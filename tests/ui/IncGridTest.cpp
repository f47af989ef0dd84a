// The grid function driven as a user does: a mouse drag over node cells opens the dialog, which
// is answered with clicks and typed text; the grid, the electrode table and the count label are
// then checked.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <map>

#include "MainWindowDriver.h"
#include "support/UiTestSupport.h"
#include "ui/Incgrid.h"
#include "ui/UpDown.h"

using uitest::MainWindowDriver;

namespace {

constexpr int kCols = 8;
constexpr int kRows = 4;

// "n@col,row;..." electrodes standing on nodes before the grid is built.
void PlaceAll(const MainWindowDriver& d, const QString& placed) {
    for (const QString& item : placed.split(';', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split('@');
        const QStringList cell = parts[1].split(',');
        d.Place(parts[0].toInt(), cell[0].toFloat() - 1.0f, cell[1].toFloat() - 1.0f);
    }
}

// "col,row=text;..." cells.
std::map<std::pair<int, int>, QString> Cells(const QString& list) {
    std::map<std::pair<int, int>, QString> cells;
    for (const QString& item : list.split(';', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split('=');
        const QStringList cell = parts[0].split(',');
        cells[{cell[0].toInt(), cell[1].toInt()}] = parts.value(1);
    }
    return cells;
}

QList<int> Numbers(const QString& list) {
    QList<int> numbers;
    for (const QString& item : list.split(',', Qt::SkipEmptyParts)) numbers << item.toInt();
    return numbers;
}

}  // namespace

class IncGridTest : public QObject {
    Q_OBJECT
  private slots:
    void presetFromShape_data();
    void presetFromShape();
    void gridFunction_data();
    void gridFunction();
    void singleCellOpensNoDialog();
    void editorBackOnStartCell_data();
    void editorBackOnStartCell();
    void cleanup();
};

void IncGridTest::cleanup() {
    QVERIFY(!uitest::ModalTimedOut());
    QVERIFY(uitest::VisibleTopLevels().isEmpty());
}

void IncGridTest::presetFromShape_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("increment");
    QTest::addColumn<bool>("choosable");
    QTest::newRow("rows and columns") << QPoint(2, 1) << QPoint(4, 3) << 0 << true;
    QTest::newRow("one column") << QPoint(2, 1) << QPoint(2, 3) << 1 << false;
    QTest::newRow("one row") << QPoint(5, 2) << QPoint(2, 2) << 0 << false;
}

void IncGridTest::presetFromShape() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, increment);
    QFETCH(bool, choosable);
    MainWindowDriver d;
    d.GoToGrid(QString::number(kCols), QString::number(kRows));
    bool seen = false;
    uitest::OnNextModal([&](QWidget* dialog) {
        auto* frm = qobject_cast<TIncGridFrm*>(dialog);
        QVERIFY(frm);
        seen = true;
        QCOMPARE(frm->windowTitle(), "Grid function");
        QCOMPARE(frm->size(), QSize(484, 181));
        QCOMPARE(frm->SelectionIndex(), 0);
        QVERIFY(frm->IncrementPanel->isVisible());
        QCOMPARE(frm->IncrementIndex(), increment);
        QCOMPARE(frm->TypeOfIncrementRg->isEnabled(), choosable);
        QCOMPARE(frm->StepTxt->text(), "1");
        // Typing stops at three characters; the up-down still writes its whole range.
        frm->StepTxt->selectAll();
        QTest::keyClicks(frm->StepTxt, "9999");
        QCOMPARE(frm->StepTxt->text(), "999");
        QTest::mouseClick(frm->StepUD->UpButton(), Qt::LeftButton);
        QCOMPARE(frm->StepTxt->text(), "1000");
        QTest::keyClicks(frm->StepTxt, "5");
        QCOMPARE(frm->StepTxt->text(), "1000");
        frm->StepTxt->selectAll();
        QTest::keyClicks(frm->StepTxt, "-99");
        QTest::mouseClick(frm->StepUD->DownButton(), Qt::LeftButton);
        QCOMPARE(frm->StepTxt->text(), "-100");
        // "Delete all selection" hides the increment panel, and back.
        QTest::mouseClick(frm->SelectionItems[1], Qt::LeftButton);
        QVERIFY(!frm->IncrementPanel->isVisible());
        QTest::mouseClick(frm->SelectionItems[0], Qt::LeftButton);
        QVERIFY(frm->IncrementPanel->isVisible());
        QTest::mouseClick(frm->BitBtn2, Qt::LeftButton);
    });
    d.Drag(from.x(), from.y(), to.x(), to.y());
    QVERIFY(seen);
}

namespace {

// One run of the grid function: the layout before, what the user does, what must follow.
struct GridCase {
    const char* name;
    const char* placed;  // "n@col,row;..." electrodes on nodes before the grid is built
    const char* typed;   // "col,row=text": typed into a cell right before the drag (not checked)
    QPoint from;         // drag start: the start cell
    QPoint to;
    const char* answer;  // "increment", "increment column", "delete" or "cancel"
    const char* step;
    const char* changed;  // "col,row=text;..." cells written or emptied by the run
    // Registered, and not registered, once Refresh has collected the grid.
    const char* registered;
    const char* unregistered;
    const char* message;  // shown by the run; "" for none
    const char* count;    // the count label after the run: the cells showing a number
};

constexpr const char* kDefined = "Node already defined !!!";
constexpr const char* kBeyond = "Node already defined !!!\nElectrode numbers go from 1 to 1999";

// clang-format off
const GridCase kGridCases[] = {
    {"row rightwards from a numbered cell", "1@1,1", "", {1, 1}, {5, 1}, "increment", "1",
     "2,1=2;3,1=3;4,1=4;5,1=5", "1,2,3,4,5", "", "", "5"},
    {"row leftwards, start empty, right neighbour", "10@7,1", "", {6, 1}, {3, 1}, "increment",
     "1", "6,1=11;5,1=12;4,1=13;3,1=14", "10,11,12,13,14", "", "", "5"},
    {"column downwards, start empty, upper neighbour, step 2", "20@2,1", "", {2, 2}, {2, 4},
     "increment", "2", "2,2=22;2,3=24;2,4=26", "20,22,24,26", "", "", "4"},
    {"column upwards from the bottom, lower neighbour outside the grid", "", "", {3, 4}, {3, 2},
     "increment", "1", "3,4=1;3,3=2;3,2=3", "1,2,3", "", "", "3"},
    // Every selected cell, column after column, each going on from the one before.
    {"rectangle with Column: every column in turn, neighbour in the row", "30@1,2", "", {2, 2},
     {5, 4}, "increment column", "1",
     "2,2=31;2,3=32;2,4=33;3,2=34;3,3=35;3,4=36;4,2=37;4,3=38;4,4=39;5,2=40;5,3=41;5,4=42",
     "30,31,32,33,34,35,36,37,38,39,40,41,42", "", "", "13"},
    {"rectangle with Row from the bottom right: rows upwards, leftwards", "", "", {3, 4},
     {2, 3}, "increment", "1", "3,4=1;2,4=2;3,3=3;2,3=4", "1,2,3,4", "", "", "4"},
    {"past 2000 from a numbered start: nothing written", "1995@1,1", "", {1, 1}, {7, 1},
     "increment", "1", "", "1995", "1996,2000", kBeyond, "1"},
    {"past 2000 from an empty start: nothing written", "1995@7,1", "", {6, 1}, {1, 1},
     "increment", "1", "", "1995", "1996,2000", kBeyond, "1"},
    // The table's lookups and the writer end at 1999: a run reaching 2000 is refused whole.
    {"a run reaching 2000 is refused", "1996@1,1", "", {1, 1}, {5, 1}, "increment", "1",
     "", "1996", "1997,2000", kBeyond, "1"},
    {"exactly 1999 is written", "1995@1,1", "", {1, 1}, {5, 1}, "increment", "1",
     "2,1=1996;3,1=1997;4,1=1998;5,1=1999", "1995,1999", "", "", "5"},
    {"registered number in the third cell stops there", "1@1,1;4@8,4", "", {1, 1}, {5, 1},
     "increment", "1", "2,1=2;3,1=3", "1,2,3,4", "", kDefined, "4"},
    {"negative step below 1: refused before writing", "3@1,1", "", {1, 1}, {5, 1}, "increment",
     "-1", "", "3", "2,1", kDefined, "1"},
    {"negative step staying at 1 or above", "5@5,1", "", {5, 1}, {1, 1}, "increment", "-1",
     "4,1=4;3,1=3;2,1=2;1,1=1", "1,2,3,4,5", "", "", "5"},
    // 2050, 2000, 1950: the last number is in range, the first lies outside the table; the run
    // is refused before any slot is read (the sanitizer build catches an out-of-bounds read).
    {"start above the table with a negative step: refused", "", "1,1=2100", {1, 1}, {4, 1},
     "increment", "-50", "1,1=2100", "", "1950", kBeyond, "0"},
    {"step not a number counts as 0: the start number is taken", "6@1,1", "", {1, 1}, {3, 1},
     "increment", "ab", "", "6", "", kDefined, "1"},
    {"delete six cells, two numbered", "3@1,1;5@3,2;9@8,4", "", {1, 1}, {3, 2}, "delete", "1",
     "1,1=;3,2=", "9", "3,5", "", "1"},
    // Clearing a cell that showed " 7 " leaves 7 where another cell shows it.
    {"delete reads typed text trimmed", "7@8,4;2@2,2", "2,1= 7 ", {1, 1}, {2, 2}, "delete", "1",
     "2,1=;2,2=", "7", "2", "", "1"},
    {"cancel changes nothing", "1@1,1", "", {1, 1}, {5, 1}, "cancel", "1", "", "1", "2", "",
     "1"},
};
// clang-format on

}  // namespace

void IncGridTest::gridFunction_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kGridCases)); ++i) QTest::newRow(kGridCases[i].name) << i;
}

void IncGridTest::gridFunction() {
    QFETCH(int, index);
    const GridCase& c = kGridCases[index];
    const QPoint from = c.from;
    const QPoint to = c.to;
    const QString answer = c.answer;
    const QString step = c.step;

    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    PlaceAll(d, c.placed);
    d.GoToGrid(QString::number(kCols), QString::number(kRows));
    // Typed text is committed by the mouse press that starts the drag, before any cell check.
    for (const auto& [cell, text] : Cells(c.typed)) d.TypeInCell(cell.first, cell.second, text);
    std::map<std::pair<int, int>, QString> expected;
    for (int col = 1; col <= kCols; ++col)
        for (int row = 1; row <= kRows; ++row) expected[{col, row}] = d.Cell(col, row);
    for (const auto& [cell, text] : Cells(c.changed)) expected[cell] = text;

    uitest::OnNextModal([&](QWidget* dialog) {
        auto* frm = qobject_cast<TIncGridFrm*>(dialog);
        QVERIFY(frm);
        if (answer == "cancel") {
            QTest::mouseClick(frm->BitBtn2, Qt::LeftButton);
            return;
        }
        if (answer == "delete") QTest::mouseClick(frm->SelectionItems[1], Qt::LeftButton);
        if (answer == "increment column") QTest::mouseClick(frm->IncrementItems[1], Qt::LeftButton);
        frm->StepTxt->selectAll();
        QTest::keyClicks(frm->StepTxt, step);
        QTest::mouseClick(frm->BitBtn1, Qt::LeftButton);
    });
    d.Drag(from.x(), from.y(), to.x(), to.y());

    for (int col = 1; col <= kCols; ++col)
        for (int row = 1; row <= kRows; ++row) {
            const QString where = QString("cell (%1, %2)").arg(col).arg(row);
            const QString& want = expected[{col, row}];
            QVERIFY2(d.Cell(col, row) == want, qPrintable(where + ": " + d.Cell(col, row)));
        }
    QCOMPARE(recorder.messages, *c.message ? QStringList{c.message} : QStringList{});
    QCOMPARE(d.Count(), QString(c.count));
    QVERIFY(d.Grid()->CellEditing());

    // Refresh collects exactly what the cells show.
    recorder.messages.clear();
    d.Click("VerifGridBtn");
    QCOMPARE(recorder.messages, QStringList{});
    for (int n : Numbers(c.registered)) QVERIFY2(d.Registered(n), qPrintable(QString::number(n)));
    for (int n : Numbers(c.unregistered))
        QVERIFY2(!d.Registered(n), qPrintable(QString::number(n)));
}

void IncGridTest::singleCellOpensNoDialog() {
    MainWindowDriver d;
    d.GoToGrid("3", "3");
    d.ClickCell(2, 2);
    QApplication::processEvents();
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(d.Editor());
}

void IncGridTest::editorBackOnStartCell_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("apply") << "apply";
    QTest::newRow("cancel") << "cancel";
}

// Dragging moves only the far corner: the cell where the drag began stays the current cell, and
// the editor opens there again once the dialog has closed.
void IncGridTest::editorBackOnStartCell() {
    QFETCH(QString, answer);
    MainWindowDriver d;
    d.GoToGrid(QString::number(kCols), QString::number(kRows));
    uitest::OnNextModal([&](QWidget* dialog) {
        auto* frm = qobject_cast<TIncGridFrm*>(dialog);
        QVERIFY(frm);
        QTest::mouseClick(answer == "apply" ? frm->BitBtn1 : frm->BitBtn2, Qt::LeftButton);
    });
    d.Drag(6, 2, 3, 3);
    QCOMPARE(d.Grid()->CurrentCell(), QPoint(6, 2));
    QVERIFY(d.Editor());
    QVERIFY(d.Editor()->geometry().intersects(d.Grid()->visualRect(d.Model()->index(1, 5))));
    QCOMPARE(d.Grid()->Selection(), QRect(QPoint(3, 2), QPoint(6, 3)));
}

QTEST_MAIN(IncGridTest)
#include "IncGridTest.moc"
