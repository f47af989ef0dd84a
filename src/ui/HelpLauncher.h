#pragma once
// Help topics: the compiled help file where the desktop can show it, the program's own help
// window over the same pages everywhere else.
//
// The rule for "the desktop can show it" (DesktopOpensChm):
//   - Windows: always; the system's HTML Help viewer opens .chm files.
//   - Linux and other freedesktop systems: `xdg-mime query default application/vnd.ms-htmlhelp`
//     (or its alias application/x-chm) names a desktop entry within two seconds. Asking the
//     desktop to open the file is no test: the opener starts and reports success whether or not
//     anything can show the file.
//   - Anywhere else (macOS, no xdg-mime, no answer): no.
// Show opens the .chm only when that rule holds and the file is beside the program; otherwise it
// shows the pages in THelpWindow, and when those are missing too it says where it looked.
//
// Example:
//   THelpLauncher::Show(mainWindow, QCoreApplication::applicationDirPath(),
//                       THelpLauncher::DesktopOpensChm);

#include <QCoreApplication>
#include <QString>

#include <functional>

class QWidget;

class THelpLauncher {
    Q_DECLARE_TR_FUNCTIONS(THelpLauncher)

  public:
    enum class Route { CompiledFile, HelpWindow, NotFound };

    // The compiled help file's name, looked for in the program's folder.
    static QString CompiledFile(const QString& programFolder);

    static bool DesktopOpensChm();

    // Opens the help for a program living in programFolder, asking chmViewer (empty: no viewer)
    // whether the desktop shows .chm files; answers the road taken. The help window is owned by
    // owner and reused by later calls.
    static Route Show(QWidget* owner, const QString& programFolder,
                      const std::function<bool()>& chmViewer);
};
