#pragma once
// The desktop side of the platform seam, backed by Qt.

namespace qtplatform {

// Installs Qt implementations of every platform hook: a message box with one OK button titled
// with the application name, the application beep, the wait cursor, the first character of the
// system locale's decimal point, processing pending events, and opening an address or a file
// with the desktop's default handler. Needs a QApplication.
void InstallHooks();

}  // namespace qtplatform
