#pragma once
// The seam between the toolkit-free core and the desktop.
//
// The core never talks to a window system. Whatever it needs from the desktop (a message to the
// user, the beep, the busy cursor, the regional decimal separator, pending window events, opening
// an address or a file) goes through the functions below. Each forwards to a hook; the desktop
// program installs hooks backed by its toolkit, tests install recorders, and with nothing
// installed the core runs headless: messages and beeps vanish and the decimal separator is '.'.
//
// Example (a test that records messages):
//   std::vector<std::string> seen;
//   platform::Hooks hooks;
//   hooks.message = [&](const std::string& text) { seen.push_back(text); };
//   platform::ScopedHooks scope(hooks);   // restores the previous hooks when it goes
//   sequence.LoadFromFile("bad.txt");     // seen == {"Coordinate file error"}

#include <functional>
#include <string>

namespace platform {

struct Hooks {
    // A message box with one fixed text and an OK button; returns when the user closed it.
    std::function<void(const std::string& text)> message;
    // The default beep.
    std::function<void()> beep;
    // true: hourglass cursor on; false: back to the normal cursor.
    std::function<void(bool busy)> busyCursor;
    // The decimal separator of the user's regional settings.
    std::function<char()> decimalSeparator;
    // Lets the window system handle the events waiting for it.
    std::function<void()> processEvents;
    // Opens a web address, a "mailto:" address or a file with the desktop's default handler.
    std::function<void(const std::string& target)> openDocument;
};

// Replaces the installed hooks. Members left empty fall back to the headless defaults.
void Install(const Hooks& hooks);
// The hooks in force (members may be empty where the defaults apply).
const Hooks& Installed();

void ShowMessage(const std::string& text);
void Beep();
void SetBusyCursor(bool busy);
char DecimalSeparator();
void ProcessEvents();
void OpenDocument(const std::string& target);

// Installs hooks for the lifetime of the object and puts the previous ones back afterwards.
class ScopedHooks {
public:
    explicit ScopedHooks(const Hooks& hooks);
    ~ScopedHooks();
    ScopedHooks(const ScopedHooks&) = delete;
    ScopedHooks& operator=(const ScopedHooks&) = delete;

private:
    Hooks previous_;
};

// Shows the busy cursor while it lives, so that every way out of a long operation restores it.
class BusyCursor {
public:
    BusyCursor() { SetBusyCursor(true); }
    ~BusyCursor() { SetBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace platform
