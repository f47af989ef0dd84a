/*
 * Shows exceptions caught at handler boundaries through the platform's message call. RunGuarded
 * wraps a handler with Guarded and calls it at once.
 */
#include "ui/Guarded.h"

#include <QCoreApplication>

#include "platform/Platform.h"

namespace ui {

void ShowHandlerError(const std::exception& error) {
    platform::ShowMessage(error.what());
}

void ShowUnknownHandlerError() {
    platform::ShowMessage(QCoreApplication::translate("TMainFrm", "Unknown error").toStdString());
}

void RunGuarded(const std::function<void()>& handler) {
    Guarded(handler)();
}

}  // namespace ui
