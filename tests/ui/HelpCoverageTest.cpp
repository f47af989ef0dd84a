// The help pages speak of everything the window offers: each menu command and each control of
// the array panel, read from the built window (its menus and panel as a user meets them), is
// named in the text of some page.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

#include "MainWindowDriver.h"
#include "ui/HelpWindow.h"

using uitest::MainWindowDriver;

namespace {

// A caption as the pages would write it: no mnemonic mark, no trailing "..." or " :", blanks
// folded, lower case.
QString Plain(QString text) {
    text.remove('&');
    text = text.simplified();
    if (text.endsWith("...")) text.chop(3);
    if (text.endsWith(':')) text.chop(1);
    return text.simplified().toLower();
}

// The text of every page, as a reader sees it (tags dropped, entities decoded).
QString PagesText() {
    const QString folder = THelpWindow::FindPages(QCoreApplication::applicationDirPath());
    QString all;
    for (const QString& name : QDir(folder).entryList({"*.html"})) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        QTextDocument page;
        page.setHtml(QString::fromUtf8(file.readAll()));
        all += page.toPlainText() + "\n";
    }
    return all.simplified().toLower();
}

void AddMenu(const QList<QAction*>& actions, QStringList& captions) {
    for (QAction* action : actions) {
        if (action->isSeparator()) continue;
        captions << Plain(action->text());
        if (action->menu() != nullptr) AddMenu(action->menu()->actions(), captions);
    }
}

}  // namespace

class HelpCoverageTest : public QObject {
    Q_OBJECT
  private slots:
    void everyMenuCommandAndPanelControlIsExplained() {
        const QString pages = PagesText();
        QVERIFY2(pages.size() > 1000, "no help pages found beside the test");
        MainWindowDriver d;
        d.Click("Next1Btn");
        d.Click("Next2Btn");
        d.Click("New3Btn");

        QStringList menu;
        AddMenu(d.frm->menuBar()->actions(), menu);
        // The grid's own command (its context menu and Ctrl+G).
        for (QAction* action : d.Grid()->actions()) menu << Plain(action->text());
        QVERIFY(menu.contains("open") && menu.contains("plot") && menu.contains("about"));

        QStringList panel;
        QWidget* quadripoles = d.W("QuadripolePanel1");
        for (QWidget* control : quadripoles->findChildren<QWidget*>()) {
            if (auto* button = qobject_cast<QAbstractButton*>(control);
                button && !button->text().isEmpty())
                panel << Plain(button->text());
            if (auto* box = qobject_cast<QGroupBox*>(control)) panel << Plain(box->title());
            // Captions, not the value displays beside them.
            if (auto* label = qobject_cast<QLabel*>(control);
                label && !label->objectName().endsWith("Txt") && !label->text().isEmpty())
                panel << Plain(label->text());
            if (auto* list = qobject_cast<QComboBox*>(control);
                list && (list->objectName() == "ArrayTypeList" ||
                         list->objectName() == "BoreholeArrayTypeList"))
                for (int i = 0; i < list->count(); ++i) panel << Plain(list->itemText(i));
        }
        QVERIFY(panel.contains("compute") && panel.contains("max |k|"));

        QStringList missing;
        for (const QString& caption : menu + panel)
            if (!caption.isEmpty() && !pages.contains(caption)) missing << caption;
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable("not in the help: " + missing.join(", ")));
    }
};

QTEST_MAIN(HelpCoverageTest)
#include "HelpCoverageTest.moc"
