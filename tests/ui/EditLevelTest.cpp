// The depth level dialog: item texts, check marks, OK, Cancel and the first spacing's rule.

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "session/SurveySettings.h"
#include "support/UiTestSupport.h"
#include "ui/Editlevel.h"

class EditLevelTest : public QObject {
    Q_OBJECT

  private:
    // Settings handed to each dialog by pointer; init() resets them before every test.
    TSurveySettings settings;

    static QListWidget* List(QWidget* dialog) {
        return uitest::Find<QListWidget>(dialog, "CheckListBox1");
    }
    // Unchecks every row first, so an empty list leaves nothing checked.
    static void CheckOnly(QListWidget* list, std::initializer_list<int> rows) {
        for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Unchecked);
        for (const int row : rows) list->item(row)->setCheckState(Qt::Checked);
    }
    // The levels (1..64) of the spacing, given as rows of the list (0..63).
    void ExpectRows(int spacing, std::initializer_list<int> rows) const {
        // Rows are 0-based and levels 1-based: row 3 is expected as level 4.
        std::vector<int32_t> levels;
        for (const int row : rows) levels.push_back(row + 1);
        QCOMPARE(settings.spacings[spacing].levels, levels);
    }

  private slots:
    // Each test starts from default settings, in which spacing 0 holds level 1 only.
    void init() { settings = TSurveySettings{}; }
    // After every test no modal handler may have timed out and no top-level window may still be
    // visible.
    void cleanup() {
        QVERIFY(!uitest::ModalTimedOut());
        QCOMPARE(uitest::VisibleTopLevels(), QStringList());
    }

    void itemTexts_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QString>("last");
        // Item i shows level (i+1) over the multiple, printed as a whole number when it divides
        // evenly and otherwise left unreduced: with multiple 2 row 1 reads "1", with 4 row 1 reads
        // "2/4", and row 63 with multiple 3 reads "64/3".
        QTest::newRow("multiple 1") << 1 << QStringList{"1", "2", "3", "4", "5", "6"} << "64";
        QTest::newRow("multiple 2")
            << 2 << QStringList{"1/2", "1", "3/2", "2", "5/2", "3"} << "32";
        QTest::newRow("multiple 3")
            << 3 << QStringList{"1/3", "2/3", "1", "4/3", "5/3", "2"} << "64/3";
        QTest::newRow("multiple 4, not reduced")
            << 4 << QStringList{"1/4", "2/4", "3/4", "1", "5/4", "6/4"} << "16";
        // A multiple of 0 gives the same texts as a multiple of 1.
        QTest::newRow("not used counts as 1")
            << 0 << QStringList{"1", "2", "3", "4", "5", "6"} << "64";
    }
    void itemTexts() {
        QFETCH(int, value);
        QFETCH(QStringList, first);
        QFETCH(QString, last);
        // The dialog is opened on spacing 1, so only that spacing's multiple shapes the texts.
        settings.spacings[1].multiple = value;
        TEditLevelFrm dialog(nullptr, 1, &settings);
        QListWidget* list = List(&dialog);
        QVERIFY(list);
        QCOMPARE(list->count(), 64);
        for (int i = 0; i < first.size(); ++i) QCOMPARE(list->item(i)->text(), first[i]);
        QCOMPARE(list->item(63)->text(), last);
    }

    void initialCheckMarksFollowTheFlags() {
        {
            TEditLevelFrm dialog(nullptr, 0, &settings);  // defaults: level 1 only
            QListWidget* list = List(&dialog);
            for (int i = 0; i < 64; ++i)
                QCOMPARE(list->item(i)->checkState(), i == 0 ? Qt::Checked : Qt::Unchecked);
        }
        // Multiple 3 with levels 3 and 64, so exactly rows 2 and 63 must start checked.
        settings.spacings[2] = {3, {3, 64}};
        TEditLevelFrm dialog(nullptr, 2, &settings);
        QListWidget* list = List(&dialog);
        for (int i = 0; i < 64; ++i)
            QCOMPARE(list->item(i)->checkState(),
                     (i == 2 || i == 63) ? Qt::Checked : Qt::Unchecked);
    }

    void listShowsAllLevelsInColumnsTopToBottom() {
        TEditLevelFrm dialog(nullptr, 0, &settings);
        QCOMPARE(dialog.windowTitle(), QString("Edit level"));
        // The handler runs once exec() shows the dialog, since item geometry is only laid out
        // then.
        uitest::OnNextModal([](QWidget* d) {
            QListWidget* list = List(d);
            const QRect visible = list->viewport()->rect();
            for (int i = 0; i < 64; ++i)
                QVERIFY2(visible.contains(list->visualItemRect(list->item(i))),
                         qPrintable(QString("item %1 hidden").arg(i)));
            // Top to bottom first: item 1 under item 0, and five columns in all.
            QCOMPARE(list->visualItemRect(list->item(1)).x(),
                     list->visualItemRect(list->item(0)).x());
            QSet<int> columns;
            for (int i = 0; i < 64; ++i) columns.insert(list->visualItemRect(list->item(i)).x());
            // 64 items laid out top to bottom must fill exactly 5 columns, each one visible.
            QCOMPARE(columns.size(), 5);
            QTest::mouseClick(uitest::Find<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    }

    void okWritesTheCheckMarks() {
        uitest::MessageRecorder recorder;
        TEditLevelFrm dialog(nullptr, 0, &settings);
        uitest::OnNextModal([](QWidget* d) {
            CheckOnly(List(d), {3, 10, 63});
            QTest::mouseClick(uitest::Find<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        ExpectRows(0, {3, 10, 63});
        QCOMPARE(recorder.messages, QStringList());
    }

    void firstSpacingKeepsAtLeastOneLevel() {
        uitest::MessageRecorder recorder;
        TEditLevelFrm dialog(nullptr, 0, &settings);
        bool stayedOpen = false;
        uitest::OnNextModal([&](QWidget* d) {
            // With nothing checked the first OK is refused and the dialog stays visible; checking
            // row 4 then lets OK accept, storing level 5.
            CheckOnly(List(d), {});
            QTest::mouseClick(uitest::Find<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
            stayedOpen = d->isVisible();
            CheckOnly(List(d), {4});
            QTest::mouseClick(uitest::Find<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(stayedOpen);
        QCOMPARE(recorder.messages, QStringList{"Select at least one level"});
        ExpectRows(0, {4});
    }

    // Escape and the close button cancel: the spacing keeps the levels it had when the dialog
    // opened, also after an OK that was refused had already copied the check marks.
    void cancelKeepsTheLevels_data() {
        QTest::addColumn<int>("spacing");
        QTest::addColumn<bool>("closeButton");
        QTest::addColumn<bool>("refusedOkFirst");
        QTest::newRow("Escape") << 0 << false << false;
        QTest::newRow("close button") << 0 << true << false;
        QTest::newRow("Escape after a refused OK") << 0 << false << true;
        QTest::newRow("close after a refused OK") << 0 << true << true;
        QTest::newRow("second spacing, Escape") << 1 << false << false;
    }
    void cancelKeepsTheLevels() {
        QFETCH(int, spacing);
        QFETCH(bool, closeButton);
        QFETCH(bool, refusedOkFirst);
        uitest::MessageRecorder recorder;
        settings.spacings[0].levels = {1, 2, 3};
        settings.spacings[1] = {2, {1, 2, 3, 4, 5}};
        // Copied before the dialog opens, so the comparison after cancel sees the levels as they
        // were.
        const TSpacingSetting before = settings.spacings[spacing];
        TEditLevelFrm dialog(nullptr, spacing, &settings);
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        uitest::OnNextModal([&](QWidget* d) {
            // Every refused-OK row uses spacing 0, the spacing that must keep a level; the other
            // rows change the marks without OK.
            CheckOnly(List(d), {});
            if (refusedOkFirst)
                QTest::mouseClick(uitest::Find<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
            else
                CheckOnly(List(d), {7, 9});
            if (closeButton)
                d->close();
            else
                QTest::keyClick(List(d), Qt::Key_Escape);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(settings.spacings[spacing], before);
        QCOMPARE(recorder.messages.size(), refusedOkFirst ? 1 : 0);
        // The spacing not edited keeps its own levels: 5 for spacing 1, 3 for spacing 0.
        QCOMPARE(settings.spacings[1 - spacing].levels.size(), spacing == 0 ? 5u : 3u);
    }

    void enterActsAsOk() {
        TEditLevelFrm dialog(nullptr, 0, &settings);
        uitest::OnNextModal([](QWidget* d) {
            CheckOnly(List(d), {0, 1});
            // Return on the list accepts the dialog like OK, storing levels 1 and 2.
            QTest::keyClick(List(d), Qt::Key_Return);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        ExpectRows(0, {0, 1});
    }

    void secondSpacingMayEndWithNoLevel() {
        uitest::MessageRecorder recorder;
        // Spacing 1 with multiple 2 and levels 1..3, emptied below without any refusal.
        settings.spacings[1] = {2, {1, 2, 3}};
        TEditLevelFrm dialog(nullptr, 1, &settings);
        uitest::OnNextModal([](QWidget* d) {
            CheckOnly(List(d), {});
            QTest::mouseClick(uitest::Find<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(settings.spacings[1].levels.empty());
        QCOMPARE(settings.spacings[0].levels.size(), 1u);  // the other spacings untouched
        QCOMPARE(recorder.messages, QStringList());
    }
};

QTEST_MAIN(EditLevelTest)
#include "EditLevelTest.moc"
