#pragma once
// The program's own help window: the HTML pages of the help file shown in a text browser, with
// the contents list beside them. Used where the desktop has no viewer for the compiled help file.
//
// The pages are the ones the help file is compiled from, copied into a "help" folder beside the
// program when it is built (docs/help/CMakeLists.txt); FindPages looks for them there and in the
// installed layout. Links between pages and to anchors open in the window; links to web or mail
// addresses go to the desktop.
//
// Example:
//   const QString pages = THelpWindow::FindPages(QCoreApplication::applicationDirPath());
//   if (!pages.isEmpty()) THelpWindow::ShowFor(mainWindow, pages);   // one window per owner

#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;

class THelpWindow : public QWidget {
    Q_OBJECT
  public:
    // The contents file and the default topic inside a pages folder.
    static constexpr const char* kContentsFile = "RovoradIDE.hhc";
    static constexpr const char* kDefaultTopic = "index.html";

    // A top-level window (owned by owner, which may be null) over the pages folder; shows the
    // default topic and the contents list read from kContentsFile (empty when it is missing).
    THelpWindow(const QString& pagesFolder, QWidget* owner);

    // The folder that holds the help pages for a program living in programFolder: its "help"
    // sub-folder, else "../share/rovoradide/help", else "../../share/doc/rovoradide/html" from
    // it; empty when none holds the default topic.
    static QString FindPages(const QString& programFolder);

    // Shows and raises the owner's help window on the default topic, creating it the first time;
    // answers it.
    static THelpWindow* ShowFor(QWidget* owner, const QString& pagesFolder);

    // Shows a page given relative to the pages folder ("arrays.html#dd"); a name that leaves the
    // folder or does not exist is refused (false, the page on screen stays).
    bool ShowTopic(const QString& local);

    // What the browser shows, as a page name relative to the pages folder with its #anchor.
    QString CurrentTopic() const;

    QString PagesFolder() const { return pagesFolder_; }

  private:
    // A click on a link in a page.
    void FollowLink(const QUrl& url);
    // Selects the contents entry of a topic (the page on screen), if it has one.
    void SyncContents(const QString& topic);
    // A page's URL as a topic relative to the pages folder ("arrays.html#dd"); empty when it is
    // not a local file.
    QString TopicOf(const QUrl& source) const;
    void FillContents();
    QUrl TopicUrl(const QString& local) const;

    QString pagesFolder_;
    QTreeWidget* contents_ = nullptr;
    QTextBrowser* browser_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* forward_ = nullptr;
    QToolButton* home_ = nullptr;
};
