// Sequence > Optimized design... driven as a user does: a small design shows its statistics and
// pictures and is saved; a large one cancelled from the progress bar changes nothing.

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <vector>

#include "MainWindowDriver.h"
#include "plot/PlotPanel.h"
#include "plot/ResolutionPicture.h"
#include "session/SurveySession.h"
#include "support/UiTestSupport.h"

using uitest::MainWindowDriver;

namespace {

// Runs `act` on the modal widget of that object name once it is the active modal one.
void OnModalNamed(const QString& name, std::function<void(QWidget*)> act) {
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The pending timer holds the poll; the poll holds itself only weakly, so it is freed once
    // it stops rescheduling.
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = poll;
    *poll = [name, act, clock, self] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->objectName() == name && modal->isVisible()) {
            act(modal);
            return;
        }
        if (clock->elapsed() > 20000) {
            qWarning("no modal %s appeared", qPrintable(name));
            return;
        }
        QTimer::singleShot(5, [next = self.lock()] { (*next)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

std::vector<Quadripole> List(const TSequence& s) {
    return {s.Quadripoles, s.Quadripoles + s.NbQuadripoles};
}

}  // namespace

class DesignWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void SmallDesignShowsItsStatisticsAndIsSaved() {
        QTemporaryDir folder;
        uitest::MessageRecorder recorder;
        MainWindowDriver d;
        d.Line(12);
        d.W<QLineEdit>("ChannelEdn")->setText("4");
        const QString saved = folder.filePath("designed.txt");
        d.frm->ChooseSaveFile = [saved](const QString&) { return saved; };

        QString injections, figure, channels;
        bool pictures = false;
        OnModalNamed("DesignBudgetDlg", [&](QWidget* ask) {
            channels = uitest::LabelText(ask, "ChannelsLbl");
            uitest::Find<QSpinBox>(ask, "InjectionsSpin")->setValue(10);
            OnModalNamed("DesignStatisticsDlg", [&](QWidget* stats) {
                injections = uitest::LabelText(stats, "InjectionsLblx");
                figure = uitest::LabelText(stats, "ResolutionLblx");
                auto* view = uitest::Find<TResolutionView>(stats, "ResolutionView");
                pictures = view != nullptr && !view->Image().value.empty() &&
                           uitest::Find<TPlotPanel>(stats, "PseudosectionPanel") != nullptr;
                uitest::OnNextModal([](QWidget* options) {
                    QTest::mouseClick(uitest::Find<QPushButton>(options, "BitBtn1"),
                                      Qt::LeftButton);
                });
                QTest::mouseClick(uitest::Find<QPushButton>(stats, "SaveBtn"), Qt::LeftButton);
            });
            QTest::mouseClick(uitest::Find<QPushButton>(ask, "OkBtn"), Qt::LeftButton);
        });
        d.W<QAction>("OptimizedDesign1")->trigger();
        QCOMPARE(recorder.messages, QStringList());

        TSurveySession expected;
        QVERIFY(expected.SetLine(12, 1.0).ok);
        TDesignOptions options;
        options.channels = 4;
        const TSurveyDesignResult want = expected.Design({TDesignBudget::kInjections, 10}, options);
        QVERIFY(want.status.ok);
        QCOMPARE(channels, QString("Channels: 4"));
        QCOMPARE(injections, QString::number(want.statistics.injections));
        QCOMPARE(figure, QString::number(want.figure, 'f', 3));
        QVERIFY(pictures);
        QVERIFY(List(d.frm->Session().Sequence()) == List(expected.Sequence()));
        QCOMPARE(d.frm->Session().ListOrigin(), TListOrigin::kDesigned);

        // The file holds the designed list, as the session saves it.
        const QString reference = folder.filePath("reference.txt");
        QVERIFY(expected.Save(reference.toStdString(), 3, '\t', '.').ok);  // the dialog's defaults
        QFile a(saved), b(reference);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
    }

    // A rest typed in the multi-channel box shapes the design: the budget dialog names it, and
    // the statistics show the rest reached, as the session's design with that rest.
    void RestShapesTheDesign() {
        uitest::MessageRecorder recorder;
        MainWindowDriver d;
        d.Line(16);
        for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
        QApplication::setActiveWindow(d.frm.get());
        d.Type("ChannelEdn", "8");
        d.Type("RestEdit", "20");
        d.W("ComputeBtn")->setFocus();

        QString named, reached;
        OnModalNamed("DesignBudgetDlg", [&](QWidget* ask) {
            named = uitest::LabelText(ask, "DesignRestLbl");
            uitest::Find<QSpinBox>(ask, "InjectionsSpin")->setValue(40);
            OnModalNamed("DesignStatisticsDlg", [&](QWidget* stats) {
                reached = uitest::LabelText(stats, "RestLblx");
                static_cast<QDialog*>(stats)->reject();
            });
            QTest::mouseClick(uitest::Find<QPushButton>(ask, "OkBtn"), Qt::LeftButton);
        });
        d.W<QAction>("OptimizedDesign1")->trigger();
        QCOMPARE(recorder.messages, QStringList());

        TSurveySession expected;
        QVERIFY(expected.SetLine(16, 1.0).ok);
        QVERIFY(expected.SetRestTime(20.0).ok);
        TDesignOptions options;
        options.channels = 8;
        const TSurveyDesignResult want = expected.Design({TDesignBudget::kInjections, 40}, options);
        QVERIFY(want.status.ok);
        QCOMPARE(want.rest.shortMeasurements, 0);
        QCOMPARE(named, QString("Electrode rest: 20 s, potential read on rested electrodes only"));
        QCOMPARE(reached, QString("Electrode rest: asked 20 s, shortest 20 s, 0 measurements short"));
        QVERIFY(List(d.frm->Session().Sequence()) == List(expected.Sequence()));
    }

    void CancelledDesignChangesNothing() {
        uitest::MessageRecorder recorder;
        MainWindowDriver d;
        d.Line(10);
        d.W<QLineEdit>("ChannelEdn")->setText("3");
        // A design of 5 injections, kept without saving.
        OnModalNamed("DesignBudgetDlg", [&](QWidget* ask) {
            uitest::Find<QSpinBox>(ask, "InjectionsSpin")->setValue(5);
            OnModalNamed("DesignStatisticsDlg",
                         [](QWidget* stats) { static_cast<QDialog*>(stats)->reject(); });
            QTest::mouseClick(uitest::Find<QPushButton>(ask, "OkBtn"), Qt::LeftButton);
        });
        d.W<QAction>("OptimizedDesign1")->trigger();
        QCOMPARE(d.frm->Session().ListOrigin(), TListOrigin::kDesigned);
        const std::vector<Quadripole> before = List(d.frm->Session().Sequence());

        // A line of 10 is redrawn as 40 electrodes; the design of 2000 injections is cancelled.
        d.DiscardWhenAsked();
        d.Line(40);
        bool cancelled = false;
        OnModalNamed("DesignBudgetDlg", [&](QWidget* ask) {
            uitest::Find<QSpinBox>(ask, "InjectionsSpin")->setValue(2000);
            OnModalNamed("DesignProgress", [&](QWidget* progress) {
                cancelled = true;
                static_cast<QProgressDialog*>(progress)->cancel();
            });
            QTest::mouseClick(uitest::Find<QPushButton>(ask, "OkBtn"), Qt::LeftButton);
        });
        d.W<QAction>("OptimizedDesign1")->trigger();
        QVERIFY(cancelled);
        QCOMPARE(recorder.messages, QStringList());
        QVERIFY(List(d.frm->Session().Sequence()) == before);
        QCOMPARE(d.frm->Session().Sequence().NbChannels, 3);
        QVERIFY(d.frm->Session().Resolution().value.empty());  // the electrodes changed
        QVERIFY(!uitest::VisibleTopLevels().contains("DesignStatisticsDlg"));
    }

    // A 3-D image shows every layer, not only the top one: two layers of 3 x 2 cells, the top
    // one resolved not at all, the one below fully; the picture holds both colours over whole
    // cells (the colour bar alone holds a row of each).
    void ThreeDimensionalPictureShowsEveryLayer() {
        TResolutionImage image;
        image.threeD = true;
        for (const double depth : {0.5, 1.5})
            for (int iy = 0; iy < 2; ++iy)
                for (int ix = 0; ix < 3; ++ix) {
                    image.x.push_back(ix + 0.5);
                    image.y.push_back(iy + 0.5);
                    image.depth.push_back(depth);
                    image.sizeX.push_back(1.0);
                    image.sizeY.push_back(1.0);
                    image.sizeDepth.push_back(1.0);
                    image.value.push_back(depth < 1.0 ? 0.0 : 1.0);
                }
        QTemporaryDir folder;
        const QString path = folder.filePath("layers.png");
        QString error;
        QVERIFY2(RenderResolution(image, QSize(800, 400), path, &error), qPrintable(error));
        const QImage picture(path);
        QVERIFY(!picture.isNull());
        int unresolved = 0, resolved = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if (pixel == ResolutionColor(0.0).rgb()) ++unresolved;
                if (pixel == ResolutionColor(1.0).rgb()) ++resolved;
            }
        QVERIFY2(unresolved > 2000, qPrintable(QString::number(unresolved)));
        QVERIFY2(resolved > 2000, qPrintable(QString::number(resolved)));
    }
};

QTEST_MAIN(DesignWindowTest)
#include "DesignWindowTest.moc"
