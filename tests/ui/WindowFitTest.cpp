// The window on a field laptop's screen: it opens on the screen, no larger than the screen's free
// area, and every visible control of every step, and every dialog, can be reached on the screen
// (scrolled into view where it stands in a scroll area). CTest runs this program on 1600 x 1000
// at scale 1 and again on 1280 x 720 at scale 1 and on 1600 x 1000 at scale factors 1.5 and 2.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <functional>

#include "ArrayPanelDriver.h"
#include "MainWindowDriver.h"
#include "support/UiTestSupport.h"

using uitest::MainWindowDriver;

namespace {

QRect FreeArea(const QWidget* widget) {
    return widget->screen()->availableGeometry();
}

QRect GlobalRect(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

bool IsControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLabel*>(widget) ||
           (qobject_cast<const QAbstractItemView*>(widget) && widget->objectName() == "StringGrid");
}

// The scroll areas holding the widget, innermost first.
QList<QScrollArea*> ScrollAreas(QWidget* widget) {
    QList<QScrollArea*> areas;
    for (QWidget* w = widget->parentWidget(); w != nullptr && !w->isWindow(); w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w);
            area && area->widget() != nullptr && area->widget()->isAncestorOf(widget))
            areas << area;
    return areas;
}

// Every visible control of the window lies on the screen's free area, once the scroll areas
// holding it have scrolled it into view (as a Tab into it does).
void CheckReachable(QWidget* window, const QString& step) {
    const QRect area = FreeArea(window);
    QVERIFY2(area.contains(window->frameGeometry()),
             qPrintable(step + ": window frame outside the screen"));
    QVERIFY2(window->minimumSizeHint().width() <= area.width() &&
                 window->minimumSizeHint().height() <= area.height(),
             qPrintable(step + ": minimum size larger than the screen"));
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !IsControl(widget)) continue;
        if (widget->window() != window) continue;
        const QList<QScrollArea*> areas = ScrollAreas(widget);
        for (QScrollArea* scroll : areas) scroll->ensureWidgetVisible(widget, 0, 0);
        QApplication::processEvents();
        // A control larger than its scroll area shows its top-left part: enough to reach it.
        QRect shown = GlobalRect(widget);
        for (QScrollArea* scroll : areas) shown = shown.intersected(GlobalRect(scroll->viewport()));
        const QString name =
            step + ": " + widget->objectName() + " (" + widget->metaObject()->className() + ")";
        QVERIFY2(!shown.isEmpty(), qPrintable(name + " cannot be scrolled into view"));
        QVERIFY2(area.contains(shown), qPrintable(name + " lies off the screen"));
        if (areas.isEmpty())
            QVERIFY2(area.contains(GlobalRect(widget)), qPrintable(name + " lies off the screen"));
    }
}

// A dialog opened by `open` in the window lies whole on the screen.
void CheckDialog(const char* name, const std::function<void()>& open) {
    bool checked = false;
    uitest::OnNextModal([&](QWidget* dialog) {
        const QRect area = FreeArea(dialog);
        QVERIFY2(area.contains(dialog->frameGeometry()),
                 qPrintable(QString("%1 outside the screen: %2,%3 %4x%5 in %6x%7")
                                .arg(name)
                                .arg(dialog->frameGeometry().x())
                                .arg(dialog->frameGeometry().y())
                                .arg(dialog->frameGeometry().width())
                                .arg(dialog->frameGeometry().height())
                                .arg(area.width())
                                .arg(area.height())));
        checked = true;
        qobject_cast<QDialog*>(dialog)->reject();
    });
    open();
    QVERIFY2(checked, name);
}

}  // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
  private slots:
    void cleanup() {
        QVERIFY(!uitest::ModalTimedOut());
        QCOMPARE(uitest::VisibleTopLevels(), QStringList());
    }

    void everyStepFitsTheScreen_data() {
        QTest::addColumn<bool>("borehole");
        QTest::newRow("surface") << false;
        QTest::newRow("borehole") << true;
    }
    void everyStepFitsTheScreen() {
        QFETCH(bool, borehole);
        MainWindowDriver d;
        QWidget* window = d.frm.get();
        if (borehole) d.Click("BoreholeRb");
        CheckReachable(window, "step 1");
        d.Click("Next1Btn");
        CheckReachable(window, "step 2");
        d.Type("LineGridXTxt", "24");
        d.Click("Next2Btn");
        CheckReachable(window, "step 3");
        d.Click("New3Btn");
        QVERIFY(d.W("QuadripolePanel1")->isVisible());
        CheckReachable(window, "step 4");
        // The roll-along box, ticked, shows its fields: the panel scrolls to them.
        auto* rollAlong = qobject_cast<QGroupBox*>(d.W("RollAlongGb"));
        QVERIFY(rollAlong);
        if (rollAlong->isVisible()) {
            rollAlong->setChecked(true);
            CheckReachable(window, "step 4 with roll-along");
            rollAlong->setChecked(false);
        }
        // Where the screen is wide enough for the top panel, nothing scrolls sideways.
        if (FreeArea(window).width() >= 1000) {
            auto* central = qobject_cast<QScrollArea*>(d.frm->centralWidget());
            QVERIFY(central);
            QVERIFY(!central->horizontalScrollBar()->isVisible());
        }
    }

    void everyDialogFitsTheScreen() {
        MainWindowDriver d;
        d.frm->ChmViewerRegistered = [] { return false; };
        d.Line(24);
        d.Click("Next1Btn");
        d.Click("Next2Btn");
        CheckDialog("grid function", [&] { d.Drag(1, 1, 5, 1); });
        d.Click("New3Btn");
        CheckDialog("depth levels", [&] { d.Click("DepthLevel1Btn"); });
        CheckDialog("statistics", [&] { d.Click("ComputeBtn"); });
        CheckDialog("sequence view", [&] { d.Click("ViewBtn"); });
        d.frm->ChooseSaveFile = [](const QString& folder) { return folder + "line.txt"; };
        CheckDialog("save options", [&] { d.Click("BitBtn1"); });
        CheckDialog("design budget",
                    [&] { d.frm->findChild<QAction*>("OptimizedDesign1")->trigger(); });
        CheckDialog("about", [&] { d.frm->findChild<QAction*>("Apropos1")->trigger(); });
        // The help window is not modal: it is checked as it opens.
        d.frm->findChild<QAction*>("Rubriquedaide1")->trigger();
        QWidget* help = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "HelpWindow" && w->isVisible()) help = w;
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QVERIFY(FreeArea(help).contains(help->frameGeometry()));
        help->close();
    }
};

QTEST_MAIN(WindowFitTest)
#include "WindowFitTest.moc"
