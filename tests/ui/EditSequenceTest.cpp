// The sequence view: both grids, their headers and widths, and a full store opening at once.

#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <memory>

#include "model/Sequence.h"
#include "support/UiTestSupport.h"
#include "ui/Editsequence.h"
#include "ui/StringGridModel.h"

// Qt Test class for the sequence dialog: init gives every test function a fresh empty TSequence,
// and cleanup fails the test if a modal wait timed out or a top-level window is still visible.
class EditSequenceTest : public QObject {
    Q_OBJECT

  private:
    // Rebuilt before each test by init; each dialog only gets its raw pointer, so the sequence
    // must outlive the dialog.
    std::unique_ptr<TSequence> seq;

    // Stores electrode n at slot n with coordinates (x, 0, 0) and bumps the count, so calls for
    // 1..4 leave NbElectrodes at 4.
    void Place(int32_t n, float x) {
        seq->Cable.Electrodes[n] = Electrode{x, 0.0f, 0.0f, n};
        ++seq->Cable.NbElectrodes;
    }
    static QTableView* Grid(QWidget* dialog, const char* name) {
        return uitest::Find<QTableView>(dialog, name);
    }
    // Reads the header from the model rather than the painted header, so it checks the texts the
    // grid is given.
    static QString Header(QTableView* grid, Qt::Orientation side, int section) {
        return grid->model()->headerData(section, side).toString();
    }
    static QString Body(QTableView* grid, int row, int col) {
        return grid->model()->index(row, col).data().toString();
    }
    // Shows the dialog modally, runs `check` while it is up, then closes it.
    static void ShowAndCheck(TEditSequenceFrm& dialog, std::function<void(QWidget*)> check) {
        // The handler has to be queued before exec, because exec blocks until the dialog closes;
        // closing it inside the handler is what lets exec return.
        uitest::OnNextModal([check](QWidget* d) {
            check(d);
            d->close();
        });
        dialog.exec();
    }

  private slots:
    // Runs before each test function, so no test sees electrodes or quadripoles left by another.
    void init() { seq = std::make_unique<TSequence>(); }
    void cleanup() {
        QVERIFY(!uitest::ModalTimedOut());
        QCOMPARE(uitest::VisibleTopLevels(), QStringList());
    }

    void gridsShowHeadersAndRows() {
        // Wenner of a = 2 m: A, M, N, B at 0, 2, 4, 6 m.
        Place(1, 0.0f);
        Place(2, 2.0f);
        Place(3, 4.0f);
        Place(4, 6.0f);
        // Fields are in A, B, M, N order. For {1, 4, 2, 3}, AM = 2, BM = 4, AN = 4 and BN = 2, so
        // K = 2π / (1/2 − 1/4 − 1/4 + 1/2) = 4π ≈ 12.566370614359172, the value checked in the
        // first row.
        const Quadripole quads[] = {
            {1, 4, 2, 3}, {1, 4, 2, 2}, {1, 2, 3, 4}, {2, 3, 1, 4}, {1, 3, 2, 4}};
        // Appends at index NbQuadripoles and increments it, keeping the count equal to the filled
        // entries.
        for (const Quadripole& q : quads) seq->Quadripoles[seq->NbQuadripoles++] = q;
        TEditSequenceFrm dialog(nullptr, seq.get());
        ShowAndCheck(dialog, [](QWidget* d) {
            auto* pages = uitest::Find<QTabWidget>(d, "PageControl1");
            QCOMPARE(pages->currentIndex(), 0);
            QCOMPARE(pages->tabText(0), QString("Quadripole"));
            QCOMPARE(pages->tabText(1), QString("Electrode"));

            QTableView* quads = Grid(d, "QuadripoleGd");
            QCOMPARE(quads->model()->rowCount(), 5);  // 6 grid rows with the header row
            QCOMPARE(quads->model()->columnCount(), 5);
            const QStringList quadHeaders{"# Ca", "# Cb", "# Pm", "# Pn", "K factor"};
            for (int c = 0; c < 5; ++c) QCOMPARE(Header(quads, Qt::Horizontal, c), quadHeaders[c]);
            for (int r = 0; r < 5; ++r)
                QCOMPARE(Header(quads, Qt::Vertical, r), QString::number(r + 1));
            const QStringList first{"1", "4", "2", "3", "12.566370614359172"};
            for (int c = 0; c < 5; ++c) QCOMPARE(Body(quads, 0, c), first[c]);
            // M = N: no finite factor, as the exports have none for it.
            QCOMPARE(Body(quads, 1, 4), QString(""));

            QTableView* electrodes = Grid(d, "ElectrodeGd");
            QCOMPARE(electrodes->model()->rowCount(), 4);
            const QStringList electrodeHeaders{"X (m)", "Y (m)", "Z (m)"};
            for (int c = 0; c < 3; ++c)
                QCOMPARE(Header(electrodes, Qt::Horizontal, c), electrodeHeaders[c]);
            QCOMPARE(Header(electrodes, Qt::Vertical, 1), QString("2"));
            QCOMPARE(Body(electrodes, 1, 0), QString("2.00"));
            QCOMPARE(Body(electrodes, 1, 1), QString("0.00"));
            QCOMPARE(Body(electrodes, 3, 2), QString("0.00"));

            // Column widths from the grid widths at the first showing.
            const int w = quads->width();
            QVERIFY2(w > 500 && w <= d->width(), qPrintable(QString::number(w)));
            for (int c = 0; c < 4; ++c)
                QCOMPARE(quads->horizontalHeader()->sectionSize(c), (w - 73) / 6);
            QCOMPARE(quads->horizontalHeader()->sectionSize(4), (2 * w - 146) / 6);
            QCOMPARE(quads->verticalHeader()->width(), 48);
            const int ew = electrodes->width();
            QCOMPARE(ew, w);  // both pages fill the same area, shown or not
            for (int c = 0; c < 3; ++c)
                QCOMPARE(electrodes->horizontalHeader()->sectionSize(c), (ew - 71) / 3);
            // The quadripole grid is read-only; no click or key opens an editor.
            QCOMPARE(quads->editTriggers(), QAbstractItemView::NoEditTriggers);
        });
    }

    // With no electrodes or quadripoles, both grids have zero body rows, but their column headers
    // are still set.
    void emptySequenceLeavesHeaderRowsOnly() {
        TEditSequenceFrm dialog(nullptr, seq.get());
        ShowAndCheck(dialog, [](QWidget* d) {
            QCOMPARE(Grid(d, "QuadripoleGd")->model()->rowCount(), 0);
            QCOMPARE(Grid(d, "ElectrodeGd")->model()->rowCount(), 0);
            QCOMPARE(Header(Grid(d, "QuadripoleGd"), Qt::Horizontal, 4), QString("K factor"));
        });
    }

    // Fills every quadripole slot; M = N in each, so no K factor is expected. The grid must list
    // all 16000 rows at once.
    void fullStoreOpensWithEveryRow() {
        Place(1, 0.0f);
        Place(2, 1.0f);
        Place(3, 2.0f);
        for (int i = 0; i < kMaxQuadripoles; ++i) seq->Quadripoles[i] = Quadripole{1, 2, 3, 3};
        seq->NbQuadripoles = kMaxQuadripoles;
        TEditSequenceFrm dialog(nullptr, seq.get());
        ShowAndCheck(dialog, [](QWidget* d) {
            QTableView* quads = Grid(d, "QuadripoleGd");
            QCOMPARE(quads->model()->rowCount(), 16000);
            QCOMPARE(quads->verticalHeader()->count(), 16000);
            QCOMPARE(Header(quads, Qt::Vertical, 15999), QString("16000"));
            // The last row is read after scrolling, so the rows at the end are filled too, not
            // only the ones first in view.
            quads->scrollToBottom();
            QCOMPARE(Body(quads, 15999, 0), QString("1"));
        });
    }

    // The same dialog object is shown twice; the second showing must find one row per grid, not
    // two.
    void showingAgainDoesNotAddRows() {
        Place(1, 0.0f);
        seq->Quadripoles[0] = Quadripole{1, 1, 1, 1};
        seq->NbQuadripoles = 1;
        TEditSequenceFrm dialog(nullptr, seq.get());
        ShowAndCheck(dialog, [](QWidget*) {});
        ShowAndCheck(dialog, [](QWidget* d) {
            QCOMPARE(Grid(d, "QuadripoleGd")->model()->rowCount(), 1);
            QCOMPARE(Grid(d, "ElectrodeGd")->model()->rowCount(), 1);
        });
    }
};

// Generates the main function that creates the application and runs every private slot as a test.
QTEST_MAIN(EditSequenceTest)
#include "EditSequenceTest.moc"
