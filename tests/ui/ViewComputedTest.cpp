// The computed statistics dialog: the counts, the gain's format, the line of the list operations
// and the two buttons.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "platform/Platform.h"
#include "support/UiTestSupport.h"
#include "ui/Viewcomputed.h"

// Registering both types with the meta-type system lets QTest::addColumn and QFETCH carry them as
// row data in listCounts_data and listCounts.
Q_DECLARE_METATYPE(TListOptions)
Q_DECLARE_METATYPE(TListCounts)

class ViewComputedTest : public QObject {
    Q_OBJECT

  private slots:
    // This runs after every test function and every data row. A modal wait that timed out, or a
    // top-level window left visible, fails the test that left it.
    void cleanup() {
        QVERIFY(!uitest::ModalTimedOut());
        QCOMPARE(uitest::VisibleTopLevels(), QStringList());
    }

    void countsGoToTheirFields() {
        TViewComputedFRm dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QString("Computed"));
        dialog.SetOriginalStatistics(120, 50, 7);
        dialog.SetOptimizedStatistics(118, 15, 6, 50);
        QCOMPARE(uitest::LabelText(&dialog, "OriginalQuadMaxLblx"), QString("120"));
        QCOMPARE(uitest::LabelText(&dialog, "OriginalInjectionLblx"), QString("50"));
        QCOMPARE(uitest::LabelText(&dialog, "NumberOfChannelLblx"), QString("7"));
        QCOMPARE(uitest::LabelText(&dialog, "OptimizedQuadMaxLblx"), QString("118"));
        QCOMPARE(uitest::LabelText(&dialog, "OptimizedStepCountLblx"), QString("15"));
        QCOMPARE(uitest::LabelText(&dialog, "OptimizedChanUsedLblx"), QString("6"));
        // The gain is original injections over optimized ones: 50 / 15 = 3.333…, shown with two
        // significant digits as 3.3.
        QCOMPARE(uitest::LabelText(&dialog, "OptimizedQuadByStepRatioLblx"), QString("3.3"));
        const QList<QGroupBox*> groups = dialog.findChildren<QGroupBox*>();
        // The two statistics groups, and the roll-along survey's, hidden until a roll-along.
        QCOMPARE(groups.size(), 3);
        for (QGroupBox* group : groups) QVERIFY(!group->isEnabled());
        // The dialog is never shown, so isVisibleTo checks only the group's own hidden flag
        // relative to the dialog.
        QVERIFY(!uitest::Find<QGroupBox>(&dialog, "RollAlongStatisticsGb")->isVisibleTo(&dialog));
    }

    void gain_data() {
        QTest::addColumn<int>("original");
        QTest::addColumn<int>("optimized");
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("gain");
        QTest::newRow("3 to 1") << 3 << 1 << '.' << "3";
        QTest::newRow("50 to 15") << 50 << 15 << '.' << "3.3";
        QTest::newRow("100 to 10") << 100 << 10 << '.' << "10";
        QTest::newRow("25 to 2, half up") << 25 << 2 << '.' << "13";
        QTest::newRow("3 to 4") << 3 << 4 << '.' << "0.75";
        // From 99.5 up, the gain switches to exponent form: 150 / 1 gives 1.5E2, and 199 / 2 =
        // 99.5 rounds to 100, giving 1E2. 497 / 5 = 99.4 stays 99.
        QTest::newRow("from 99.5 on, exponent") << 150 << 1 << '.' << "1.5E2";
        QTest::newRow("99.5 rounds up into the exponent") << 199 << 2 << '.' << "1E2";
        QTest::newRow("99.4 stays plain") << 497 << 5 << '.' << "99";
        QTest::newRow("1 to 3") << 1 << 3 << '.' << "0.33";
        QTest::newRow("regional comma") << 50 << 15 << ',' << "3,3";
        // With zero optimized injections, the label shows an en dash instead of a ratio.
        QTest::newRow("no optimized injection") << 0 << 0 << '.' << QString(QChar(0x2013));
    }
    void gain() {
        QFETCH(int, original);
        QFETCH(int, optimized);
        QFETCH(char, separator);
        QFETCH(QString, gain);
        platform::Hooks hooks;
        hooks.decimalSeparator = [separator] { return separator; };
        // The hooks stay installed for the lifetime of scope. The dialog is built after it, so it
        // formats with this row's separator.
        platform::ScopedHooks scope(hooks);
        TViewComputedFRm dialog(nullptr);
        dialog.SetOptimizedStatistics(10, 5, 1, 10);  // a previous gain must not survive
        // The fourth argument of SetOptimizedStatistics is the original injection count, the
        // numerator of the gain.
        dialog.SetOriginalStatistics(0, original, 1);
        dialog.SetOptimizedStatistics(0, optimized, 1, original);
        QCOMPARE(uitest::LabelText(&dialog, "OptimizedQuadByStepRatioLblx"), gain);
    }

    void estimatedDuration_data() {
        QTest::addColumn<double>("secondsPerInjection");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("optimized");
        // 1862 injections generated, 300 after optimization.
        QTest::newRow("default 2 s") << -2.0 << "1 h 02 min 04 s"
                                     << "10 min 00 s";
        // 1862 × 0.5 = 931 s gives 15 min 31 s, and 300 × 0.5 = 150 s gives 2 min 30 s.
        QTest::newRow("0.5 s") << 0.5 << "15 min 31 s"
                               << "2 min 30 s";
        // 1862 × 12 = 22344 s gives 6 h 12 min 24 s, and 300 × 12 = 3600 s gives 1 h 00 min 00 s,
        // with zero-padded minutes and seconds.
        QTest::newRow("12 s") << 12.0 << "6 h 12 min 24 s"
                              << "1 h 00 min 00 s";
        QTest::newRow("no time") << 0.0 << "0 s"
                                 << "0 s";
    }
    void estimatedDuration() {
        QFETCH(double, secondsPerInjection);
        QFETCH(QString, original);
        QFETCH(QString, optimized);
        TViewComputedFRm dialog(nullptr);
        // Before any counts are set, the duration label is empty.
        QCOMPARE(uitest::LabelText(&dialog, "OriginalDurationLblx"), QString());
        // The time may come before or after the counts; -2 leaves the default in place.
        if (secondsPerInjection >= 0.0) dialog.SetTimePerInjection(secondsPerInjection);
        dialog.SetOriginalStatistics(5000, 1862, 10);
        dialog.SetOptimizedStatistics(5100, 300, 10, 1862);
        QCOMPARE(uitest::LabelText(&dialog, "OriginalDurationLblx"), original);
        QCOMPARE(uitest::LabelText(&dialog, "OptimizedDurationLblx"), optimized);
        // A new time recomputes the duration from the counts already set: 300 × 4 = 1200 s gives
        // 20 min 00 s.
        dialog.SetTimePerInjection(4.0);
        QCOMPARE(uitest::LabelText(&dialog, "OptimizedDurationLblx"), QString("20 min 00 s"));
    }

    void listCounts_data() {
        QTest::addColumn<TListOptions>("options");
        QTest::addColumn<TListCounts>("counts");
        QTest::addColumn<QString>("line");
        // The lambda builds TListCounts positionally, so the argument order must match the
        // struct's field order.
        const auto counts = [](int32_t appended, int32_t duplicates, int32_t droppedByK,
                               int32_t added, int32_t skipped, int32_t bridges, int32_t leftOut,
                               bool scheduled) {
            return TListCounts{appended, duplicates, droppedByK, added,
                               skipped,  bridges,    leftOut,    scheduled};
        };
        // With no option enabled, the line is empty and the label stays hidden.
        QTest::newRow("no operation") << TListOptions{} << TListCounts{} << "";
        QTest::newRow("appended and scheduled")
            << TListOptions{true, false, 0.0} << counts(345, 3, 0, 0, 0, 2, 0, true)
            << "Appended: 345, duplicates dropped: 3; scheduled, bridges added: 2";
        // Any nonzero |k| limit in the options reports its count, even when that count is 0.
        QTest::newRow("limit that dropped none is still reported")
            << TListOptions{false, false, 500.0} << counts(0, 0, 0, 0, 0, 0, 0, false)
            << "Dropped by the |k| limit: 0";
        QTest::newRow("reciprocals with skipped poles")
            << TListOptions{false, true, 0.0} << counts(0, 0, 0, 120, 4, 0, 0, true)
            << "Reciprocals added: 120, pole quadripoles skipped: 4; scheduled, bridges added: 0";
        // Parts appear in a fixed order, joined by "; ", with only the first part capitalised.
        QTest::newRow("every operation, the capacity reached")
            << TListOptions{true, true, 1e4} << counts(10, 0, 7, 5000, 0, 1, 12, true)
            << "Appended: 10, duplicates dropped: 0; dropped by the |k| limit: 7; reciprocals "
               "added: 5000, pole quadripoles skipped: 0; left out at the list's capacity: 12; "
               "scheduled, bridges added: 1";
    }
    void listCounts() {
        QFETCH(TListOptions, options);
        QFETCH(TListCounts, counts);
        QFETCH(QString, line);
        TViewComputedFRm dialog(nullptr);
        QLabel* label = uitest::Find<QLabel>(&dialog, "ListCountsLbl");
        // A fresh dialog hides the label.
        QVERIFY(!label->isVisibleTo(&dialog));
        dialog.SetListCounts({1, 1, 1, 1, 1, 1, 1, true}, {});  // a previous line must not survive
        dialog.SetListCounts(counts, options);
        QCOMPARE(label->text(), line);
        // The label's visibility follows whether the line is empty.
        QCOMPARE(label->isVisibleTo(&dialog), !line.isEmpty());
    }

    void buttons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << "OkBtn" << int(QDialog::Accepted);
        // BitBtn1 is the Cancel button; the last check in buttons confirms its text.
        QTest::newRow("Cancel") << "BitBtn1" << int(QDialog::Rejected);
    }
    void buttons() {
        QFETCH(QString, button);
        QFETCH(int, result);
        TViewComputedFRm dialog(nullptr);
        // The callback runs once exec() below opens the modal loop, clicking the named button so
        // exec() returns that button's result.
        uitest::OnNextModal([button](QWidget* d) {
            QPushButton* b = uitest::Find<QPushButton>(d, button);
            QVERIFY(b);
            QTest::mouseClick(b, Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), result);
        QCOMPARE(uitest::Find<QPushButton>(&dialog, "BitBtn1")->text(), QString("Cancel"));
    }
};

QTEST_MAIN(ViewComputedTest)
#include "ViewComputedTest.moc"
