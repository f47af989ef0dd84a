// The save options dialog: defaults, the sections and separator chosen, and the shortened path.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "support/UiTestSupport.h"
#include "ui/Saveas.h"

class SaveAsTest : public QObject {
    Q_OBJECT

  private:
    // Clicks a check box or radio button on its indicator, as a user would.
    static void Tick(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    static QRadioButton* Radio(QWidget* dialog, const QString& caption) {
        for (QRadioButton* b : dialog->findChildren<QRadioButton*>())
            if (b->text() == caption) return b;
        return nullptr;
    }

  private slots:
    void cleanup() {
        QVERIFY(!uitest::ModalTimedOut());
        QCOMPARE(uitest::VisibleTopLevels(), QStringList());
    }

    void defaults() {
        TSaveAsFrm dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QString("Save as "));
        QCOMPARE(uitest::Find<QCheckBox>(&dialog, "ElectodeCoordinateCb")->text(),
                 QString("Electode coordinate"));
        QCOMPARE(uitest::Find<QCheckBox>(&dialog, "QuadripoleArrayCb")->text(),
                 QString("Quadripole array"));
        QVERIFY(Radio(&dialog, "Tabulation")->isChecked());
        QCOMPARE(dialog.Sections(), 3);
        QCOMPARE(dialog.Separator(), '\t');
    }

    void choices_data() {
        QTest::addColumn<bool>("electrodes");
        QTest::addColumn<bool>("quadripoles");
        QTest::addColumn<QString>("separatorItem");
        QTest::addColumn<int>("sections");
        QTest::addColumn<char>("separator");
        QTest::newRow("comma, both") << true << true << "Comma" << 3 << ',';
        QTest::newRow("space, electrodes only") << true << false << "Space" << 1 << ' ';
        QTest::newRow("tab, quadripoles only") << false << true << "Tabulation" << 2 << '\t';
        QTest::newRow("none") << false << false << "Comma" << 0 << ',';
    }
    void choices() {
        QFETCH(bool, electrodes);
        QFETCH(bool, quadripoles);
        QFETCH(QString, separatorItem);
        QFETCH(int, sections);
        QFETCH(char, separator);
        TSaveAsFrm dialog(nullptr);
        uitest::OnNextModal([=](QWidget* d) {
            for (auto [name, wanted] : {std::pair{"ElectodeCoordinateCb", electrodes},
                                        std::pair{"QuadripoleArrayCb", quadripoles}}) {
                QCheckBox* box = uitest::Find<QCheckBox>(d, name);
                if (box->isChecked() != wanted) Tick(box);
            }
            Tick(Radio(d, separatorItem));
            QTest::mouseClick(uitest::Find<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.Sections(), sections);
        QCOMPARE(dialog.Separator(), separator);
    }

    void cancelCloses() {
        TSaveAsFrm dialog(nullptr);
        uitest::OnNextModal([](QWidget* d) {
            QPushButton* cancel = uitest::Find<QPushButton>(d, "BitBtn2");
            QCOMPARE(cancel->text(), QString("Cancel"));
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    void fileLabel_data() {
        const QString deep = "/home/surveyor/" + QString("campaign-folder-").repeated(12) +
                             "/lines/north/profile-07.txt";
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short path as it is") << "/home/a/line.txt"
                                             << "/home/a/line.txt";
        QTest::newRow("leading folders dropped") << deep << "/.../lines/north/profile-07.txt";
        QTest::newRow("drive kept while folders go")
            << "C:\\" + (QString("S").repeated(120) + "\\").repeated(3) + "x\\seq.txt"
            << "C:\\...\\x\\seq.txt";
        QTest::newRow("name too wide alone") << "/data/" + QString("n").repeated(300) + ".txt"
                                             << QString("n").repeated(300) + ".txt";
    }
    void fileLabel() {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        TSaveAsFrm dialog(nullptr);
        dialog.SetFileName(path);
        QLabel* label = uitest::Find<QLabel>(&dialog, "FileLbl");
        QCOMPARE(label->text(), shown);
        QCOMPARE(dialog.FileName(), path);
        if (shown != path.section(QRegularExpression("[/\\\\]"), -1))
            QVERIFY(QFontMetrics(dialog.font()).horizontalAdvance(shown) <= label->width() - 4);
    }

    void shorteningStopsAtTheFirstFit() {
        // Each step drops one folder: the text kept is the longest that fits.
        const QString path = "/a/bbbbbbbbbb/cccccccccc/dddddddddd/file.txt";
        const QFont font;
        const QFontMetrics metrics(font);
        const QString twoFolders = "/.../cccccccccc/dddddddddd/file.txt";
        const int room = metrics.horizontalAdvance(twoFolders);
        QCOMPARE(TSaveAsFrm::ShortenPath(path, font, room), twoFolders);
        QCOMPARE(TSaveAsFrm::ShortenPath(path, font, room - 1),
                 QString("/.../dddddddddd/file.txt"));
        QCOMPARE(TSaveAsFrm::ShortenPath("file.txt", font, 1), QString("file.txt"));
    }
};

QTEST_MAIN(SaveAsTest)
#include "SaveAsTest.moc"
