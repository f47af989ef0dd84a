// The window's list operations driven as a user does: "Append to list", "Reciprocals" and
// "Max |k|" reaching Compute and its statistics, and Save as exporting in the format chosen. What
// the window must show and write comes from a session given the same electrodes and calls.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "ArrayPanelDriver.h"
#include "MainWindowDriver.h"
#include "SessionExpectations.h"
#include "session/SurveySession.h"
#include "support/UiTestSupport.h"
#include "ui/Viewcomputed.h"

using uitest::MainWindowDriver;

using uitest::CountsLine;
using uitest::Read;
using uitest::Shown;

namespace {

constexpr int kLine = 24;

// Electrodes 1..24 on a line 1 m apart, the window in step 4 with levels 1 to 3.
void LineInPanel(const MainWindowDriver& d) {
    d.Line(kLine);
    for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
    uitest::OnNextModal([](QWidget* dialog) { uitest::ToggleLevelsAndOk(dialog, {1, 2}); });
    d.Click("DepthLevel1Btn");
}

// The same survey, for the expected figures and files.
void ExpectedLine(TSurveySession& session, int arrayType) {
    QVERIFY(session.SetLine(kLine, 1.0).ok);
    QVERIFY(session.SetArrayType(arrayType).ok);
    QVERIFY(session.SetSpacing(0, 1, {1, 2, 3}).ok);
}

// Computes in the window; returns the seven statistics and the list operations' line (empty
// when hidden), cancelling the dialog.
std::pair<QStringList, QString> Compute(const MainWindowDriver& d) {
    std::pair<QStringList, QString> shown;
    uitest::ComputeAnd(d, [&shown](QWidget* dialog) {
        shown.first = uitest::Statistics(dialog);
        const auto* line = uitest::Find<QLabel>(dialog, "ListCountsLbl");
        shown.second = line->isVisible() ? line->text() : QString();
        QTest::mouseClick(uitest::Find<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    });
    return shown;
}

}  // namespace

class ListOperationsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void cleanup() {
        QVERIFY(!uitest::ModalTimedOut());
        QCOMPARE(uitest::VisibleTopLevels(), QStringList());
    }

    void panelDefaults() {
        MainWindowDriver d;
        LineInPanel(d);
        QVERIFY(!d.W<QCheckBox>("AppendCb")->isChecked());
        QCOMPARE(d.W<QCheckBox>("AppendCb")->text(), QString("Append to list"));
        QVERIFY(!d.W<QCheckBox>("ReciprocalsCb")->isChecked());
        QCOMPARE(d.W<QLineEdit>("MaxKEdt")->text(), QString());
        QVERIFY(d.W<QCheckBox>("AppendCb")->isVisible());
        QVERIFY(d.W<QLineEdit>("MaxKEdt")->isVisible());
    }

    // A first dipole-dipole Compute, then a second one with the panel's options: the array of
    // the second, Append, Reciprocals and the typed limit.
    void computeWithOptions_data() {
        QTest::addColumn<int>("secondArray");
        QTest::addColumn<bool>("append");
        QTest::addColumn<bool>("reciprocals");
        QTest::addColumn<QString>("typedMaxK");
        QTest::addColumn<double>("maxK");
        // Empty when the limit is taken, otherwise the sentence shown.
        QTest::addColumn<QString>("refusal");
        const int dd = kDipoleDipole, wenner = kWenner, pdf = kPoleDipoleForward;
        QTest::newRow("no option: the plain road") << dd << false << false << "" << 0.0 << QString();
        QTest::newRow("Wenner appended") << wenner << true << false << "" << 0.0 << QString();
        QTest::newRow("same array appended: all duplicates")
            << dd << true << false << "" << 0.0 << QString();
        QTest::newRow("reciprocals") << dd << false << true << "" << 0.0 << QString();
        QTest::newRow("pole-dipole reciprocals skipped") << pdf << false << true << "" << 0.0 << QString();
        QTest::newRow("|k| limit") << dd << false << false << "150" << 150.0 << QString();
        QTest::newRow("bad limit refused: no limit")
            << dd << false << false << "-5" << 0.0
            << "Max |k|: must be a positive number (0: no limit)";
        QTest::newRow("everything") << wenner << true << true << "1e2" << 100.0 << QString();
    }
    void computeWithOptions() {
        QFETCH(int, secondArray);
        QFETCH(bool, append);
        QFETCH(bool, reciprocals);
        QFETCH(QString, typedMaxK);
        QFETCH(double, maxK);
        QFETCH(QString, refusal);
        uitest::MessageRecorder recorder;
        MainWindowDriver d;
        LineInPanel(d);
        Compute(d);

        uitest::Pick(d.W<QComboBox>("ArrayTypeList"), secondArray);
        if (append) d.Click("AppendCb");
        if (reciprocals) d.Click("ReciprocalsCb");
        // Leaving the edit takes the limit or refuses it (the focus moves in the active window).
        QApplication::setActiveWindow(d.frm.get());
        d.Type("MaxKEdt", typedMaxK);
        d.W("ComputeBtn")->setFocus();
        const auto [statistics, line] = Compute(d);

        TSurveySession expected;
        ExpectedLine(expected, kDipoleDipole);
        expected.Compute();
        QVERIFY(expected.SetArrayType(secondArray).ok);
        const TListOptions options{append, reciprocals, maxK};
        const bool operations = append || reciprocals || maxK > 0.0;
        const TListResult want =
            operations ? expected.ComputeList(options) : TListResult{expected.Compute(), {}};
        QCOMPARE(statistics, Shown(want.statistics));
        QCOMPARE(line, operations ? CountsLine(want.counts, options) : QString());
        QCOMPARE(d.frm->Session().Sequence().NbQuadripoles, expected.Sequence().NbQuadripoles);
        QCOMPARE(recorder.messages, refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(recorder.beeps, 0);
        if (append) QVERIFY(want.counts.scheduled);
        if (reciprocals && secondArray == kPoleDipoleForward)
            QVERIFY(want.counts.reciprocalsSkipped > 0);
        if (maxK > 0.0) QVERIFY(want.counts.droppedByK > 0);
    }

    // Save as in each export format; r2 with pole quadripoles is refused without a remote
    // position, and reports the remote's number with one.
    void saveAsExports_data() {
        QTest::addColumn<int>("array");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("remoteX");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("written");
        const int dd = kDipoleDipole, pdf = kPoleDipoleForward;
        QTest::newRow("pygimli") << dd << int(TInteropFormat::Pygimli) << ""
                                 << "" << true;
        QTest::newRow("csv") << dd << int(TInteropFormat::Csv) << ""
                             << "" << true;
        QTest::newRow("r3t") << dd << int(TInteropFormat::R3t) << ""
                             << "" << true;
        QTest::newRow("r2 refuses poles") << pdf << int(TInteropFormat::R2) << ""
                                          << "Cannot export to r2" << false;
        QTest::newRow("r2 with the remote placed")
            << pdf << int(TInteropFormat::R2) << "-50"
            << "Remote electrode written as electrode 25" << true;
    }
    void saveAsExports() {
        QFETCH(int, array);
        QFETCH(int, format);
        QFETCH(QString, remoteX);
        QFETCH(QString, message);
        QFETCH(bool, written);
        QTemporaryDir folder;
        uitest::MessageRecorder recorder;
        MainWindowDriver d;
        LineInPanel(d);
        uitest::Pick(d.W<QComboBox>("ArrayTypeList"), array);
        Compute(d);

        const QString path = folder.filePath("survey.out");
        d.frm->ChooseSaveFile = [path](const QString&) { return path; };
        // A refused export keeps the options open, to change the format or place the remote.
        bool stayedOpen = false;
        uitest::OnNextModal([&](QWidget* dialog) {
            auto* formats = uitest::Find<QComboBox>(dialog, "FormatCb");
            formats->setCurrentIndex(formats->findData(format));
            uitest::Find<QLineEdit>(dialog, "RemoteXEdt")->setText(remoteX);
            uitest::Find<QLineEdit>(dialog, "RemoteZEdt")->setText(remoteX.isEmpty() ? "" : "0");
            QTest::mouseClick(uitest::Find<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
            stayedOpen = dialog->isVisible();
            if (stayedOpen)
                QTest::mouseClick(uitest::Find<QPushButton>(dialog, "BitBtn2"), Qt::LeftButton);
        });
        d.Click("BitBtn1");
        QCOMPARE(stayedOpen, !written);
        QCOMPARE(recorder.messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) QVERIFY(recorder.messages.first().startsWith(message));
        QCOMPARE(QFile::exists(path), written);
        if (!written) return;

        TSurveySession expected;
        ExpectedLine(expected, array);
        expected.Compute();
        TExportOptions options;
        if (!remoteX.isEmpty()) options.remote = TSurveyElectrode{0, remoteX.toDouble(), 0.0, 0.0};
        const QString wanted = folder.filePath("expected.out");
        QVERIFY(
            expected.Export(wanted.toStdString(), static_cast<TInteropFormat>(format), options).ok);
        QCOMPARE(Read(path), Read(wanted));
        const auto companionOf = [&](const QString& name) {
            return QString::fromStdString(TSurveyExport::CompanionName(
                folder.filePath(name).toStdString(), static_cast<TInteropFormat>(format)));
        };
        const QString companion = companionOf("survey.out");
        QCOMPARE(QFile::exists(companion), format != int(TInteropFormat::Pygimli));
        if (QFile::exists(companion))
            QCOMPARE(Read(companion), Read(companionOf("expected.out")));
    }
};

QTEST_MAIN(ListOperationsWindowTest)
#include "ListOperationsWindowTest.moc"
