// The time per injection edit of the multi-channel box reaching the statistics dialog's estimated
// durations, and the Sequence > Plot... command opening the sequence view on its plot.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "ArrayPanelDriver.h"
#include "MainWindowDriver.h"
#include "compute/SurveyDuration.h"
#include "plot/PlotPanel.h"
#include "plot/PlotScene.h"
#include "support/UiTestSupport.h"
#include "ui/Editsequence.h"

using uitest::MainWindowDriver;

namespace {

// Clicks Next1Btn, Next2Btn and New3Btn in that order; the plot test calls it after placing its
// electrodes and before computing, and the driver's Click is reached through a const driver.
void GoToPanel(const MainWindowDriver& d) {
    for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
}

}  // namespace

class DurationAndPlotMenuTest : public QObject {
    Q_OBJECT
  private slots:
    // Each test slot is paired with its _data slot, whose rows QTest runs it once for.
    void timePerInjectionReachesTheStatistics_data();
    void timePerInjectionReachesTheStatistics();
    void plotCommandOpensThePlotPage_data();
    void plotCommandOpensThePlotPage();
};

void DurationAndPlotMenuTest::timePerInjectionReachesTheStatistics_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("seconds");
    // Empty when the time is taken; otherwise the sentence shown, and the edit shows 2 again.
    QTest::addColumn<QString>("refusal");
    // Every refused row expects this one sentence: zero, a negative, letters and 3601 all give it,
    // so the rows bound the accepted time to above 0 and at most 3600 s.
    const QString refused = "Time per injection: a number of seconds above 0 and up to 3600";
    // An empty typed text keeps the edit's default, so the session's time stays 2 s and nothing is
    // refused.
    QTest::newRow("default") << QString() << 2.0 << QString();
    QTest::newRow("30") << "30" << 30.0 << QString();
    QTest::newRow("decimal") << "2.5" << 2.5 << QString();
    // A refused row still expects 2.0 s in the session: the refusal leaves the default in place.
    QTest::newRow("zero") << "0" << 2.0 << refused;
    QTest::newRow("negative") << "-3" << 2.0 << refused;
    QTest::newRow("letters") << "ab" << 2.0 << refused;
    QTest::newRow("above an hour") << "3601" << 2.0 << refused;
}

void DurationAndPlotMenuTest::timePerInjectionReachesTheStatistics() {
    QFETCH(QString, typed);
    QFETCH(double, seconds);
    QFETCH(QString, refusal);
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    // The edit starts at 2, the value a refused row later expects to see shown again.
    QCOMPARE(d.W<QLineEdit>("InjectionTimeEdt")->text(), QString("2"));
    QVERIFY(d.W<QLabel>("InjectionTimeLbl")->text().startsWith("Time per injection"));

    QString original, optimized;
    int originalInjections = 0, optimizedInjections = 0;
    // The lambda runs on the statistics dialog while it is open, so its label texts are copied
    // into locals for the checks below.
    uitest::TypeAndCompute(d, "InjectionTimeEdt", typed, [&](QWidget* dialog) {
        original = uitest::LabelText(dialog, "OriginalDurationLblx");
        optimized = uitest::LabelText(dialog, "OptimizedDurationLblx");
        originalInjections = uitest::LabelText(dialog, "OriginalInjectionLblx").toInt();
        optimizedInjections = uitest::LabelText(dialog, "OptimizedStepCountLblx").toInt();
    });
    QVERIFY(originalInjections > 0);
    QCOMPARE(d.frm->Session().TimePerInjection(), seconds);
    // A duration is the label's injection count times the session's seconds, e.g. 100 injections
    // at 2.5 s must read as FormatDuration(250).
    QCOMPARE(original, QString::fromStdString(FormatDuration(originalInjections * seconds)));
    QCOMPARE(optimized, QString::fromStdString(FormatDuration(optimizedInjections * seconds)));
    QCOMPARE(recorder.messages, refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(recorder.beeps, 0);
    if (!refusal.isEmpty()) QCOMPARE(d.W<QLineEdit>("InjectionTimeEdt")->text(), QString("2"));
}

void DurationAndPlotMenuTest::plotCommandOpensThePlotPage_data() {
    QTest::addColumn<bool>("borehole");
    QTest::newRow("surface") << false;
    QTest::newRow("borehole") << true;
}

void DurationAndPlotMenuTest::plotCommandOpensThePlotPage() {
    QFETCH(bool, borehole);
    MainWindowDriver d;
    if (borehole) d.Click("BoreholeRb");
    // Sixteen electrodes numbered 1..16 in two groups of 8: on the surface at x 0..15 with the
    // second coordinate 0; in boreholes, group b at 4b with k as its second coordinate, so
    // electrode 9 sits at (4, 0).
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < 8; ++k)
            d.Place(b * 8 + k + 1, borehole ? 4.0f * b : static_cast<float>(b * 8 + k),
                    borehole ? static_cast<float>(k) : 0.0f, borehole);
    GoToPanel(d);
    // BitBtn1 on the dialog Compute opens is clicked before the quadripole count is read, and that
    // count must be above 0.
    uitest::ComputeAnd(d, [](QWidget* dialog) {
        QTest::mouseClick(uitest::Find<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    });
    const int quadripoles = d.frm->Session().Sequence().NbQuadripoles;
    QVERIFY(quadripoles > 0);

    QAction* plot = d.frm->findChild<QAction*>("Plot1");
    QVERIFY(plot);
    QCOMPARE(plot->text(), QString("&Plot..."));  // P: its mnemonic
    bool onPlotPage = false;
    int markers = -1;
    PlotKind kind = PlotKind::SurfaceGrid;
    // The handler records the page and the scene while the modal view is open, then closes it so
    // trigger() returns.
    uitest::OnNextModal([&](QWidget* dialog) {
        auto* view = qobject_cast<TEditSequenceFrm*>(dialog);
        QVERIFY(view);
        onPlotPage =
            view->findChild<QTabWidget*>("PageControl1")->currentWidget() == view->PlotPage();
        if (TPlotScene* scene = view->PlotPage()->Scene()) {
            markers = scene->MarkerCount();
            kind = scene->Kind();
        }
        dialog->close();
    });
    plot->trigger();
    QVERIFY(onPlotPage);
    // One marker is expected for each quadripole of the computed sequence.
    QCOMPARE(markers, quadripoles);
    QCOMPARE(kind, borehole ? PlotKind::Borehole : PlotKind::SurfaceLine);
}

QTEST_MAIN(DurationAndPlotMenuTest)
#include "DurationAndPlotMenuTest.moc"
