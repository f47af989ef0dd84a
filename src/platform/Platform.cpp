/*
 * Holds one shared set of desktop hooks and forwards each platform call to its hook. When a hook
 * is empty the call does nothing, and the decimal separator falls back to '.'. ScopedHooks swaps a
 * set in for its lifetime.
 */
#include "platform/Platform.h"

namespace platform {
namespace {
Hooks& Current() {
    static Hooks hooks;
    return hooks;
}
}  // namespace

void Install(const Hooks& hooks) { Current() = hooks; }

const Hooks& Installed() { return Current(); }

void ShowMessage(const std::string& text) {
    if (Current().message) Current().message(text);
}

void Beep() {
    if (Current().beep) Current().beep();
}

void SetBusyCursor(bool busy) {
    if (Current().busyCursor) Current().busyCursor(busy);
}

char DecimalSeparator() { return Current().decimalSeparator ? Current().decimalSeparator() : '.'; }

void ProcessEvents() {
    if (Current().processEvents) Current().processEvents();
}

void OpenDocument(const std::string& target) {
    if (Current().openDocument) Current().openDocument(target);
}

// Copies the hooks in force, then installs the new set. Nested scopes must end in reverse order,
// or an older set is restored over a newer one.
ScopedHooks::ScopedHooks(const Hooks& hooks) : previous_(Current()) { Current() = hooks; }

ScopedHooks::~ScopedHooks() { Current() = previous_; }

}  // namespace platform
