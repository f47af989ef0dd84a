// The help: the contents file reader, the help window over the pages built beside the program
// (contents, links, history) and the choice between the compiled file and the help window.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "support/UiTestSupport.h"
#include "ui/HelpContents.h"
#include "ui/HelpLauncher.h"
#include "ui/HelpWindow.h"

using Entries = QList<QStringList>;  // {title, local, depth}
// QFETCH and addColumn need Entries registered as a metatype. Each row holds the title, the local
// page and the depth, all as strings.
Q_DECLARE_METATYPE(Entries)

namespace {

// The pages the build copies beside the test programs, as beside the desktop program.
QString Pages() {
    return QCoreApplication::applicationDirPath() + "/help";
}

// Answers an empty string when the file cannot be opened, so callers treat empty text as a missing
// page.
QString ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Turns parsed entries into string rows, so QCOMPARE can compare them as plain lists and print any
// difference.
Entries AsRows(const std::vector<THelpContents::Entry>& entries) {
    Entries rows;
    for (const auto& entry : entries)
        rows << QStringList{entry.title, entry.local, QString::number(entry.depth)};
    return rows;
}

// True only when the file opened and every byte was written.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Records what the program hands to the desktop and the messages it shows.
struct Seam {
    // The hooks capture this pointer, so a Seam must stay at one address while scope_ lives.
    // scope_ is declared last, so opened and messages are built before it and outlive it.
    Seam() : scope_(Hooks(this)) {}
    QStringList opened;
    QStringList messages;

  private:
    static platform::Hooks Hooks(Seam* self) {
        platform::Hooks hooks;
        hooks.openDocument = [self](const std::string& t) {
            self->opened << QString::fromStdString(t);
        };
        hooks.message = [self](const std::string& t) {
            self->messages << QString::fromStdString(t);
        };
        return hooks;
    }
    platform::ScopedHooks scope_;
};

}  // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Comparing against an empty list prints the names of any windows left visible.
    void cleanup() { QCOMPARE(uitest::VisibleTopLevels(), QStringList()); }

    // item is a contents entry with %1 as its Name and %2 as its Local. Depth counts the open
    // lists: A sits at 0, B at 1, C at 2, and D goes back to 0 after two closing tags.
    void contentsFile_data() {
        QTest::addColumn<QString>("hhc");
        QTest::addColumn<Entries>("expected");
        const QString item =
            "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"%1\">"
            "<param name=\"Local\" value=\"%2\"></OBJECT>";
        QTest::newRow("nested lists")
            << "<UL>" + item.arg("A", "a.html") + "<UL>" + item.arg("B", "b.html#x") + "<UL>" +
                   item.arg("C", "c.html") + "</UL></UL>" + item.arg("D", "d.html") + "</UL>"
            << Entries{{"A", "a.html", "0"},
                       {"B", "b.html#x", "1"},
                       {"C", "c.html", "2"},
                       {"D", "d.html", "0"}};
        // The parser has to accept lower-case tags and names, single-quoted and unquoted values,
        // and decoded entities. An entry with no Local becomes a heading with an empty page.
        QTest::newRow("heading without a page, lower case, single quotes, entities")
            << "<ul><li><object type='text/sitemap'><param name='Name' value='Tips &amp; "
               "tricks'></object><ul><li><object type=text/sitemap><param name=name "
               "value=\"&lt;K&gt;\"><param name=local value=k.html></object></ul></ul>"
            << Entries{{"Tips & tricks", "", "0"}, {"<K>", "k.html", "1"}};
        // Only objects of type text/sitemap are read, and an entry that has a Local but no Name is
        // dropped.
        QTest::newRow("site properties and nameless entries are passed over")
            << "<OBJECT type=\"text/site properties\"><param name=\"Name\" value=\"no\">"
               "</OBJECT><UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Local\" "
               "value=\"x.html\"></OBJECT>" +
                   item.arg("Kept", "k.html") + "</UL>"
            << Entries{{"Kept", "k.html", "0"}};
        // Closing tags before any list must not take the depth below 0, so A stays at 0. The entry
        // whose object is never closed is lost.
        QTest::newRow("damaged: stray closing lists, unclosed object")
            << "</UL></UL><UL>" + item.arg("A", "a.html") +
                   "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"lost\">"
            << Entries{{"A", "a.html", "0"}};
        // Empty text yields no entries.
        QTest::newRow("empty") << QString() << Entries{};
    }
    void contentsFile() {
        QFETCH(QString, hhc);
        QFETCH(Entries, expected);
        QCOMPARE(AsRows(THelpContents::Parse(hhc)), expected);
    }

    // Every entry of the real contents list and every link of every page leads to a page that
    // is there, and every #anchor to an element of that page.
    void realPagesHoldTogether() {
        const QString hhc = ReadAll(Pages() + "/" + THelpWindow::kContentsFile);
        const auto entries = THelpContents::Parse(hhc);
        // The real contents list has at least ten entries, and its first entry is the page the
        // window opens on.
        QVERIFY(entries.size() >= 10);
        QCOMPARE(entries.front().local, QString(THelpWindow::kDefaultTopic));
        QStringList targets;
        for (const auto& entry : entries)
            if (!entry.local.isEmpty()) targets << entry.local;
        // Every page of the folder has its entry in the contents list: none is reachable only
        // by a link.
        for (const QString& page : QDir(Pages()).entryList({"*.html"}))
            QVERIFY2(targets.contains(page), qPrintable(page));
        // Captures double-quoted href values. Links holding ':' (web and mail addresses) and
        // stylesheets are skipped. A bare #anchor is joined to its own page, so "#x" on a.html
        // becomes "a.html#x".
        const QRegularExpression href("href=\"([^\"]+)\"");
        for (const QString& page : QDir(Pages()).entryList({"*.html"})) {
            for (auto it = href.globalMatch(ReadAll(Pages() + "/" + page)); it.hasNext();) {
                const QString link = it.next().captured(1);
                if (!link.contains(':') && !link.endsWith(".css"))
                    targets << (link.startsWith('#') ? page + link : link);
            }
        }
        for (const QString& target : targets) {
            // "b.html#x" splits into page b.html and anchor x. A target without '#' gives an empty
            // anchor, and then only the page is checked.
            const QString page = target.section('#', 0, 0);
            const QString anchor = target.section('#', 1);
            const QString text = ReadAll(Pages() + "/" + page);
            QVERIFY2(!text.isEmpty(), qPrintable(target));
            // An anchor counts as found when the page has an element with that id or name
            // attribute.
            if (!anchor.isEmpty())
                QVERIFY2(text.contains("id=\"" + anchor + "\"") ||
                             text.contains("name=\"" + anchor + "\""),
                         qPrintable(target));
        }
    }

    void contentsListAndPages() {
        // The window has no parent and opens on the default topic, with the first contents entry
        // selected.
        THelpWindow window(Pages(), nullptr);
        auto* tree = uitest::Find<QTreeWidget>(&window, "HelpContents");
        auto* browser = uitest::Find<QTextBrowser>(&window, "HelpBrowser");
        QCOMPARE(window.CurrentTopic(), "index.html");
        // The title of the first page and the text of the first contents entry must be the same.
        QCOMPARE(browser->documentTitle(), "Welcome to RovoradIDE");
        QCOMPARE(tree->topLevelItem(0)->text(0), "Welcome to RovoradIDE");
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));

        // A nested entry shows its page; a heading shows nothing new.
        QTreeWidgetItem* steps = tree->findItems("The four steps", Qt::MatchExactly)[0];
        // The child at index 2 is the third entry under the heading.
        QCOMPARE(steps->child(2)->text(0), "Step 3: node grid");
        tree->setCurrentItem(steps->child(2));
        QCOMPARE(window.CurrentTopic(), "step3.html");
        QVERIFY(browser->toPlainText().contains("node grid", Qt::CaseInsensitive));
        // Selecting a heading, which has no page, leaves the shown topic unchanged.
        tree->setCurrentItem(steps);
        QCOMPARE(window.CurrentTopic(), "step3.html");
        QTreeWidgetItem* wenner =
            tree->findItems("Wenner", Qt::MatchExactly | Qt::MatchRecursive)[0];
        tree->setCurrentItem(wenner);
        // An entry whose Local carries an anchor makes the topic include it.
        QCOMPARE(window.CurrentTopic(), "arrays.html#wen");
    }

    // An empty handedToDesktop means nothing may be passed to the desktop. A link to an anchor on
    // the same page keeps the topic as the bare page. Missing pages and paths outside the help
    // folder leave the current page in place. Links with a scheme are passed to the desktop, and
    // the page does not change.
    void links_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("handedToDesktop");
        QTest::newRow("another page") << "index.html"
                                      << "step2.html"
                                      << "step2.html"
                                      << "";
        QTest::newRow("page and anchor") << "step4.html"
                                         << "arrays.html#sr"
                                         << "arrays.html#sr"
                                         << "";
        QTest::newRow("anchor on the page") << "arrays.html"
                                            << "#bdd"
                                            << "arrays.html"
                                            << "";
        QTest::newRow("missing page stays") << "step1.html"
                                            << "nothere.html"
                                            << "step1.html"
                                            << "";
        QTest::newRow("outside the help folder stays") << "step1.html"
                                                       << "../../CMakeCache.txt"
                                                       << "step1.html"
                                                       << "";
        QTest::newRow("web address to the desktop") << "view.html"
                                                    << "https://pygimli.example/doc"
                                                    << "view.html"
                                                    << "https://pygimli.example/doc";
        QTest::newRow("mail address to the desktop") << "index.html"
                                                     << "mailto:someone@example.org"
                                                     << "index.html"
                                                     << "mailto:someone@example.org";
    }
    void links() {
        QFETCH(QString, from);
        QFETCH(QString, link);
        QFETCH(QString, shown);
        QFETCH(QString, handedToDesktop);
        // Seam is created before the window so its hooks catch what the window passes to the
        // desktop.
        Seam seam;
        THelpWindow window(Pages(), nullptr);
        QVERIFY(window.ShowTopic(from));
        auto* browser = uitest::Find<QTextBrowser>(&window, "HelpBrowser");
        // Emitting the signal directly acts like a click on a link, without any page layout.
        emit browser->anchorClicked(QUrl(link));
        QCOMPARE(window.CurrentTopic(), shown);
        QCOMPARE(seam.opened,
                 handedToDesktop.isEmpty() ? QStringList() : QStringList{handedToDesktop});
    }

    void historyButtons() {
        THelpWindow window(Pages(), nullptr);
        auto* browser = uitest::Find<QTextBrowser>(&window, "HelpBrowser");
        auto* back = uitest::Find<QToolButton>(&window, "HelpBackBtn");
        auto* forward = uitest::Find<QToolButton>(&window, "HelpForwardBtn");
        // History starts empty. After two links, Back returns to step1.html and enables Forward.
        QVERIFY(!back->isEnabled());
        emit browser->anchorClicked(QUrl("step1.html"));
        emit browser->anchorClicked(QUrl("step2.html"));
        QVERIFY(back->isEnabled());
        back->click();
        QCOMPARE(window.CurrentTopic(), "step1.html");
        QVERIFY(forward->isEnabled());
        forward->click();
        QCOMPARE(window.CurrentTopic(), "step2.html");
        uitest::Find<QToolButton>(&window, "HelpHomeBtn")->click();
        QCOMPARE(window.CurrentTopic(), "index.html");
        // The contents list follows the page on screen.
        auto* tree = uitest::Find<QTreeWidget>(&window, "HelpContents");
        // The contents list follows the page on screen, even when the page was reached by a link
        // instead of the tree.
        emit browser->anchorClicked(QUrl("fileformat.html"));
        QCOMPARE(tree->currentItem()->text(0), "Sequence file format");
    }

    // Each value must make ShowTopic answer false and leave view.html shown: an empty name, a
    // missing page, a path climbing out of the folder, an absolute path and a folder.
    void showTopicRefusesWhatIsNotAPage_data() {
        QTest::addColumn<QString>("local");
        QTest::newRow("empty") << "";
        QTest::newRow("missing") << "missing.html";
        QTest::newRow("parent folder") << "../help/../../CMakeCache.txt";
        QTest::newRow("absolute") << "/etc/hostname";
        QTest::newRow("folder") << ".";
    }
    void showTopicRefusesWhatIsNotAPage() {
        QFETCH(QString, local);
        THelpWindow window(Pages(), nullptr);
        QVERIFY(window.ShowTopic("view.html"));
        QVERIFY(!window.ShowTopic(local));
        QCOMPARE(window.CurrentTopic(), "view.html");
    }

    // Which road Help topics takes, in a program folder holding the compiled file, the pages,
    // both or neither, with and without a viewer for the compiled file.
    void launcherRoads_data() {
        QTest::addColumn<bool>("compiled");
        QTest::addColumn<bool>("pages");
        QTest::addColumn<bool>("viewer");
        QTest::addColumn<int>("route");
        using R = THelpLauncher::Route;
        // The compiled file is used only when it exists and the viewer answer is true. Otherwise
        // the help window opens when the pages are there. With neither, the route is NotFound and
        // one message is shown.
        QTest::newRow("viewer and file") << true << true << true << int(R::CompiledFile);
        QTest::newRow("viewer, file, no pages") << true << false << true << int(R::CompiledFile);
        QTest::newRow("no viewer") << true << true << false << int(R::HelpWindow);
        QTest::newRow("viewer, no file") << false << true << true << int(R::HelpWindow);
        QTest::newRow("nothing to show") << false << false << true << int(R::NotFound);
        QTest::newRow("file only, no viewer") << true << false << false << int(R::NotFound);
    }
    void launcherRoads() {
        QFETCH(bool, compiled);
        QFETCH(bool, pages);
        QFETCH(bool, viewer);
        QFETCH(int, route);
        QTemporaryDir program;
        QVERIFY(program.isValid());
        // Writes a short file under the compiled file's name in the program folder.
        if (compiled) QVERIFY(WriteFile(program.filePath("RovoradIDE.chm"), "ITSF"));
        if (pages) {
            QVERIFY(QDir(program.path()).mkdir("help"));
            QVERIFY(WriteFile(program.filePath("help/index.html"),
                              "<html><head><title>Scratch</title></head><body>x</body></html>"));
        }
        Seam seam;
        // The help window is created as a child of owner, so findChildren can count it.
        QWidget owner;
        int asked = 0;
        // Counts the calls and answers the viewer column.
        const auto answer = [&] {
            ++asked;
            return viewer;
        };
        QCOMPARE(int(THelpLauncher::Show(&owner, program.path(), answer)), route);
        const auto windows = owner.findChildren<THelpWindow*>();
        // Exactly one window for the HelpWindow route, and none otherwise. Only the CompiledFile
        // route passes that file to the desktop.
        const bool window = route == int(THelpLauncher::Route::HelpWindow);
        QCOMPARE(windows.size(), window ? 1 : 0);
        QCOMPARE(seam.opened, route == int(THelpLauncher::Route::CompiledFile)
                                  ? QStringList{program.filePath("RovoradIDE.chm")}
                                  : QStringList());
        QCOMPARE(seam.messages.size(), route == int(THelpLauncher::Route::NotFound) ? 1 : 0);
        if (window) {
            QVERIFY(windows[0]->isVisible());
            QCOMPARE(windows[0]->CurrentTopic(), "index.html");
            // A second call raises the same window on the default topic.
            windows[0]->ShowTopic("index.html#top");
            THelpLauncher::Show(&owner, program.path(), answer);
            QCOMPARE(owner.findChildren<THelpWindow*>().size(), 1);
            QCOMPARE(windows[0]->CurrentTopic(), "index.html");
            // Closes the window so cleanup finds no visible windows.
            windows[0]->close();
        }
        // The desktop is asked only when the compiled file is there, once per Show.
        QCOMPARE(asked, compiled ? (window ? 2 : 1) : 0);
    }

    // where is the folder given an index.html, relative to a temporary root. programSub is the
    // program folder FindPages searches from. The rows cover a folder beside the program, two
    // layouts under share, and no pages at all.
    void pagesFoundBesideOrInstalled_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("programSub");
        QTest::newRow("beside the program") << "bin/help"
                                            << "bin";
        QTest::newRow("installed layout") << "share/rovoradide/help"
                                          << "bin";
        QTest::newRow("installed under lib") << "share/doc/rovoradide/html"
                                             << "lib/rovoradide";
        QTest::newRow("none") << ""
                              << "bin";
    }
    void pagesFoundBesideOrInstalled() {
        QFETCH(QString, where);
        QFETCH(QString, programSub);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(programSub));
        if (!where.isEmpty()) {
            QVERIFY(QDir(root.path()).mkpath(where));
            QVERIFY(WriteFile(root.filePath(where + "/index.html"), "<html></html>"));
        }
        // FindPages answers the cleaned path of the folder it found, or an empty string when there
        // is none.
        const QString found = THelpWindow::FindPages(root.filePath(programSub));
        QCOMPARE(found, where.isEmpty() ? QString() : QDir::cleanPath(root.filePath(where)));
    }
};

QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
