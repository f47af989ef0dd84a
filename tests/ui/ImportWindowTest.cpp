// File > Import sequence driven as a user does: a list written by the session (pygimli, native)
// comes into the window, which shows its electrodes on the node grid, schedules it and shows the
// statistics; a bad file changes nothing; Compute afterwards appends to it or replaces it. What
// the window must show and write comes from a session given the same file and calls.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <vector>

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

std::vector<Quadripole> List(const TSequence& sequence) {
    return {sequence.Quadripoles, sequence.Quadripoles + sequence.NbQuadripoles};
}

bool SameList(const TSequence& a, const TSequence& b) {
    const std::vector<Quadripole> x = List(a), y = List(b);
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i].A != y[i].A || x[i].B != y[i].B || x[i].M != y[i].M || x[i].N != y[i].N)
            return false;
    return true;
}

// The electrode numbers the node grid's cells show, and the electrodes of the table.
QSet<int> CellNumbers(const MainWindowDriver& d) {
    QSet<int> numbers;
    const TNodeGrid& grid = d.frm->Session().Grid();
    for (int col = 1; col <= grid.NodesX(); ++col)
        for (int row = 1; row <= grid.NodesYZ(); ++row)
            if (const int n = d.Cell(col, row).trimmed().toInt(); n > 0) numbers.insert(n);
    return numbers;
}
QSet<int> Registered(const TSequence& sequence) {
    QSet<int> numbers;
    for (int n = 1; n <= kMaxElectrodeNumber; ++n)
        if (sequence.Cable.Electrodes[n].Defined != 0) numbers.insert(n);
    return numbers;
}

// The files the tests import: a list not grouped by current pair, written by a session in the
// format given.
QString WriteSurvey(const QTemporaryDir& folder, const QString& name, bool borehole,
                    TInteropFormat format) {
    TSurveySession source;
    if (borehole) {
        source.SetBoreholes(2, 12, 5.0, 1.0);
        source.SetArrayType(0);
        source.SetSpacing(0, 1, {1, 2, 3});
    } else {
        source.SetLine(24, 1.0);
        source.SetArrayType(kDipoleDipole);
        source.SetSpacing(0, 1, {1, 2, 3, 4});
    }
    source.Compute(false);
    // Ordered by separation, as pyGIMLi orders a scheme: one injection per quadripole.
    const TSequence& seq = source.Sequence();
    std::vector<Quadripole> list(seq.Quadripoles, seq.Quadripoles + seq.NbQuadripoles);
    std::stable_sort(list.begin(), list.end(), [](const Quadripole& a, const Quadripole& b) {
        return std::abs(a.M - a.B) < std::abs(b.M - b.B);
    });
    source.ReplaceList(list);
    const QString path = folder.filePath(name);
    if (!source.Export(path.toStdString(), format, TExportOptions{}).ok) return {};
    return path;
}

// Imports `path` through the menu, answering the statistics dialog with `act`; `unsaved`: the
// window holds work not saved, and the question about it is answered with Discard first.
void Import(const MainWindowDriver& d, const QString& path, std::function<void(QWidget*)> act,
            bool unsaved = false) {
    d.frm->ChooseImportFile = [path](const QString&) { return path; };
    if (unsaved)
        d.DiscardWhenAsked(std::move(act));
    else if (act)
        uitest::OnNextModal(std::move(act));
    d.frm->findChild<QAction*>("Import1")->trigger();
}

void Cancel(QWidget* dialog) {
    QTest::mouseClick(uitest::Find<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
}

}  // namespace

class ImportWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void cleanup() {
        QVERIFY(!uitest::ModalTimedOut());
        QCOMPARE(uitest::VisibleTopLevels(), QStringList());
    }

    void menuItem() {
        MainWindowDriver d;
        const QList<QAction*> items = d.frm->findChild<QMenu*>("File1")->actions();
        QStringList names;
        for (const QAction* item : items) names << item->objectName();
        QCOMPARE(names.mid(0, 4), (QStringList{"New1", "Open1", "Import1", "Saveas1"}));
        QCOMPARE(items[2]->text(), QString("&Import sequence..."));
        QCOMPARE(items[2]->shortcut(), QKeySequence("Ctrl+I"));
    }

    // Imported from step 1 or from the array step with 6 channels typed: the array step with the
    // file's electrodes on the grid, the statistics of the list as imported and as scheduled,
    // and OK leading to Save as, which writes the scheduled list.
    void importShowsSchedulesAndSaves_data() {
        QTest::addColumn<bool>("borehole");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("channels");
        QTest::newRow("pygimli line from step 1") << false << int(TInteropFormat::Pygimli) << "";
        QTest::newRow("pygimli line, 6 channels typed")
            << false << int(TInteropFormat::Pygimli) << "6";
        QTest::newRow("native boreholes") << true << int(TInteropFormat::Native) << "3";
    }
    void importShowsSchedulesAndSaves() {
        QFETCH(bool, borehole);
        QFETCH(int, format);
        QFETCH(QString, channels);
        QTemporaryDir folder;
        const QString path =
            WriteSurvey(folder, "survey.in", borehole, static_cast<TInteropFormat>(format));
        QVERIFY(!path.isEmpty());
        uitest::MessageRecorder recorder;
        MainWindowDriver d;
        if (!channels.isEmpty()) {
            d.Place(1, 0.0f, 0.0f);
            for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
            d.Type("ChannelEdn", channels);
        }

        const QString saved = folder.filePath("scheduled.shm");
        d.frm->ChooseSaveFile = [saved](const QString&) { return saved; };
        QStringList statistics;
        QString line;
        Import(d, path, [&](QWidget* dialog) {
            statistics = uitest::Statistics(dialog);
            line = uitest::LabelText(dialog, "ListCountsLbl");
            uitest::OnNextModal([](QWidget* options) {
                auto* formats = uitest::Find<QComboBox>(options, "FormatCb");
                formats->setCurrentIndex(formats->findData(int(TInteropFormat::Pygimli)));
                QTest::mouseClick(uitest::Find<QPushButton>(options, "BitBtn1"), Qt::LeftButton);
            });
            QTest::mouseClick(uitest::Find<QPushButton>(dialog, "OkBtn"), Qt::LeftButton);
        }, !channels.isEmpty());
        QCOMPARE(recorder.messages, QStringList());

        TSurveySession expected;
        QVERIFY(expected.Import(path.toStdString(), std::nullopt).ok);
        TListResult want;
        const int32_t k = channels.isEmpty() ? expected.Sequence().NbChannels : channels.toInt();
        QVERIFY(expected.Schedule(k, want).ok);
        QCOMPARE(statistics, Shown(want.statistics));
        QCOMPARE(line, CountsLine(want.counts, TListOptions{}));
        QVERIFY(line.startsWith("Scheduled, bridges added: "));
        // Scheduling must pay off on a list not grouped by current pair.
        QVERIFY(want.statistics.optimized.injections < want.statistics.original.injections);

        // The array step, in the file's measurement type, its electrodes on the grid.
        QVERIFY(d.W("QuadripolePanel1")->isVisible());
        QVERIFY(d.Grid()->isVisible());
        QVERIFY(!d.W("TypeOfMeasurementGb")->isEnabled());
        QCOMPARE(d.W<QRadioButton>("BoreholeRb")->isChecked(), borehole);
        QCOMPARE(d.frm->Session().Borehole(), borehole);
        QCOMPARE(d.W<QLineEdit>("ChannelEdn")->text(), QString::number(k));
        const QSet<int> numbers = Registered(expected.Sequence());
        QCOMPARE(numbers.size(), 24);
        QCOMPARE(CellNumbers(d), numbers);
        QCOMPARE(Registered(d.frm->Session().Sequence()), numbers);
        QCOMPARE(d.Count(), QString::number(numbers.size()));
        QVERIFY(SameList(d.frm->Session().Sequence(), expected.Sequence()));
        QVERIFY(!d.frm->Session().ListIsStale());

        const QString wanted = folder.filePath("expected.shm");
        QVERIFY(expected.Export(wanted.toStdString(), TInteropFormat::Pygimli, {}).ok);
        QCOMPARE(Read(saved), Read(wanted));
    }

    // A bad row: the message names the line, and the layout, the list and the step stay.
    void badFileChangesNothing() {
        QTemporaryDir folder;
        const QString path = WriteSurvey(folder, "bad.shm", false, TInteropFormat::Pygimli);
        QVERIFY(!path.isEmpty());
        QByteArray text = Read(path);
        const int rows = text.indexOf("# a b m n k");
        QVERIFY(rows > 0);
        const int third = text.indexOf('\n', text.indexOf('\n', rows + 1) + 1);
        text.insert(third + 1, "3 x 5 6 1.0\n");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        }
        TSurveySession expected;
        const TFileStatus refused = expected.Import(path.toStdString(), std::nullopt);
        QVERIFY(!refused.ok);
        QVERIFY(refused.line > 0);

        uitest::MessageRecorder recorder;
        MainWindowDriver d;
        d.GoToGrid("3", "1", "2", "5");
        d.TypeInCell(1, 1, "1");
        d.TypeInCell(3, 1, "2");
        const int32_t before = d.frm->Session().Sequence().NbQuadripoles;
        Import(d, path, nullptr, true);

        // The message names the file and the line.
        QCOMPARE(recorder.messages,
                 QStringList{QString("Sequence import error\nbad.shm, line %1: %2")
                                 .arg(refused.line)
                                 .arg(QString::fromStdString(refused.detail))});
        QVERIFY(d.Grid()->isVisible());
        QVERIFY(d.W("New3Btn")->isEnabled());
        QVERIFY(!d.W("QuadripolePanel1")->isVisible());
        QCOMPARE(d.Cell(1, 1), "1");
        QCOMPARE(d.Cell(3, 1), "2");
        QCOMPARE(Registered(d.frm->Session().Sequence()), (QSet<int>{1, 2}));
        QCOMPARE(d.frm->Session().Sequence().Cable.Electrodes[2].X, 9.0f);
        QCOMPARE(d.frm->Session().Sequence().NbQuadripoles, before);
    }

    // A list-only file whose electrode file is missing is refused, naming the missing file,
    // instead of taking the electrodes on the grid; nothing changes.
    void missingElectrodeFileIsRefused() {
        QTemporaryDir folder;
        const QString path = WriteSurvey(folder, "list.csv", false, TInteropFormat::Csv);
        QVERIFY(!path.isEmpty());
        QVERIFY(QFile::remove(folder.filePath("list.csv.electrodes.csv")));
        uitest::MessageRecorder recorder;
        MainWindowDriver d;
        d.GoToGrid("3", "1", "2", "5");
        d.TypeInCell(1, 1, "1");
        d.TypeInCell(3, 1, "2");
        Import(d, path, nullptr, true);
        QCOMPARE(recorder.messages,
                 QStringList{"Sequence import error\nlist.csv.electrodes.csv: the electrode file of "
                             "list.csv is missing: it gives the electrodes' positions"});
        QVERIFY(d.Grid()->isVisible());
        QVERIFY(!d.W("QuadripolePanel1")->isVisible());
        QCOMPARE(Registered(d.frm->Session().Sequence()), (QSet<int>{1, 2}));
        QCOMPARE(d.frm->windowTitle(), QString("Dedorov III"));
    }

    // Compute after an import: appended and scheduled with "Append to list", replaced and
    // optimized without it.
    void computeAfterImport_data() {
        QTest::addColumn<bool>("append");
        QTest::newRow("appended") << true;
        QTest::newRow("replaced") << false;
    }
    void computeAfterImport() {
        QFETCH(bool, append);
        QTemporaryDir folder;
        const QString path = WriteSurvey(folder, "line.shm", false, TInteropFormat::Pygimli);
        QVERIFY(!path.isEmpty());
        MainWindowDriver d;
        Import(d, path, Cancel);
        uitest::Pick(d.W<QComboBox>("ArrayTypeList"), kWenner);
        uitest::OnNextModal([](QWidget* dialog) { uitest::ToggleLevelsAndOk(dialog, {1, 2}); });
        d.Click("DepthLevel1Btn");
        if (append) d.Click("AppendCb");
        QStringList statistics;
        QString line;
        uitest::ComputeAnd(d, [&](QWidget* dialog) {
            statistics = uitest::Statistics(dialog);
            const auto* counts = uitest::Find<QLabel>(dialog, "ListCountsLbl");
            line = counts->isVisible() ? counts->text() : QString();
            Cancel(dialog);
        });

        TSurveySession expected;
        QVERIFY(expected.Import(path.toStdString(), std::nullopt).ok);
        TListResult scheduled;
        QVERIFY(expected.Schedule(expected.Sequence().NbChannels, scheduled).ok);
        const int32_t imported = expected.Sequence().NbQuadripoles;
        QVERIFY(expected.SetArrayType(kWenner).ok);
        QVERIFY(expected.SetSpacing(0, 1, {1, 2, 3}).ok);
        TListOptions options;
        options.append = append;
        const TListResult want =
            append ? expected.ComputeList(options) : TListResult{expected.Compute(), {}};
        QCOMPARE(statistics, Shown(want.statistics));
        QCOMPARE(line, append ? CountsLine(want.counts, options) : QString());
        QVERIFY(SameList(d.frm->Session().Sequence(), expected.Sequence()));
        if (append) {
            QVERIFY(want.counts.scheduled);
            QVERIFY(want.counts.appended > 0);
            QCOMPARE(want.statistics.original.quadripoles, imported + want.counts.appended);
            QCOMPARE(d.frm->Session().ListOrigin(), TListOrigin::kAppended);
        } else {
            QCOMPARE(d.frm->Session().ListOrigin(), TListOrigin::kComputed);
        }
    }
};

QTEST_MAIN(ImportWindowTest)
#include "ImportWindowTest.moc"
