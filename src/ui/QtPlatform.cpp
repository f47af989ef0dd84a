/*
 * Fills a platform::Hooks with Qt-backed lambdas and hands it to platform::Install, so code
 * outside the UI can reach a message box, the beep, the wait cursor, the locale's decimal
 * separator, event processing and the desktop's opener.
 */
#include "ui/QtPlatform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QSpacerItem>
#include <QUrl>

#include "platform/Platform.h"

namespace qtplatform {

void InstallHooks() {
    platform::Hooks hooks;
    hooks.message = [](const std::string& text) {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                        QString::fromStdString(text), QMessageBox::Ok,
                        QApplication::activeWindow());
        // A short text makes a narrow box whose title bar cuts the title ("Rov...IDE"): the
        // box is kept wide enough for the title and the window buttons beside it.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
            const int titleWidth = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160;
            // The spacer goes in a new row below the existing ones and spans every column. Its
            // height is zero, so it only sets a minimum width for the box.
            grid->addItem(
                new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
        }
        // exec runs a local event loop, so the hook returns only once the box is closed.
        box.exec();
    };
    hooks.beep = [] { QApplication::beep(); };
    hooks.busyCursor = [](bool busy) {
        // Qt stacks override cursors, so each busy call with true needs a matching call with
        // false, or the wait cursor stays.
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
    hooks.decimalSeparator = [] {
        const QString point = QLocale::system().decimalPoint();
        // The hook returns one char, so a decimal point that is missing or outside ASCII (above
        // 0x7f) falls back to '.'. A locale using ',' gets ',' as is.
        return point.isEmpty() || point.at(0).unicode() > 0x7f ? '.' : point.at(0).toLatin1();
    };
    hooks.processEvents = [] { QApplication::processEvents(); };
    hooks.openDocument = [](const std::string& target) {
        const QString text = QString::fromStdString(target);
        // An absolute path becomes a file URL. Anything else is parsed as an address in tolerant
        // mode, which accepts some malformed input.
        const QUrl url = QFileInfo(text).isAbsolute() ? QUrl::fromLocalFile(text)
                                                      : QUrl(text, QUrl::TolerantMode);
        QDesktopServices::openUrl(url);
    };
    platform::Install(hooks);
}

}  // namespace qtplatform
