// The array panel's "Roll-along" box driven as a user does: its defaults from the layout, Compute
// showing the survey total, Save as writing the three files, and the plot marking the stations.
// What the window must show and write comes from a session given the same electrodes and calls.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include "ArrayPanelDriver.h"
#include "MainWindowDriver.h"
#include "SessionExpectations.h"
#include "compute/SurveyDuration.h"
#include "plot/PlotPanel.h"
#include "plot/PlotScene.h"
#include "session/SurveySession.h"
#include "support/UiTestSupport.h"
#include "ui/Editsequence.h"

using uitest::MainWindowDriver;

namespace {

// Twenty-four electrodes serve as the layout, the spread and the basis of the default move, which
// is a quarter of it: 24 / 4 = 6.
constexpr int kSpread = 24;

// Electrodes 1..24 on a line 1 m apart, the window in step 4 with levels 1 to 3, multiple
// gradient, the roll-along box checked for 3 stations moved by 6.
void SpreadInPanel(const MainWindowDriver& d) {
    d.Line(kSpread);
    // The roll-along box belongs to the array step, so the panel must first be walked through the
    // first two steps and into a new array.
    for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
    uitest::Pick(d.W<QComboBox>("ArrayTypeList"), kMultipleGradient);
    // The handler is queued before the click because the click opens a modal levels dialog and
    // returns only once that dialog is closed.
    uitest::OnNextModal([](QWidget* dialog) { uitest::ToggleLevelsAndOk(dialog, {1, 2}); });
    d.Click("DepthLevel1Btn");
    d.W<QGroupBox>("RollAlongGb")->setChecked(true);
    // The move is left at its default of 6, matching the {kSpread, 6, 3, 0} that Expected passes
    // to the session.
    d.W<QSpinBox>("RollStationsSpn")->setValue(3);
}

// The same survey planned by a session.
TRollAlongResult Expected(TSurveySession& session) {
    TRollAlongResult result;
    // The lambda is called at once because QVERIFY returns from the enclosing function on failure,
    // which needs a void function. Expected itself returns the result, which stays partly filled
    // if a step fails.
    [&] {
        QVERIFY(session.SetLine(kSpread, 1.0).ok);
        QVERIFY(session.SetArrayType(kMultipleGradient).ok);
        QVERIFY(session.SetSpacing(0, 1, {1, 2, 3}).ok);
        QVERIFY(session.RollAlong({kSpread, 6, 3, 0}, {}, result).ok);
    }();
    return result;
}

// Reads a label of a dialog by its object name; the test fails by crashing if no such label
// exists.
QString Text(QWidget* dialog, const char* name) {
    return uitest::Find<QLabel>(dialog, name)->text();
}

}  // namespace

class RollAlongWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs after each test so that a stuck modal handler or a window left open fails that test
    // rather than spilling into the next.
    void cleanup() {
        QVERIFY(!uitest::ModalTimedOut());
        QCOMPARE(uitest::VisibleTopLevels(), QStringList());
    }

    // Entering the array step suggests the layout's electrodes as the spread and a quarter of it
    // as the move; the line label follows the three numbers.
    void boxDefaultsFromTheLayout() {
        MainWindowDriver d;
        d.Line(kSpread);
        for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
        auto* box = d.W<QGroupBox>("RollAlongGb");
        QVERIFY(box->isVisible());
        QVERIFY(box->isCheckable() && !box->isChecked());
        QCOMPARE(box->title(), QString("Roll-along"));
        QCOMPARE(d.W<QSpinBox>("RollSpreadSpn")->value(), kSpread);
        // 24 / 4 = 6 metres.
        QCOMPARE(d.W<QSpinBox>("RollStepSpn")->value(), kSpread / 4);
        QVERIFY(!d.W<QSpinBox>("RollSpreadSpn")->isVisible());
        const QSize before = d.frm->size();
        box->setChecked(true);
        QVERIFY(d.W<QSpinBox>("RollSpreadSpn")->isVisible());
        QVERIFY(!d.W("AppendCb")->isVisible());
        // Lets the layout settle after the spin boxes appear, so the size compared is the one
        // after the change.
        QApplication::processEvents();
        QCOMPARE(d.frm->size(), before);  // the panel keeps its height
        d.W<QSpinBox>("RollStationsSpn")->setValue(4);
        // Four stations with a move of 6 give 24 + 3 × 6 = 42 positions along the line.
        QCOMPARE(box->title(), QString("Roll-along: 42 positions"));
        box->setChecked(false);
        QVERIFY(d.W("AppendCb")->isVisible());
        QCOMPARE(box->title(), QString("Roll-along"));
        // The array types appended after the first nine, with their spacings.
        auto* types = d.W<QComboBox>("ArrayTypeList");
        QCOMPARE(types->itemText(kMultipleGradient), QString("multiple gradient"));
        QCOMPARE(types->itemText(kWennerBeta), QString("Wenner beta"));
        QCOMPARE(types->itemText(kWennerGamma), QString("Wenner gamma"));
        uitest::Pick(types, kWennerGamma);
        // Wenner gamma has no second spacing, so its group is hidden; multiple gradient brings it
        // back.
        QVERIFY(!d.W("SecondSpacingGb")->isVisible());
        uitest::Pick(types, kMultipleGradient);
        QVERIFY(d.W("SecondSpacingGb")->isVisible());
    }

    void computeShowsTheSurveyTotal() {
        MainWindowDriver d;
        SpreadInPanel(d);
        QStringList shown;
        bool groupShown = false;
        uitest::ComputeAnd(d, [&](QWidget* dialog) {
            groupShown = uitest::Find<QGroupBox>(dialog, "RollAlongStatisticsGb")->isVisible();
            shown = {Text(dialog, "OriginalQuadMaxLblx"), Text(dialog, "RollStationsLblx"),
                     Text(dialog, "RollTotalQuadLblx"), Text(dialog, "RollTotalInjectionLblx"),
                     Text(dialog, "RollTotalDurationLblx")};
            // The labels are read before BitBtn1 closes the statistics dialog, since the callback
            // runs while the dialog is still open.
            QTest::mouseClick(uitest::Find<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
        });
        TSurveySession session;
        const TRollAlongResult want = Expected(session);
        QVERIFY(groupShown);
        // The first figure is the size of the first station's list, and the second is the station
        // count set in SpreadInPanel.
        QCOMPARE(shown, (QStringList{QString::number(want.first.size()), "3",
                                     QString::number(want.total.quadripoles),
                                     QString::number(want.total.injections),
                                     QString::fromStdString(FormatDuration(want.total.durationSeconds))}));
        // After Compute the window's session holds only the first station's quadripoles, not those
        // of the whole line.
        QCOMPARE(d.frm->Session().Sequence().NbQuadripoles, static_cast<int32_t>(want.first.size()));
    }

    // Undo and redo show the plan of the list they bring back: the box unchecked as it was
    // before the roll-along Compute, then checked again with that Compute's figures.
    void undoAndRedoShowThePlan() {
        MainWindowDriver d;
        d.Line(kSpread);
        for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
        const auto compute = [&d] {
            uitest::ComputeAnd(d, [](QWidget* dialog) {
                QTest::mouseClick(uitest::Find<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
            });
        };
        compute();
        auto* stack = d.frm->findChild<QUndoStack*>("UndoStack");
        // The index is taken after the plain Compute, so undoing back to it removes only the
        // roll-along Compute and the box change.
        const int start = stack->index();
        auto* box = d.W<QGroupBox>("RollAlongGb");
        auto* stations = d.W<QSpinBox>("RollStationsSpn");
        box->setChecked(true);
        stations->setValue(3);
        compute();
        const QString title = box->title();
        // Three stations with a move of 24 / 4 = 6 give 24 + 2 × 6 = 36 positions.
        QCOMPARE(title, QString("Roll-along: %1 positions").arg(kSpread + 2 * kSpread / 4));
        const int end = stack->index();
        QVERIFY(end > start);

        while (stack->index() > start) d.frm->findChild<QAction*>("Undo1")->trigger();
        QVERIFY(!box->isChecked());
        QCOMPARE(box->title(), QString("Roll-along"));
        QVERIFY(!d.frm->Session().Settings().rollAlong.active);
        // Set otherwise meanwhile: Redo shows the figures the list was computed for.
        box->setChecked(true);
        stations->setValue(5);
        box->setChecked(false);
        while (stack->index() < end) d.frm->findChild<QAction*>("Redo1")->trigger();
        QVERIFY(box->isChecked());
        QCOMPARE(stations->value(), 3);
        QCOMPARE(box->title(), title);
    }

    void saveAsWritesTheStationsAndTheLine() {
        QTemporaryDir folder;
        uitest::MessageRecorder recorder;
        MainWindowDriver d;
        SpreadInPanel(d);
        uitest::ComputeAnd(d, [](QWidget* dialog) {
            QTest::mouseClick(uitest::Find<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
        });
        const QString path = folder.filePath("spread.txt");
        // Replaces the file chooser so that Save as writes to the temporary folder without opening
        // a native dialog.
        d.frm->ChooseSaveFile = [path](const QString&) { return path; };
        // The format dialog opens modally from the next click, so its choice of format and its OK
        // are queued first.
        uitest::OnNextModal([](QWidget* dialog) {
            auto* formats = uitest::Find<QComboBox>(dialog, "FormatCb");
            formats->setCurrentIndex(formats->findData(int(TInteropFormat::Ohmpi)));
            QTest::mouseClick(uitest::Find<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
        });
        d.Click("BitBtn1");
        QCOMPARE(recorder.messages.size(), 1);
        // Saving a roll-along gives a single message, which lists the stations.
        QVERIFY(recorder.messages.first().startsWith("Roll-along: the following stations in"));

        TSurveySession session;
        // The result is not needed here; the call only puts the session in the same planned state
        // before it exports.
        Expected(session);
        using Part = TSurveySession::TRollAlongPart;
        // Each part is written beside the chosen path: the first station under that name, the
        // following stations with a "-next" suffix and the whole line with "-line".
        const std::pair<const char*, Part> files[] = {
            {"spread.txt", Part::kFirst}, {"spread-next.txt", Part::kFollowing},
            {"spread-line.txt", Part::kLine}};
        for (const auto& [name, part] : files) {
            const QString wanted = folder.filePath(QString("want-") + name);
            QVERIFY(session.ExportRollAlong(part, wanted.toStdString(), TInteropFormat::Ohmpi, {})
                        .ok);
            QVERIFY2(QFile::exists(folder.filePath(name)), name);
            // Each file the window wrote must equal, byte for byte, the session's export of the
            // same part written under a "want-" name.
            QCOMPARE(uitest::Read(folder.filePath(name)), uitest::Read(wanted));
        }
    }

    void plotShowsTheWholeLineWithItsStations() {
        MainWindowDriver d;
        SpreadInPanel(d);
        uitest::ComputeAnd(d, [](QWidget* dialog) {
            QTest::mouseClick(uitest::Find<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
        });
        TSurveySession session;
        const TRollAlongResult want = Expected(session);
        // Starting at -1 makes a missing scene fail the comparison instead of matching an empty
        // line.
        int markers = -1;
        std::vector<std::pair<double, double>> stations;
        uitest::OnNextModal([&](QWidget* dialog) {
            auto* view = qobject_cast<TEditSequenceFrm*>(dialog);
            QVERIFY(view);
            // The plot page may have no scene, in which case markers and stations keep their
            // initial values.
            if (TPlotScene* scene = view->PlotPage()->Scene()) {
                markers = scene->MarkerCount();
                stations = scene->Stations();
            }
            dialog->close();
        });
        d.frm->findChild<QAction*>("Plot1")->trigger();
        QCOMPARE(markers, static_cast<int>(want.line.Quadripoles.size()));
        // With electrodes 1 m apart a station spans 0 to 23 m, and each move of 6 shifts it: {0,
        // 23}, {6, 29}, {12, 35}.
        QCOMPARE(stations, (std::vector<std::pair<double, double>>{{0, 23}, {6, 29}, {12, 35}}));
    }
};

// Builds the test executable's main, which runs every private slot in turn with cleanup after
// each.
QTEST_MAIN(RollAlongWindowTest)
#include "RollAlongWindowTest.moc"
