// The rest edit of the multi-channel box: validated like the time per injection, reaching the
// session, and the rest reached on its own line of the statistics dialog.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ArrayPanelDriver.h"
#include "MainWindowDriver.h"
#include "compute/RestOrder.h"
#include "support/UiTestSupport.h"

using uitest::MainWindowDriver;

namespace {

struct BeepCounter {
    int beeps = 0;
    platform::ScopedHooks scope{Hooks()};
    platform::Hooks Hooks() {
        platform::Hooks hooks;
        hooks.beep = [this] { ++beeps; };
        hooks.busyCursor = [](bool) {};
        hooks.processEvents = [] { QApplication::processEvents(); };
        return hooks;
    }
};

}  // namespace

class RestWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void restReachesTheStatistics_data();
    void restReachesTheStatistics();
};

void RestWindowTest::restReachesTheStatistics_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("beeps");
    QTest::newRow("default") << QString() << 0.0 << 0;
    QTest::newRow("20") << "20" << 20.0 << 0;
    QTest::newRow("decimal") << "12.5" << 12.5 << 0;
    QTest::newRow("negative") << "-3" << 0.0 << 1;
    QTest::newRow("letters") << "ab" << 0.0 << 1;
    QTest::newRow("above an hour") << "3601" << 0.0 << 1;
}

void RestWindowTest::restReachesTheStatistics() {
    QFETCH(QString, typed);
    QFETCH(double, seconds);
    QFETCH(int, beeps);
    const BeepCounter seam;
    MainWindowDriver d;
    d.Line(24);
    d.Levels(0, {1, 2, 3, 4, 5, 6});
    for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
    QCOMPARE(d.W<QLineEdit>("RestEdit")->text(), QString("0"));
    QVERIFY(d.W<QLabel>("RestLbl")->text().startsWith("Rest"));
    if (!typed.isEmpty()) d.Type("RestEdit", typed);

    QString line;
    bool shown = false;
    uitest::ComputeAnd(d, [&](QWidget* dialog) {
        auto* rest = uitest::Find<QLabel>(dialog, "RestLbl");
        line = rest->text();
        shown = rest->isVisibleTo(dialog);
        QTest::mouseClick(uitest::Find<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    });
    QCOMPARE(seam.beeps, beeps);
    if (beeps > 0) QCOMPARE(d.W<QLineEdit>("RestEdit")->text(), QString("0"));
    QCOMPARE(shown, seconds > 0.0);
    if (seconds > 0.0) {
        // The line tells the rest of the list the window holds.
        const TSequence& s = d.frm->Session().Sequence();
        const TRestFigures f = TRestOrder::Measure({s.Quadripoles, static_cast<size_t>(s.NbQuadripoles)},
                                                   s.NbChannels, seconds, 2.0);
        const QString shortest =
            f.shortestSeconds ? QString("%1 s").arg(*f.shortestSeconds) : QString("none");
        QCOMPARE(line, QString("Electrode rest: asked %1 s, shortest %2, %3 measurements short")
                           .arg(seconds)
                           .arg(shortest)
                           .arg(f.shortMeasurements));
    }
}

QTEST_MAIN(RestWindowTest)
#include "RestWindowTest.moc"
