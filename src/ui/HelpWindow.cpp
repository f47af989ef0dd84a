/*
 * Shows the HTML help pages of one folder in a top-level window, with a text browser on the right
 * and a contents tree on the left read from the folder's contents file. The constructor links the
 * browser's history to the Back and Forward buttons, and the browser's page changes to the window
 * title and to the tree's selection. It also links a tree selection back to ShowTopic, so either
 * side can lead and the other follows. Every page request passes through TopicUrl or FollowLink,
 * and both take only existing files under pagesFolder_. ShowFor reuses an owner's window over the
 * same cleaned folder instead of making a second one.
 */
#include "ui/HelpWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "platform/Platform.h"
#include "ui/HelpContents.h"
#include "ui/ScreenFit.h"

namespace {

// Item data role holding an entry's page name relative to the pages folder, such as
// "arrays.html#dd"; headings hold an empty string.
constexpr int kLocalRole = Qt::UserRole;

// True when path lies inside folder (both absolute and clean).
bool Inside(const QString& path, const QString& folder) {
    // The added slash stops a sibling folder that shares the prefix from passing. With folder
    // "/a/help", "/a/help/x.html" is inside but "/a/helpers/x.html" is not, and the folder itself
    // is not inside itself.
    return path.startsWith(folder + "/");
}

// A flat button with its caption beside a standard icon, with the caption repeated as its tip;
// parent must not be null, because its style supplies the icon.
QToolButton* NavigationButton(const QString& name, const QString& caption,
                              QStyle::StandardPixmap icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(caption);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// pagesFolder_ is kept absolute and cleaned, so that Inside and ShowFor's folder match can work by
// plain string comparison.
THelpWindow::THelpWindow(const QString& pagesFolder, QWidget* owner)
    : QWidget(owner, Qt::Window),
      pagesFolder_(QDir::cleanPath(QFileInfo(pagesFolder).absoluteFilePath())) {
    setObjectName("HelpWindow");
    setWindowTitle(tr("RovoradIDE Help"));
    screenfit::ResizeAndCentre(this, QSize(900, 640));
    // The keyboard closes it as it closes a dialog: Escape, and Ctrl+W (the desktop's Close).
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        // One shortcut per key, owned by the window; WindowShortcut lets it fire wherever the
        // focus is inside this window, the browser included.
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }

    back_ = NavigationButton("HelpBackBtn", tr("Back"), QStyle::SP_ArrowBack, this);
    forward_ = NavigationButton("HelpForwardBtn", tr("Forward"), QStyle::SP_ArrowForward, this);
    home_ = NavigationButton("HelpHomeBtn", tr("Home"), QStyle::SP_DirHomeIcon, this);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(home_);
    buttons->addStretch(1);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    contents_ = new QTreeWidget(splitter);
    contents_->setObjectName("HelpContents");
    contents_->setHeaderHidden(true);
    contents_->setColumnCount(1);
    browser_ = new QTextBrowser(splitter);
    browser_->setObjectName("HelpBrowser");
    // Relative resources of a page, such as images or style sheets, are looked up in the pages
    // folder.
    browser_->setSearchPaths({pagesFolder_});
    // Links are followed here, so that web and mail addresses go to the desktop and a page
    // outside the help folder is never shown.
    browser_->setOpenLinks(false);
    // With both off, every click on a link reaches FollowLink through anchorClicked and the
    // browser itself moves nowhere.
    browser_->setOpenExternalLinks(false);
    splitter->addWidget(contents_);
    splitter->addWidget(browser_);
    // Only the browser takes extra width when the window grows; the contents keep their share.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 660});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    // Both buttons start disabled; from here on, backwardAvailable and forwardAvailable keep them
    // in step with the browser's history.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(home_, &QToolButton::clicked, this, [this] { ShowTopic(kDefaultTopic); });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::anchorClicked, this, &THelpWindow::FollowLink);
    // On every page change, the matching contents entry is selected, and the page's title is added
    // after the caption, or the bare caption is shown when the page has no title.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& source) {
        SyncContents(TopicOf(source));
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? tr("RovoradIDE Help")
                                       : tr("RovoradIDE Help") + " - " + title);
    });
    // Choosing an entry (click or arrow keys) shows its page; headings have none.
    connect(contents_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The item can be null, for instance when the current item goes away, and headings carry
        // no page, so in both cases nothing is shown.
        const QString local = item != nullptr ? item->data(0, kLocalRole).toString() : QString();
        if (!local.isEmpty()) ShowTopic(local);
    });

    // The contents are filled before the first page is shown, so the sourceChanged handler can
    // already select the default topic's entry.
    FillContents();
    ShowTopic(kDefaultTopic);
}

QString THelpWindow::FindPages(const QString& programFolder) {
    // Beside the program as built; then the installed layouts (program in <prefix>/bin or in
    // <prefix>/lib/rovoradide, pages under <prefix>/share).
    for (const QString& candidate :
         {programFolder + "/help", programFolder + "/../share/rovoradide/help",
          programFolder + "/../../share/doc/rovoradide/html"}) {
        // A candidate counts only when it holds the default topic as a file. The answer is
        // cleaned, so "<prefix>/bin/../share/rovoradide/help" comes back as
        // "<prefix>/share/rovoradide/help".
        if (QFileInfo(candidate + "/" + kDefaultTopic).isFile())
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    }
    return {};
}

THelpWindow* THelpWindow::ShowFor(QWidget* owner, const QString& pagesFolder) {
    THelpWindow* window = nullptr;
    if (owner != nullptr) {
        const QString folder = QDir::cleanPath(QFileInfo(pagesFolder).absoluteFilePath());
        // Only direct children are checked, and when several match the last one found is kept; the
        // folder is compared after the same cleaning the constructor applies.
        for (THelpWindow* child : owner->findChildren<THelpWindow*>(Qt::FindDirectChildrenOnly))
            if (child->PagesFolder() == folder) window = child;
    }
    if (window == nullptr) {
        window = new THelpWindow(pagesFolder, owner);
        // Without an owner nothing else would ever release it.
        if (owner == nullptr) window->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        // A window that already exists goes back to the default topic, the page a new window
        // starts on.
        window->ShowTopic(kDefaultTopic);
    }
    // Show, raise and activate, so that a window that is hidden or behind its owner comes to the
    // front.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// Splits at the first '#': "arrays.html#dd" gives page "arrays.html" and fragment "dd". The page
// is joined to the folder and cleaned, so "../x.html" ends outside the folder and is refused, as
// is an empty page or a missing file. A refusal gives an empty QUrl.
QUrl THelpWindow::TopicUrl(const QString& local) const {
    const qsizetype hash = local.indexOf('#');
    const QString page = hash < 0 ? local : local.left(hash);
    const QString path = QDir::cleanPath(pagesFolder_ + "/" + page);
    if (page.isEmpty() || !Inside(path, pagesFolder_) || !QFileInfo(path).isFile()) return {};
    QUrl url = QUrl::fromLocalFile(path);
    if (hash >= 0) url.setFragment(local.mid(hash + 1));
    return url;
}

bool THelpWindow::ShowTopic(const QString& local) {
    const QUrl url = TopicUrl(local);
    // TopicUrl's empty URL means refused; the browser keeps the page it has.
    if (!url.isValid() || url.isEmpty()) return false;
    browser_->setSource(url);
    return true;
}

QString THelpWindow::CurrentTopic() const {
    return TopicOf(browser_->source());
}

// The path is made relative to the folder and the fragment is put back, so "<folder>/arrays.html"
// with fragment "dd" becomes "arrays.html#dd", the same form the contents entries store.
QString THelpWindow::TopicOf(const QUrl& source) const {
    if (!source.isLocalFile()) return {};
    QString topic = QDir(pagesFolder_).relativeFilePath(source.toLocalFile());
    if (source.hasFragment()) topic += "#" + source.fragment();
    return topic;
}

void THelpWindow::FollowLink(const QUrl& url) {
    // A link that is only "#dd" has no path and stays on this page.
    if (url.isRelative() && url.path().isEmpty() && url.hasFragment()) {
        // An anchor on the page on screen.
        browser_->scrollToAnchor(url.fragment());
        return;
    }
    // Other links are resolved against the page on screen, so a relative "arrays.html" names a
    // file in the same folder as that page.
    const QUrl target = browser_->source().resolved(url);
    if (target.isLocalFile()) {
        const QString path = QDir::cleanPath(target.toLocalFile());
        // A local target outside the folder, or one that does not exist, is dropped without a
        // message.
        if (Inside(path, pagesFolder_) && QFileInfo(path).isFile()) browser_->setSource(target);
        return;
    }
    // Links that are not local files, such as web or mail addresses, go to the desktop's opener.
    platform::OpenDocument(target.toString().toStdString());
}

void THelpWindow::FillContents() {
    QFile file(pagesFolder_ + "/" + kContentsFile);
    // Without a contents file the tree stays empty, and the pages still show.
    if (!file.open(QIODevice::ReadOnly)) return;
    // At most 1 MiB (1 << 20 bytes) of the file is read.
    const QString text = QString::fromUtf8(file.read(1 << 20));
    std::vector<QTreeWidgetItem*> parents;  // parents[d] holds the last item at depth d
    for (const THelpContents::Entry& entry : THelpContents::Parse(text)) {
        // A depth deeper than the known parents is clamped. For depths 0, 3, 1, 0: the first entry
        // is top level; 3 is clamped to 1, so the second becomes a child of the first; the third
        // is also a child of the first (parents cut back to one); the fourth is top level again.
        const size_t depth = std::min<size_t>(static_cast<size_t>(entry.depth), parents.size());
        auto* item =
            depth == 0 ? new QTreeWidgetItem(contents_) : new QTreeWidgetItem(parents[depth - 1]);
        item->setText(0, entry.title);
        item->setData(0, kLocalRole, entry.local);
        parents.resize(depth);
        parents.push_back(item);
    }
    // Every level is shown opened.
    contents_->expandAll();
}

// An entry equal to the whole topic wins at once; otherwise the first entry whose page equals the
// topic without its anchor is used. For "arrays.html#dd", with entries "arrays.html" and then
// "arrays.html#dd", the second is selected.
void THelpWindow::SyncContents(const QString& topic) {
    const QString page = topic.section('#', 0, 0);
    QTreeWidgetItem* best = nullptr;
    for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
        const QString local = (*it)->data(0, kLocalRole).toString();
        if (local == topic) {
            best = *it;
            break;
        }
        if (best == nullptr && local == page) best = *it;
    }
    if (best != nullptr) {
        // The blocker keeps currentItemChanged from calling ShowTopic. Otherwise an entry matched
        // by page alone would load its page again and lose the anchor the browser is at.
        const QSignalBlocker blocker(contents_);
        contents_->setCurrentItem(best);
    }
}
