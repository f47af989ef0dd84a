// The program: starts the application with its title, shows the main window and runs until the
// window is closed. Every handler of the window catches its own errors (see ui/Guarded.h); the
// catch here covers building the window.

#include <QApplication>

#include <exception>

#include "platform/Platform.h"
#include "ui/Main.h"
#include "ui/QtPlatform.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("RovoradIDE");
    qtplatform::InstallHooks();
    try {
        TMainFrm mainForm;
        mainForm.show();
        QApplication::exec();
    } catch (const std::exception& error) {
        platform::ShowMessage(error.what());
    }
    return 0;
}
