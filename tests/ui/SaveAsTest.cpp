// The save options dialog: defaults, the sections and separator chosen, the shortened path, the
// format and the remote electrode of the protocol formats.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "support/UiTestSupport.h"
#include "ui/Saveas.h"

// Each slot builds its own TSaveAsFrm with no parent. Dialogs run with exec() are driven by a
// callback registered beforehand with uitest::OnNextModal, because exec blocks until the dialog
// closes.
class SaveAsTest : public QObject {
    Q_OBJECT

  private:
    // Clicks a check box or radio button on its indicator, as a user would.
    static void Tick(QAbstractButton* button) {
        // The click lands 6 pixels from the left edge, at half the height. For example, a button
        // 20 pixels high is clicked at (6, 10). A click toggles a check box, so callers compare
        // its state before ticking.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // Matches the visible caption exactly, not the object name, and returns the first match.
    // Returns nullptr when no radio button carries that caption.
    static QRadioButton* Radio(QWidget* dialog, const QString& caption) {
        for (QRadioButton* b : dialog->findChildren<QRadioButton*>())
            if (b->text() == caption) return b;
        return nullptr;
    }

  private slots:
    // Runs after every test function and every data row. It fails if a modal callback timed out or
    // a top-level window is still shown, so a dialog left open by one row cannot spill into the
    // next.
    void cleanup() {
        QVERIFY(!uitest::ModalTimedOut());
        QCOMPARE(uitest::VisibleTopLevels(), QStringList());
    }

    // Sections works as a sum: 1 for electrodes and 2 for quadripoles. The default of 3 therefore
    // means both boxes start checked.
    void defaults() {
        TSaveAsFrm dialog(nullptr);
        // The title is compared exactly, including its trailing space.
        QCOMPARE(dialog.windowTitle(), QString("Save as "));
        QCOMPARE(uitest::Find<QCheckBox>(&dialog, "ElectodeCoordinateCb")->text(),
                 QString("Electrode coordinate"));
        QCOMPARE(uitest::Find<QCheckBox>(&dialog, "QuadripoleArrayCb")->text(),
                 QString("Quadripole array"));
        QVERIFY(Radio(&dialog, "Tabulation")->isChecked());
        QCOMPARE(dialog.Sections(), 3);
        QCOMPARE(dialog.Separator(), '\t');
        QCOMPARE(dialog.Format(), TInteropFormat::Native);
        // No remote electrode is held until one is entered, so the optional is empty here.
        QVERIFY(!dialog.ExportOptions().remote);
    }

    // Each row's sections value adds 1 for electrodes and 2 for quadripoles. For example, "tab,
    // quadripoles only" gives 0 + 2 = 2, and "none" gives 0, which the dialog still accepts at OK.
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
    // Checks the values the dialog reports after OK, set through clicks as a user would make them.
    void choices() {
        QFETCH(bool, electrodes);
        QFETCH(bool, quadripoles);
        QFETCH(QString, separatorItem);
        QFETCH(int, sections);
        QFETCH(char, separator);
        TSaveAsFrm dialog(nullptr);
        // The callback copies the fetched row values, because it runs later, from inside exec,
        // once the dialog is shown.
        uitest::OnNextModal([=](QWidget* d) {
            for (auto [name, wanted] : {std::pair{"ElectodeCoordinateCb", electrodes},
                                        std::pair{"QuadripoleArrayCb", quadripoles}}) {
                QCheckBox* box = uitest::Find<QCheckBox>(d, name);
                if (box->isChecked() != wanted) Tick(box);
            }
            // Clicking an already checked radio button leaves it checked, so the "tab" row works
            // with the default choice too.
            Tick(Radio(d, separatorItem));
            // BitBtn1 is the OK button; clicking it accepts the dialog, which ends exec.
            QTest::mouseClick(uitest::Find<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.Sections(), sections);
        QCOMPARE(dialog.Separator(), separator);
    }

    // BitBtn2, captioned Cancel, makes exec return Rejected.
    void cancelCloses() {
        TSaveAsFrm dialog(nullptr);
        uitest::OnNextModal([](QWidget* d) {
            QPushButton* cancel = uitest::Find<QPushButton>(d, "BitBtn2");
            QCOMPARE(cancel->text(), QString("Cancel"));
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    // The deep path repeats a 16-character folder 12 times, so it is too wide for the label. The
    // leading folders are then replaced by "/.../" while the last ones stay. In the drive row, all
    // three 120-character folders go, but "C:\" and the backslash style remain. A 300-character
    // name alone is shown bare, with no ellipsis.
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
    // The label shows the shortened text, while FileName still returns the full path unchanged.
    void fileLabel() {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        TSaveAsFrm dialog(nullptr);
        dialog.SetFileName(path);
        QLabel* label = uitest::Find<QLabel>(&dialog, "FileLbl");
        QCOMPARE(label->text(), shown);
        QCOMPARE(dialog.FileName(), path);
        // The regex splits on either slash, and section(-1) takes the last component. When only
        // the bare name is shown, it may exceed the label, so the width check is made only for
        // shortened text, with 4 pixels kept for margins.
        if (shown != path.section(QRegularExpression("[/\\\\]"), -1))
            QVERIFY(QFontMetrics(dialog.font()).horizontalAdvance(shown) <= label->width() - 4);
    }

    // ShortenPath is static and is tested here with a default QFont, apart from any dialog.
    void shorteningStopsAtTheFirstFit() {
        // Each step drops one folder: the text kept is the longest that fits.
        const QString path = "/a/bbbbbbbbbb/cccccccccc/dddddddddd/file.txt";
        const QFont font;
        // The metrics come from the same font passed to ShortenPath, so room matches the widths it
        // measures.
        const QFontMetrics metrics(font);
        const QString twoFolders = "/.../cccccccccc/dddddddddd/file.txt";
        const int room = metrics.horizontalAdvance(twoFolders);
        // A width exactly equal to the text still fits. Dropping "a" alone leaves b, c and d,
        // which is wider; dropping a and b gives twoFolders.
        QCOMPARE(TSaveAsFrm::ShortenPath(path, font, room), twoFolders);
        // One pixel less no longer fits twoFolders, so cccccccccc is dropped as well.
        QCOMPARE(TSaveAsFrm::ShortenPath(path, font, room - 1),
                 QString("/.../dddddddddd/file.txt"));
        // A bare name has no folder to drop, so it comes back unchanged, even with 1 pixel of
        // room.
        QCOMPARE(TSaveAsFrm::ShortenPath("file.txt", font, 1), QString("file.txt"));
    }

    // Only the sequence text file has sections and a separator; csv, r2 and r3t name their
    // electrode companion.
    void formats_data() {
        // The format is stored as an int so that it can be looked up by item data with findData.
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("nativeControls");
        QTest::addColumn<QString>("companion");
        QTest::newRow("native") << int(TInteropFormat::Native) << true << "";
        QTest::newRow("pygimli") << int(TInteropFormat::Pygimli) << false << "";
        // For /data/line.txt, the label ends with the base name, the format's tag and
        // ".electrodes.csv", as in line.r3t.electrodes.csv.
        QTest::newRow("r2") << int(TInteropFormat::R2) << false << "line.r2.electrodes.csv";
        QTest::newRow("r3t") << int(TInteropFormat::R3t) << false << "line.r3t.electrodes.csv";
        QTest::newRow("csv") << int(TInteropFormat::Csv) << false << "line.csv.electrodes.csv";
        QTest::newRow("ohmpi") << int(TInteropFormat::Ohmpi) << false << "";
    }
    // Picks each format from the list and checks which controls the dialog enables and which
    // companion it names.
    void formats() {
        QFETCH(int, format);
        QFETCH(bool, nativeControls);
        QFETCH(QString, companion);
        TSaveAsFrm dialog(nullptr);
        dialog.SetFileName("/data/line.txt");
        uitest::OnNextModal([format](QWidget* d) {
            QComboBox* list = uitest::Find<QComboBox>(d, "FormatCb");
            // The item is found by its data, not by its displayed text.
            list->setCurrentIndex(list->findData(format));
            QTest::mouseClick(uitest::Find<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
        });
        // After exec the dialog is hidden, so visibility below is checked with
        // isVisibleTo(&dialog), relative to the dialog, rather than isVisible.
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(int(dialog.Format()), format);
        // The section and separator groups are enabled only for the native format.
        for (const char* name : {"SaveInFileRg", "SeparatorRg"})
            QCOMPARE(uitest::Find<QGroupBox>(&dialog, name)->isEnabled(), nativeControls);
        QLabel* companionLbl = uitest::Find<QLabel>(&dialog, "CompanionLbl");
        QCOMPARE(companionLbl->isVisibleTo(&dialog), !companion.isEmpty());
        if (!companion.isEmpty()) QVERIFY(companionLbl->text().endsWith(companion));
        // No pole quadripoles: no remote electrode is asked for, whatever the format.
        QVERIFY(!uitest::Find<QGroupBox>(&dialog, "RemoteGb")->isVisibleTo(&dialog));
    }

    // Electrodes alone keep the format the name chose; a format that cannot hold them is
    // refused at OK, saying why, and the dialog stays on the format list.
    void electrodesAloneFollowTheChosenFormat() {
        // Collects the messages raised during the test. Exactly one is expected, and it names
        // pygimli.
        uitest::MessageRecorder recorder;
        TSaveAsFrm dialog(nullptr);
        // The .shm suffix selects Pygimli. SetElectrodesOnly then sets Sections to 1 without
        // changing the format.
        dialog.SetFileName("/d/line.shm");
        dialog.SetElectrodesOnly();
        QCOMPARE(dialog.Format(), TInteropFormat::Pygimli);
        QCOMPARE(dialog.Sections(), 1);
        // The callback sets these flags, and they are asserted only after exec has returned.
        bool stayedOpen = false;
        bool formatFocused = false;
        uitest::OnNextModal([&](QWidget* d) {
            QVERIFY(uitest::LabelText(d, "CompanionLbl").contains("electrodes alone"));
            QTest::mouseClick(uitest::Find<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
            // The first OK is refused, so the dialog is still visible and the focus sits on
            // FormatCb. Switching to Native lets the second OK accept.
            stayedOpen = d->isVisible();
            formatFocused = d->focusWidget() == uitest::Find<QComboBox>(d, "FormatCb");
            QComboBox* list = uitest::Find<QComboBox>(d, "FormatCb");
            list->setCurrentIndex(list->findData(int(TInteropFormat::Native)));
            QTest::mouseClick(uitest::Find<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(stayedOpen);
        QVERIFY(formatFocused);
        QCOMPARE(recorder.messages.size(), 1);
        QVERIFY(recorder.messages[0].contains("pygimli"));
        QCOMPARE(dialog.Format(), TInteropFormat::Native);
        // The sections set for electrodes alone survive the change of format.
        QCOMPARE(dialog.Sections(), 1);
    }

    // A refused write keeps the dialog open with the field to fix selected; a written one
    // closes it.
    void refusedWriteKeepsTheDialogOpen() {
        uitest::MessageRecorder recorder;
        TSaveAsFrm dialog(nullptr);
        dialog.SetFileName("/data/protocol.dat");
        // With pole quadripoles, R2 shows the remote electrode fields.
        dialog.SetPoleQuadripoles(true);
        int writes = 0;
        // Write replaces the real write and is called at each OK with the dialog. It fails while
        // no remote is held, so the first OK, with empty fields, is refused. After X = 100 and Z =
        // 0 it succeeds, which gives writes == 2.
        dialog.Write = [&](const TSaveAsFrm& d) {
            ++writes;
            if (!d.ExportOptions().remote)
                return TFileStatus::Failure("Cannot export as r2", "/data/protocol.dat", 0,
                                            "a pole quadripole needs the remote's position");
            return TFileStatus::Success();
        };
        bool stayedOpen = false;
        bool remoteSelected = false;
        uitest::OnNextModal([&](QWidget* d) {
            QComboBox* list = uitest::Find<QComboBox>(d, "FormatCb");
            list->setCurrentIndex(list->findData(int(TInteropFormat::R2)));
            QTest::mouseClick(uitest::Find<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
            stayedOpen = d->isVisible();
            QLineEdit* x = uitest::Find<QLineEdit>(d, "RemoteXEdt");
            // The refusal must leave the focus on RemoteXEdt with all of its text selected.
            remoteSelected = d->focusWidget() == x && x->selectedText() == x->text();
            x->setText("100");
            uitest::Find<QLineEdit>(d, "RemoteZEdt")->setText("0");
            QTest::mouseClick(uitest::Find<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(stayedOpen);
        QVERIFY(remoteSelected);
        QCOMPARE(writes, 2);
        QCOMPARE(recorder.messages.size(), 1);
        // The message begins with the first argument given to Failure.
        QVERIFY(recorder.messages[0].startsWith("Cannot export as r2"));
    }

    void suffixSuggestsFormat_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("format");
        QTest::newRow("txt") << "/d/line.txt" << int(TInteropFormat::Native);
        // The upper-case "SHM" still selects Pygimli, so the suffix is matched regardless of case.
        QTest::newRow("shm") << "/d/line.SHM" << int(TInteropFormat::Pygimli);
        QTest::newRow("csv") << "/d/line.csv" << int(TInteropFormat::Csv);
        // ".dat" is shared by two formats and resolves to Native.
        QTest::newRow("dat, two formats use it")
            << "/d/protocol.dat" << int(TInteropFormat::Native);
    }
    void suffixSuggestsFormat() {
        QFETCH(QString, path);
        QFETCH(int, format);
        TSaveAsFrm dialog(nullptr);
        // SetFileName alone, without exec, sets the format.
        dialog.SetFileName(path);
        QCOMPARE(int(dialog.Format()), format);
    }

    // With pole quadripoles, r2 and r3t ask where the remote electrode goes: both coordinates or
    // neither (the export then refuses); anything else keeps the dialog open with a message.
    void remoteElectrode_data() {
        // asked means RemoteGb is shown. refusedAtOk means OK shows one message and keeps the
        // dialog open, after which Cancel closes it. hasRemote means the options then carry the
        // position.
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("poles");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("z");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("refusedAtOk");
        QTest::addColumn<bool>("hasRemote");
        const int r2 = int(TInteropFormat::R2), r3t = int(TInteropFormat::R3t);
        QTest::newRow("r2, both given") << r2 << true << "-100"
                                        << "2.5" << true << false << true;
        // "1e3" is accepted as a number and reads as 1000.
        QTest::newRow("r3t, both given") << r3t << true << "1e3"
                                         << "0" << true << false << true;
        // A Z of a single space counts as empty, so both fields are empty and no remote is set.
        QTest::newRow("r2, both empty") << r2 << true << ""
                                        << " " << true << false << false;
        QTest::newRow("r2, Z missing") << r2 << true << "100"
                                       << "" << true << true << false;
        QTest::newRow("r2, X not a number") << r2 << true << "far"
                                            << "0" << true << true << false;
        QTest::newRow("r2 without poles") << r2 << false << ""
                                          << "" << false << false << false;
        // For csv, no remote fields are shown even with pole quadripoles.
        QTest::newRow("csv has a remote code") << int(TInteropFormat::Csv) << true << ""
                                               << "" << false << false << false;
    }
    // Cancel after a refused OK makes exec return Rejected and leaves no window open for cleanup.
    void remoteElectrode() {
        QFETCH(int, format);
        QFETCH(bool, poles);
        QFETCH(QString, x);
        QFETCH(QString, z);
        QFETCH(bool, asked);
        QFETCH(bool, refusedAtOk);
        QFETCH(bool, hasRemote);
        uitest::MessageRecorder recorder;
        TSaveAsFrm dialog(nullptr);
        dialog.SetFileName("/data/protocol.dat");
        dialog.SetPoleQuadripoles(poles);
        bool stayedOpen = false;
        uitest::OnNextModal([&](QWidget* d) {
            QComboBox* list = uitest::Find<QComboBox>(d, "FormatCb");
            list->setCurrentIndex(list->findData(format));
            // Inside the callback the dialog is shown, so plain isVisible is meaningful here.
            QCOMPARE(uitest::Find<QGroupBox>(d, "RemoteGb")->isVisible(), asked);
            // section('(', 1) takes the text after the first '(' and chopped(1) drops the closing
            // ')'. For example, "Name (abc)" gives "abc", and the label must start with "The abc".
            if (asked)
                QVERIFY(uitest::LabelText(d, "RemoteLbl")
                            .startsWith("The " + list->currentText().section('(', 1).chopped(1)));
            uitest::Find<QLineEdit>(d, "RemoteXEdt")->setText(x);
            uitest::Find<QLineEdit>(d, "RemoteZEdt")->setText(z);
            QTest::mouseClick(uitest::Find<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
            stayedOpen = d->isVisible();
            if (stayedOpen)
                QTest::mouseClick(uitest::Find<QPushButton>(d, "BitBtn2"), Qt::LeftButton);
        });
        // The expected result follows the row: Rejected when OK was refused, Accepted otherwise.
        QCOMPARE(dialog.exec(), int(refusedAtOk ? QDialog::Rejected : QDialog::Accepted));
        QCOMPARE(stayedOpen, refusedAtOk);
        QCOMPARE(recorder.messages.size(), refusedAtOk ? 1 : 0);
        // The options are read after the dialog has closed, whether it was accepted or rejected.
        const TExportOptions options = dialog.ExportOptions();
        QCOMPARE(options.remote.has_value(), hasRemote);
        if (hasRemote) {
            QCOMPARE(options.remote->X, x.toDouble());
            QCOMPARE(options.remote->Z, z.toDouble());
        }
    }
};

// QTEST_MAIN supplies main and runs every private slot in turn. The .moc include provides the
// meta-object code for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(SaveAsTest)
#include "SaveAsTest.moc"
