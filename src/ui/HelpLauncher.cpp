/*
 * Chooses how to open the help. If the compiled help file exists and the chmViewer callback
 * answers true, the file is opened through the desktop. Otherwise the HTML pages are shown in the
 * help window, and failing both, a message names the two places looked in. DesktopOpensChm answers
 * true on Windows and false on macOS. On other Unix systems it asks xdg-mime whether a default
 * application handles either help MIME type.
 */
#include "ui/HelpLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "platform/Platform.h"
#include "ui/HelpWindow.h"
#include "ui/Links.h"

namespace {

// The desktop entry xdg-mime names as the default application for a MIME type, or empty.
QString DefaultApplication(const QString& xdgMime, const QString& mimeType) {
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.start(xdgMime, {"query", "default", mimeType});
    // Each wait is bounded so a hung xdg-mime cannot freeze the caller. On timeout the process is
    // killed and briefly reaped, and the answer is empty.
    if (!query.waitForStarted(2000)) return {};
    if (!query.waitForFinished(2000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

}  // namespace

QString THelpLauncher::CompiledFile(const QString& programFolder) {
    return programFolder + "/" + links::kHelpFile;
}

bool THelpLauncher::DesktopOpensChm() {
#if defined(Q_OS_WIN)
    return true;
#elif defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
    if (xdgMime.isEmpty()) return false;
    for (const char* type : {"application/vnd.ms-htmlhelp", "application/x-chm"})
        if (DefaultApplication(xdgMime, type).endsWith(".desktop")) return true;
    return false;
#else
    return false;
#endif
}

THelpLauncher::Route THelpLauncher::Show(QWidget* owner, const QString& programFolder,
                                         const std::function<bool()>& chmViewer) {
    const QString compiled = CompiledFile(programFolder);
    if (QFileInfo(compiled).isFile() && chmViewer && chmViewer()) {
        platform::OpenDocument(compiled.toStdString());
        return Route::CompiledFile;
    }
    const QString pages = THelpWindow::FindPages(programFolder);
    if (!pages.isEmpty()) {
        THelpWindow::ShowFor(owner, pages);
        return Route::HelpWindow;
    }
    platform::ShowMessage(tr("The help was not found: neither %1 nor its pages in %2.")
                              .arg(compiled, programFolder + "/help")
                              .toStdString());
    return Route::NotFound;
}
