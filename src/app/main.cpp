// The program: starts the application with its title, shows the main window and runs until the
// window is closed.

#include <exception>

#include "platform/Platform.h"
#include "ui/Application.h"
#include "ui/Main.h"
#include "ui/QtPlatform.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    QApplication::setApplicationName("RovoradIDE");
    qtplatform::InstallHooks();
    try {
        TMainFrm mainForm;
        mainForm.show();
        TApplication::exec();
    } catch (const std::exception& error) {
        platform::ShowMessage(error.what());
    }
    return 0;
}
