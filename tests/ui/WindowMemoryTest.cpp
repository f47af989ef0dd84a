// What the window remembers and says: the folder, geometry, channel count and time per injection
// restored after a restart (the tests run with a scratch settings folder); the title naming the
// file after Save as and marking a change; a Compute with no quadripole saying why.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "ArrayPanelDriver.h"
#include "MainWindowDriver.h"
#include "support/UiTestSupport.h"

using uitest::MainWindowDriver;

class WindowMemoryTest : public QObject {
    Q_OBJECT
  private slots:
    void cleanup() {
        QVERIFY(!uitest::ModalTimedOut());
        QCOMPARE(uitest::VisibleTopLevels(), QStringList());
    }

    void settingsRestoredAfterARestart() {
        QTemporaryDir folder;
        QRect geometry;
        {
            MainWindowDriver d;
            // A first run: the file dialogs start in the home folder.
            QCOMPARE(d.frm->LastFolder(), QDir::homePath() + "/");
            d.frm->resize(900, 640);
            d.frm->move(40, 30);
            QApplication::processEvents();
            geometry = d.frm->geometry();
            d.Line(12);
            d.Click("Next1Btn");
            d.Click("Next2Btn");
            d.Click("New3Btn");
            d.Type("ChannelEdn", "6");
            d.Type("InjectionTimeEdt", "3.5");
            d.frm->ChooseSaveFile = [&](const QString&) { return folder.filePath("line.txt"); };
            uitest::OnNextModal([](QWidget* options) { uitest::AnswerSaveOptions(options, 0); });
            d.Click("BitBtn1");
            QVERIFY(QFile::exists(folder.filePath("line.txt")));
            d.frm->close();
        }
        // The next run, without forgetting: everything comes back.
        TMainFrm again;
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.LastFolder(), folder.path() + "/");
        QCOMPARE(again.findChild<QLineEdit*>("ChannelEdn")->text(), QString("6"));
        QCOMPARE(again.Session().Sequence().NbChannels, 6);
        QCOMPARE(again.findChild<QLineEdit*>("InjectionTimeEdt")->text(), QString("3.5"));
        QCOMPARE(again.Session().TimePerInjection(), 3.5);
        QCOMPARE(again.size(), geometry.size());
        again.close();

        // A folder that no longer exists, and stored values out of range, are not used.
        {
            QSettings settings("RovoradIDE", "RovoradIDE");
            settings.setValue("files/lastFolder", folder.filePath("gone"));
            settings.setValue("survey/channels", 40);
            settings.setValue("survey/timePerInjection", -1);
            settings.remove("window/geometry");
        }
        TMainFrm third;
        QCOMPARE(third.LastFolder(), QDir::homePath() + "/");
        QCOMPARE(third.findChild<QLineEdit*>("ChannelEdn")->text(), QString("10"));
        QCOMPARE(third.Session().TimePerInjection(), 2.0);
    }

    void titleNamesTheFileAfterSaveAs() {
        QTemporaryDir folder;
        MainWindowDriver d;
        QCOMPARE(d.frm->windowTitle(), QString("Dedorov III"));
        d.Line(12);
        d.Click("Next1Btn");
        d.Click("Next2Btn");
        d.Click("New3Btn");
        d.frm->ChooseSaveFile = [&](const QString&) { return folder.filePath("north.txt"); };
        uitest::OnNextModal([](QWidget* options) { uitest::AnswerSaveOptions(options, 2); });
        d.Click("BitBtn1");
        QCOMPARE(d.frm->windowTitle(), QString("north.txt[*] \u2013 Dedorov III"));
        QVERIFY(!d.frm->isWindowModified());
        // A Compute changes what the file holds: the title marks it.
        uitest::ComputeAnd(
            d, [](QWidget* statistics) { qobject_cast<QDialog*>(statistics)->reject(); });
        QVERIFY(d.frm->isWindowModified());
        // A cancelled Save as keeps the name and the mark.
        d.frm->ChooseSaveFile = [](const QString&) { return QString(); };
        d.Click("BitBtn1");
        QCOMPARE(d.frm->windowTitle(), QString("north.txt[*] \u2013 Dedorov III"));
        QVERIFY(d.frm->isWindowModified());
    }

    void computeWithNoQuadripoleSaysWhy() {
        MainWindowDriver d;
        d.Line(8);
        d.Click("Next1Btn");
        d.Click("Next2Btn");
        d.Click("New3Btn");
        d.Levels(0, {7, 8, 9, 10});
        QStringList shown;
        QString why;
        uitest::ComputeAnd(d, [&](QWidget* statistics) {
            shown = uitest::Statistics(statistics);
            const auto* report = uitest::Find<QLabel>(statistics, "EmptyReportLbl");
            why = report->isVisible() ? report->text() : QString();
            qobject_cast<QDialog*>(statistics)->reject();
        });
        QCOMPARE(shown.first(), QString("0"));
        QCOMPARE(shown.last(), QString("\u2013"));
        QCOMPARE(why,
                 QString("No dipole-dipole quadripole fits the 8 electrodes of this layout: the "
                         "first spacing (levels 7 to 10) needs at least a line of 10 "
                         "electrodes. The smallest layout that gives some: a line of 10 "
                         "electrodes."));
    }
};

QTEST_MAIN(WindowMemoryTest)
#include "WindowMemoryTest.moc"
