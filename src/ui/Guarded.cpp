#include "ui/Guarded.h"

#include "platform/Platform.h"

namespace ui {

void ShowHandlerError(const std::exception& error) {
    platform::ShowMessage(error.what());
}

void ShowUnknownHandlerError() {
    platform::ShowMessage("Unknown error");
}

void RunGuarded(const std::function<void()>& handler) {
    Guarded(handler)();
}

}  // namespace ui
