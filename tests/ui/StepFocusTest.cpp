// Keyboard focus across the step buttons: each step change disables the control that had the
// focus, so the focus must land on a control of the new step instead of getting lost.

#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include "MainWindowDriver.h"

using uitest::MainWindowDriver;

// Drives a whole main window through MainWindowDriver and checks, after each sequence of step
// buttons, which control owns the keyboard focus.
class StepFocusTest : public QObject {
    Q_OBJECT

  private slots:
    void focusFollowsTheStep_data();
    void focusFollowsTheStep();
};

// Each row gives the survey type, the step buttons clicked in order, and the object name expected
// to hold the focus. Going back to step 1 returns the focus to the chosen type's radio button.
// Step 4 focuses the array list that matches surface or borehole.
void StepFocusTest::focusFollowsTheStep_data() {
    QTest::addColumn<bool>("borehole");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("focus");
    QTest::newRow("step 1 to 2") << false << QStringList{"Next1Btn"} << "XGridSpacingLblx";
    QTest::newRow("step 2 back to 1, surface")
        << false << QStringList{"Next1Btn", "Previous2Btn"} << "SurfaceRb";
    QTest::newRow("step 2 back to 1, borehole")
        << true << QStringList{"Next1Btn", "Previous2Btn"} << "BoreholeRb";
    QTest::newRow("step 3 back to 2")
        << false << QStringList{"Next1Btn", "Next2Btn", "Previous3Btn"} << "XGridSpacingLblx";
    QTest::newRow("step 3 to 4, surface")
        << false << QStringList{"Next1Btn", "Next2Btn", "New3Btn"} << "ArrayTypeList";
    QTest::newRow("step 3 to 4, borehole")
        << true << QStringList{"Next1Btn", "Next2Btn", "New3Btn"} << "BoreholeArrayTypeList";
}

void StepFocusTest::focusFollowsTheStep() {
    QFETCH(bool, borehole);
    QFETCH(QStringList, buttons);
    QFETCH(QString, focus);
    MainWindowDriver d;
    // Clicking the type's radio button also gives it the focus, which is asserted before the steps
    // so that they start from a known widget.
    auto* type = d.W<QRadioButton>(borehole ? "BoreholeRb" : "SurfaceRb");
    QTest::mouseClick(type, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), type);
    // Click takes a const char*. The Latin-1 copy lives until the end of the full expression, so
    // the pointer stays valid during the call.
    for (const QString& button : buttons) d.Click(button.toLatin1().constData());
    QWidget* const focused = QApplication::focusWidget();
    // focusWidget returns null when no widget has the focus, so this check fails before objectName
    // would dereference it.
    QVERIFY(focused);
    QCOMPARE(focused->objectName(), focus);
}

QTEST_MAIN(StepFocusTest)
#include "StepFocusTest.moc"
