// Road 1 of the help without a mouse: a line typed in step 2, numbered with the grid function on
// a Shift+arrow selection, the grid left with Ctrl+Tab, dipole-dipole chosen with the arrow keys,
// View opened and closed, the panel's tab order, then Compute, the statistics and Save as by
// keys to a file equal to the command line's for the same survey. Every key goes to the widget
// that has the focus, as it does for a user.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "ArrayPanelDriver.h"
#include "MainWindowDriver.h"
#include "session/SettingsText.h"
#include "support/UiTestSupport.h"
#include "ui/NodeGridView.h"

using uitest::MainWindowDriver;

namespace {

QWidget* Focus() {
    return QApplication::focusWidget();
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = Focus();
    if (focus == nullptr) {
        qWarning("no widget has the focus");
        return;
    }
    QTest::keyClick(focus, key, modifiers);
    QApplication::processEvents();
}

QString FocusName() {
    QWidget* focus = Focus();
    return focus == nullptr ? QString("<none>") : focus->objectName();
}

// Presses Tab until the named control has the focus; false after a whole round without it.
bool TabTo(const QString& name) {
    for (int i = 0; i < 80 && FocusName() != name; ++i) Key(Qt::Key_Tab);
    return FocusName() == name;
}

QByteArray Contents(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool InGrid(const MainWindowDriver& d) {
    return Focus() != nullptr && (Focus() == d.Grid() || d.Grid()->isAncestorOf(Focus()));
}

}  // namespace

class KeyboardRoadTest : public QObject {
    Q_OBJECT
  private slots:
    void cleanup() {
        QVERIFY(!uitest::ModalTimedOut());
        QCOMPARE(uitest::VisibleTopLevels(), QStringList());
    }

    void keyboardRoadThroughTheSteps() {
        {
            MainWindowDriver d;
            // Step 1: Tab to Next, Space.
            QVERIFY2(TabTo("Next1Btn"), qPrintable(FocusName()));
            Key(Qt::Key_Space);
            // Step 2: eight nodes along X, one along Y.
            QVERIFY2(TabTo("LineGridXTxt"), qPrintable(FocusName()));
            Key(Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(Focus(), "8");
            QVERIFY2(TabTo("Next2Btn"), qPrintable(FocusName()));
            Key(Qt::Key_Space);
            QVERIFY(d.Grid()->isVisible());
            // Step 3: into the grid, select the row with Shift+Right, number it with Ctrl+G.
            for (int i = 0; i < 40 && !InGrid(d); ++i) Key(Qt::Key_Tab);
            QVERIFY2(InGrid(d), qPrintable(FocusName()));
            d.Grid()->SetCurrentCell(1, 1);
            QApplication::processEvents();
            for (int i = 0; i < 7; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
            QCOMPARE(d.Grid()->Selection(), QRect(QPoint(1, 1), QPoint(8, 1)));
            uitest::OnNextModal([](QWidget* dialog) {
                QCOMPARE(dialog->objectName(), QString("IncGridFrm"));
                QTest::keyClick(dialog, Qt::Key_Return);  // Apply: Row, step 1
            });
            Key(Qt::Key_G, Qt::ControlModifier);
            // The focus is back in the grid without a window manager to give the window its
            // activation back (the offscreen platform has none).
            QApplication::processEvents();
            QVERIFY2(InGrid(d), qPrintable(FocusName()));
            for (int col = 1; col <= 8; ++col) QCOMPARE(d.Cell(col, 1), QString::number(col));
            QCOMPARE(d.Count(), "8");
            // Ctrl+Tab leaves the grid; Tab goes on to Next.
            Key(Qt::Key_Tab, Qt::ControlModifier);
            QVERIFY2(!InGrid(d), qPrintable(FocusName()));
            QVERIFY2(TabTo("New3Btn"), qPrintable(FocusName()));
            Key(Qt::Key_Space);
            QVERIFY(d.W("QuadripolePanel1")->isVisible());
            // Step 4: the array list has the focus; up then down comes back to dipole-dipole.
            QCOMPARE(FocusName(), QString("ArrayTypeList"));
            Key(Qt::Key_Up);
            Key(Qt::Key_Down);
            QCOMPARE(d.W<QComboBox>("ArrayTypeList")->currentIndex(), int(kDipoleDipole));
            QCOMPARE(d.frm->Session().Sequence().SurfaceArrayType, int(kDipoleDipole));
            // View by Tab and Space; Escape closes it.
            bool viewed = false;
            uitest::OnNextModal([&](QWidget* view) {
                viewed = view->objectName() == "EditSequenceFrm";
                QTest::keyClick(view, Qt::Key_Escape);
            });
            QVERIFY2(TabTo("ViewBtn"), qPrintable(FocusName()));
            Key(Qt::Key_Space);
            QVERIFY(viewed);
            QApplication::setActiveWindow(d.frm.get());  // given back by the window manager
            QApplication::processEvents();
            // The tab order follows the panel: Compute, Append to list, View, Save as.
            QVERIFY(TabTo("ComputeBtn"));
            Key(Qt::Key_Tab);
            QCOMPARE(FocusName(), QString("AppendCb"));
            Key(Qt::Key_Tab);
            QCOMPARE(FocusName(), QString("ViewBtn"));
            Key(Qt::Key_Tab);
            QCOMPARE(FocusName(), QString("BitBtn1"));

            // F9 computes; Enter in the statistics is OK and goes on to Save as, whose file
            // dialog (a hook here) gives the name; Enter in the save options writes the file.
            QTemporaryDir folder;
            QVERIFY(folder.isValid());
            const QString saved = folder.filePath("keyboard.txt");
            d.frm->ChooseSaveFile = [&](const QString&) { return saved; };
            bool statistics = false, options = false;
            uitest::OnNextModal([&](QWidget* dialog) {
                statistics = dialog->objectName() == "ViewComputedFRm";
                if (!statistics) qWarning("modal: %s", qPrintable(dialog->objectName()));
                uitest::OnNextModal([&](QWidget* save) {
                    options = save->objectName() == "SaveAsFrm";
                    QTest::keyClick(save, Qt::Key_Return);
                });
                QTest::keyClick(dialog, Qt::Key_Return);
            });
            Key(Qt::Key_F9);
            // A button's key presses it as a click would, after showing it pressed.
            QTRY_VERIFY_WITH_TIMEOUT(options, 10000);
            QVERIFY(statistics);
            QVERIFY2(QFileInfo::exists(saved), qPrintable(saved));
            QVERIFY(d.frm->Session().Sequence().NbQuadripoles > 0);
            QCOMPARE(d.frm->windowTitle(), QString("keyboard.txt[*] \u2013 Dedorov III"));

            // The same survey computed by the command line gives the same file, byte for byte.
            const TSurveySettings settings = d.frm->Session().Settings();
            const QString line = "8:" + d.W<QLineEdit>("XGridSpacingLblx")->text();
            const QString computed = folder.filePath("command-line.txt");
            QProcess cli;
            cli.start(ROVORAD_BINARY,
                      {"compute", "--line", line, "--array", "dd", "--spacing",
                       "1:" + QString::fromStdString(
                                  settingstext::FormatLevels(settings.spacings[0].levels)),
                       "--channels", QString::number(settings.channels), "--separator", "tab",
                       "-o", computed});
            QVERIFY(cli.waitForFinished(30000));
            QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
            QCOMPARE(Contents(saved), Contents(computed));
        }
    }

    // Alt+F opens the File menu, F10 the menu bar; Ctrl+P is the plot.
    void menusOpenFromTheKeyboard() {
        MainWindowDriver d;
        QMenuBar* bar = d.frm->menuBar();
        QStringList titles;
        for (const QAction* menu : bar->actions()) titles << menu->text();
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "&Sequence", "&Help"}));
        QTest::keyClick(d.frm.get(), Qt::Key_F10);
        QApplication::processEvents();
        QCOMPARE(bar->activeAction(), bar->actions()[0]);
        QTest::keyClick(bar, Qt::Key_Escape);
        QTest::keyClick(bar, Qt::Key_Escape);
        QCOMPARE(d.frm->findChild<QAction*>("Plot1")->shortcut(), QKeySequence("Ctrl+P"));
    }
};

QTEST_MAIN(KeyboardRoadTest)
#include "KeyboardRoadTest.moc"
