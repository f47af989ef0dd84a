// The main window's keys (Ctrl+O, Ctrl+S, F1 shown in the menu; F9 for Compute while the array
// panel is shown), the help window that F1 opens without a viewer for the compiled file, and the
// node grid's column headers sized to their text.

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include "MainWindowDriver.h"
#include "support/UiTestSupport.h"
#include "ui/HelpWindow.h"

using uitest::MainWindowDriver;

class WindowKeysTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() {
        QVERIFY(!uitest::ModalTimedOut());
        QCOMPARE(uitest::VisibleTopLevels(), QStringList());
    }

    void menuKeys_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Open") << "Open1" << QKeySequence("Ctrl+O");
        QTest::newRow("Import sequence") << "Import1" << QKeySequence("Ctrl+I");
        QTest::newRow("Save as") << "Saveas1" << QKeySequence("Ctrl+S");
        QTest::newRow("Help topics") << "Rubriquedaide1" << QKeySequence("F1");
    }
    // Each key is the menu item's shortcut (so the menu shows it) and pressing it in the window
    // runs the item, from the node grid step as from the first step.
    void menuKeys() {
        QFETCH(QString, action);
        QFETCH(QKeySequence, keys);
        uitest::MessageRecorder recorder;
        for (const bool inGrid : {false, true}) {
            MainWindowDriver d;
            if (inGrid) d.GoToGrid("4", "1");
            QStringList asked;
            d.frm->ChooseOpenFile = [&](const QString&) {
                asked << "open";
                return QString();
            };
            d.frm->ChooseImportFile = [&](const QString&) {
                asked << "import";
                return QString();
            };
            d.frm->ChooseSaveFile = [&](const QString&) {
                asked << "save";
                return QString();
            };
            d.frm->ChmViewerRegistered = [] { return false; };
            QCOMPARE(d.frm->findChild<QAction*>(action)->shortcut(), keys);
            // Typed where the focus is, as a user does (the cell editor in the grid step).
            QWidget* focus = QApplication::focusWidget();
            QTest::keySequence(focus != nullptr ? focus : d.frm.get(), keys);
            auto* help = d.frm->findChild<THelpWindow*>();
            if (action == "Rubriquedaide1") {
                QVERIFY(help != nullptr && help->isVisible());
                help->close();
            } else {
                const QString chooser = action == "Open1"     ? "open"
                                        : action == "Import1" ? "import"
                                                              : "save";
                QCOMPARE(asked, QStringList{chooser});
                QVERIFY(help == nullptr);
            }
        }
        QVERIFY(recorder.messages.isEmpty());
    }

    // F1 without a viewer for the compiled file: the program's own window over the pages built
    // beside it, one window however often it is asked for.
    void helpTopicsWithoutViewer() {
        MainWindowDriver d;
        d.frm->ChmViewerRegistered = [] { return false; };
        QTest::keyClick(d.frm.get(), Qt::Key_F1);
        auto* help = d.frm->findChild<THelpWindow*>();
        QVERIFY(help != nullptr);
        QVERIFY(help->isVisible());
        QCOMPARE(help->CurrentTopic(), "index.html");
        QCOMPARE(help->PagesFolder(), QCoreApplication::applicationDirPath() + "/help");
        d.frm->findChild<QAction*>("Rubriquedaide1")->trigger();
        QCOMPARE(d.frm->findChildren<THelpWindow*>().size(), 1);
        help->close();
    }

    // F9 computes while the array panel is shown (step 4) and does nothing in the other steps.
    void f9ComputesInTheArrayPanelOnly_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("computes");
        QTest::newRow("step 1") << 1 << false;
        QTest::newRow("step 3") << 3 << false;
        QTest::newRow("step 4") << 4 << true;
        QTest::newRow("back to step 3") << -3 << false;
    }
    void f9ComputesInTheArrayPanelOnly() {
        QFETCH(int, step);
        QFETCH(bool, computes);
        MainWindowDriver d;
        if (step != 1) d.GoToGrid("6", "1");
        if (step == 3 || step == -3) {
            for (int n = 1; n <= 6; ++n) d.TypeInCell(n, 1, QString::number(n));
            d.Enter();
        }
        if (step == 4 || step == -3) d.Click("New3Btn");
        if (step == -3) d.Click("Previous4Btn");
        d.Type("ChannelEdn", "3");  // a count typed just before F9 is the one used
        QString seen;
        int channels = 0;
        // Whatever modal dialog opens is noted and closed, so that a wrong one cannot hang.
        QTimer closer;
        closer.setInterval(50);
        connect(&closer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen = dialog->objectName();
                channels = d.frm->Session().Sequence().NbChannels;
                dialog->reject();
            }
        });
        closer.start();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : d.frm.get(), Qt::Key_F9);
        if (computes) {
            QTRY_VERIFY(!seen.isEmpty());
            QCOMPARE(seen, "ViewComputedFRm");
            QCOMPARE(channels, 3);
        } else {
            QTest::qWait(400);  // longer than the button's press animation
            QCOMPARE(seen, QString());
        }
    }

    // Every column is wide enough for its header text, as the style measures a header section;
    // a grid of short coordinates keeps the default width of 44.
    void headersFitTheirText_data() {
        QTest::addColumn<QString>("sizeX");
        QTest::addColumn<QString>("spacingX");
        QTest::addColumn<QString>("offsetX");
        QTest::addColumn<QString>("last");
        QTest::newRow("short coordinates") << "5"
                                           << "1"
                                           << "0"
                                           << "4.00";
        QTest::newRow("four digits") << "4"
                                     << "1"
                                     << "970"
                                     << "973.00";
        QTest::newRow("negative four digits") << "3"
                                              << "0.25"
                                              << "-1973.5"
                                              << "-1973.00";
        QTest::newRow("2000 columns") << "2000"
                                      << "1"
                                      << "0"
                                      << "1999.00";
        QTest::newRow("large spacing") << "3"
                                       << "5000"
                                       << "0"
                                       << "10000.00";
    }
    void headersFitTheirText() {
        QFETCH(QString, sizeX);
        QFETCH(QString, spacingX);
        QFETCH(QString, offsetX);
        QFETCH(QString, last);
        MainWindowDriver d;
        d.GoToGrid(sizeX, "1", spacingX, offsetX);
        QHeaderView* header = d.Grid()->horizontalHeader();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const QFontMetrics metrics(header->font());
        const int columns = d.Model()->columnCount();
        QCOMPARE(d.Cell(columns, 0), last);
        int widestNeed = 0;
        for (const int c : {0, columns / 2, columns - 1}) {
            const int need = metrics.horizontalAdvance(d.Cell(c + 1, 0)) + 2 * margin;
            widestNeed = std::max(widestNeed, need);
            QVERIFY2(header->sectionSize(c) >= need, qPrintable(QString("column %1 \"%2\": %3 < %4")
                                                                    .arg(c + 1)
                                                                    .arg(d.Cell(c + 1, 0))
                                                                    .arg(header->sectionSize(c))
                                                                    .arg(need)));
        }
        if (widestNeed <= 44) QCOMPARE(header->sectionSize(0), 44);
        // Back to a short grid: the columns narrow again.
        const int wide = header->sectionSize(0);
        d.Click("Previous3Btn");
        d.Type("XGridOffsetLblx", "0");
        d.Type("XGridSpacingLblx", "1");
        d.Type("LineGridXTxt", "3");
        d.Click("Next2Btn");
        QCOMPARE(d.Cell(3, 0), "2.00");
        if (wide > 44) QVERIFY(header->sectionSize(0) < wide);
        QVERIFY(header->sectionSize(2) >= metrics.horizontalAdvance("2.00") + 2 * margin);
    }
};

QTEST_MAIN(WindowKeysTest)
#include "WindowKeysTest.moc"
