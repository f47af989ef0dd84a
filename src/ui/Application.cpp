/*
 * Wraps every event delivery so an exception escaping a handler is shown through the platform
 * message box and the event counts as unhandled.
 */
#include "ui/Application.h"

#include <exception>

#include "platform/Platform.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        platform::ShowMessage(error.what());
    } catch (...) {
        platform::ShowMessage("Unknown error");
    }
    return false;
}
