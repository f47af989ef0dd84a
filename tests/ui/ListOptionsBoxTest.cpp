// The array panel's list options: the reciprocals box and the validated |k| limit.

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

#include "support/UiTestSupport.h"
#include "ui/ListOptionsBox.h"

// Each slot builds its own box with no parent, so no state carries over from one test to the next.
class ListOptionsBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void defaults() {
        const TListOptionsBox box(nullptr);
        // A fresh box asks for no append, no reciprocals and a maxK of 0, the value the data rows
        // below treat as no limit.
        const TListOptions options = box.Options();
        QVERIFY(!options.append);
        QVERIFY(!options.reciprocals);
        QCOMPARE(options.maxK, 0.0);
    }

    // Each row types a first text, leaves the edit, then a second one: a bad text brings back
    // the first one kept and says why, in the words the command line and the module use.
    void maxK_data() {
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<double>("maxK");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty, no limit") << '.' << "" << "" << 0.0 << "" << false;
        QTest::newRow("a value") << '.' << "" << " 5000 " << 5000.0 << "5000" << false;
        QTest::newRow("regional comma and exponent")
            << ',' << "" << "1,5e3" << 1500.0 << "1,5e3" << false;
        QTest::newRow("point besides a regional comma")
            << ',' << "" << "2.5" << 2.5 << "2.5" << false;
        QTest::newRow("emptied, the limit goes") << '.' << "800" << "" << 0.0 << "" << false;
        // Zero is accepted but stands for no limit, so the edit comes back empty rather than
        // showing 0.
        QTest::newRow("zero, no limit") << '.' << "800" << "0" << 0.0 << "" << false;
        // After 800 is committed, -800 is refused: maxK stays 800 and the edit shows the kept text
        // again.
        QTest::newRow("negative refused") << '.' << "800" << "-800" << 800.0 << "800" << true;
        QTest::newRow("not a number refused") << '.' << "" << "big" << 0.0 << "" << true;
        QTest::newRow("overflow refused") << '.' << "800" << "1e999" << 800.0 << "800" << true;
    }
    void maxK() {
        QFETCH(char, separator);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(double, maxK);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        QStringList messages;
        int beeped = 0;
        platform::Hooks hooks;
        // The separator hook makes the box read numbers as a locale with that decimal mark would;
        // the message and beep hooks only record into locals for the checks below.
        hooks.decimalSeparator = [separator] { return separator; };
        hooks.message = [&messages](const std::string& text) {
            messages << QString::fromStdString(text);
        };
        hooks.beep = [&beeped] { ++beeped; };
        platform::ScopedHooks scope(hooks);
        TListOptionsBox box(nullptr);
        QLineEdit* edit = uitest::Find<QLineEdit>(&box, "MaxKEdt");
        bool kept = true;
        // kept ends as the result of the second Commit alone, since each pass overwrites it; the
        // first text only sets the value a refusal falls back to.
        for (const QString& text : {first, second}) {
            edit->setText(text);
            kept = box.Commit();
        }
        QCOMPARE(box.Options().maxK, maxK);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(kept, !refused);
        QCOMPARE(messages, refused ? QStringList{"Max |k|: must be a positive number (0: no limit)"}
                                   : QStringList());
        // A refusal is reported by the message alone, never by a beep.
        QCOMPARE(beeped, 0);
    }

    void reciprocals() {
        TListOptionsBox box(nullptr);
        QCheckBox* check = uitest::Find<QCheckBox>(&box, "ReciprocalsCb");
        QCOMPARE(check->text(), QString("Reciprocals"));
        // Checking the box is enough for Options to report reciprocals; no Commit is needed.
        check->setChecked(true);
        QVERIFY(box.Options().reciprocals);
    }
};

QTEST_MAIN(ListOptionsBoxTest)
#include "ListOptionsBoxTest.moc"
