// The About box: what it shows and the addresses its links open.

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/VersionInfo.h"
#include "support/UiTestSupport.h"
#include "ui/About.h"
#include "ui/Links.h"

class AboutTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs after every test function and fails it when a modal handler waited past its time limit
    // or any top-level window is still visible, so a dialog left open by one test cannot be taken
    // for the next test's dialog.
    void cleanup() {
        QVERIFY(!uitest::ModalTimedOut());
        QCOMPARE(uitest::VisibleTopLevels(), QStringList());
    }

    // Each row gives the three version parts and the text expected for them, each part written
    // with two digits: for example 2, 10 and 3 give "V02.10.03". The build number is set to 7 by
    // versionFormat and never appears in the text.
    void versionFormat_data() {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("patch");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1.5.0.1") << 1 << 5 << 0 << "V01.05.00";
        QTest::newRow("2.10.3.7") << 2 << 10 << 3 << "V02.10.03";
    }
    void versionFormat() {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, patch);
        QFETCH(QString, shown);
        platform::VersionInfo info;
        info.major = major;
        info.minor = minor;
        info.patch = patch;
        // A build number different from every patch in the rows, so showing the build in place of
        // the patch would fail the comparison.
        info.build = 7;
        QCOMPARE(QString::fromStdString(platform::FormatVersion(info)), shown);
    }

    void showsWhatTheProgramIs() {
        // Set before the dialog is built, so the product name label can be compared with this
        // name.
        QApplication::setApplicationName("RovoradIDE");
        TAboutBoxFrm dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QString("About"));
        const platform::VersionInfo version = platform::ProgramVersion();
        QCOMPARE(uitest::LabelText(&dialog, "Version"),
                 QString::fromStdString(platform::FormatVersion(version)));
        // Whatever the program's own version is, the label must read V followed by three two-digit
        // parts separated by points.
        QVERIFY(QRegularExpression("^V\\d\\d\\.\\d\\d\\.\\d\\d$")
                    .match(uitest::LabelText(&dialog, "Version"))
                    .hasMatch());
        QCOMPARE(uitest::LabelText(&dialog, "ProductName"), QString("RovoradIDE"));
        QVERIFY(uitest::LabelText(&dialog, "Copyright").contains("Viro Rizoruduzer"));

        // The comment lines of the program's version information, expected in the memo one per
        // line and joined with newlines.
        QStringList comments;
        for (const std::string& line : version.comments) comments << QString::fromStdString(line);
        // An empty list would let an empty memo pass the comparison below.
        QVERIFY(!comments.isEmpty());
        auto* memo = uitest::Find<QPlainTextEdit>(&dialog, "Memo1");
        QCOMPARE(memo->toPlainText(), comments.join('\n'));
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);  // one comment per line
        QVERIFY(memo->isReadOnly());

        QCOMPARE(uitest::LabelText(&dialog, "Label1"), QString("E-mail : "));
        QCOMPARE(uitest::LabelText(&dialog, "Label2"), QString("Web :"));
        QCOMPARE(uitest::LabelText(&dialog, "Label3"), QString(links::kSupportMail));
        QCOMPARE(uitest::LabelText(&dialog, "Label4"), QString(links::kWebSite));
        // The program picture and the small icon image must both be loaded, at these pixel sizes.
        QCOMPARE(uitest::Find<QLabel>(&dialog, "ProgramIcon")->pixmap().size(), QSize(140, 188));
        QCOMPARE(uitest::Find<QLabel>(&dialog, "Image1")->pixmap().size(), QSize(32, 32));
    }

    // The label must show the name the platform layer reports for the operating system; on any
    // system other than Windows that name must not begin with "Windows".
    void operatingSystemIsNamedAsItCallsItself() {
        TAboutBoxFrm dialog(nullptr);
        const QString shown = uitest::LabelText(&dialog, "WindowsLbl");
        QCOMPARE(shown, QString::fromStdString(platform::OperatingSystemName()));
        QVERIFY(!shown.isEmpty());
#if !defined(_WIN32)
        QVERIFY2(!shown.startsWith("Windows"), qPrintable(shown));
#endif
    }

    // The document opening hook is replaced, for this test only, by a recorder. Clicking the mail
    // label must open a mailto address, clicking the web label must open the site, clicking a
    // plain caption must open nothing, and OK must end exec with Accepted.
    void linksOpenTheAddresses() {
        std::vector<std::string> opened;
        platform::Hooks hooks;
        hooks.openDocument = [&](const std::string& target) { opened.push_back(target); };
        platform::ScopedHooks scope(hooks);
        TAboutBoxFrm dialog(nullptr);
        // Registered before exec, so the clicks are made once the dialog is shown modally.
        uitest::OnNextModal([](QWidget* d) {
            QTest::mouseClick(uitest::Find<QLabel>(d, "Label3"), Qt::LeftButton);
            QTest::mouseClick(uitest::Find<QLabel>(d, "Label4"), Qt::LeftButton);
            QTest::mouseClick(uitest::Find<QLabel>(d, "Label1"), Qt::LeftButton);  // not a link
            QTest::mouseClick(uitest::Find<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        const std::vector<std::string> expected{std::string("mailto:") + links::kSupportMail,
                                                links::kWebSite};
        QCOMPARE(opened, expected);
    }
};

QTEST_MAIN(AboutTest)
#include "AboutTest.moc"
