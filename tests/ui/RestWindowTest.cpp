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

class RestWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void restReachesTheStatistics_data();
    void restReachesTheStatistics();
};

void RestWindowTest::restReachesTheStatistics_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("seconds");
    // Empty when the rest is taken; otherwise the sentence shown, and the edit shows 0 again.
    QTest::addColumn<QString>("refusal");
    const QString refused = "Rest: a number of seconds from 0 (no rest) up to 3600";
    QTest::newRow("default") << QString() << 0.0 << QString();
    QTest::newRow("20") << "20" << 20.0 << QString();
    QTest::newRow("decimal") << "12.5" << 12.5 << QString();
    QTest::newRow("negative") << "-3" << 0.0 << refused;
    QTest::newRow("letters") << "ab" << 0.0 << refused;
    QTest::newRow("above an hour") << "3601" << 0.0 << refused;
}

void RestWindowTest::restReachesTheStatistics() {
    QFETCH(QString, typed);
    QFETCH(double, seconds);
    QFETCH(QString, refusal);
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    QCOMPARE(d.W<QLineEdit>("RestEdit")->text(), QString("0"));
    QVERIFY(d.W<QLabel>("RestLbl")->text().startsWith("Rest"));

    QString line;
    bool shown = false;
    uitest::TypeAndCompute(d, "RestEdit", typed, [&](QWidget* dialog) {
        auto* rest = uitest::Find<QLabel>(dialog, "RestLbl");
        line = rest->text();
        shown = rest->isVisibleTo(dialog);
    });
    QVERIFY(d.frm->Session().Sequence().NbQuadripoles > 0);
    QCOMPARE(recorder.messages, refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(recorder.beeps, 0);
    if (!refusal.isEmpty()) QCOMPARE(d.W<QLineEdit>("RestEdit")->text(), QString("0"));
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
