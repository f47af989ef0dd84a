#pragma once
// Test helper: installs platform hooks that record what the core asks of the desktop.
//
//   PlatformRecorder recorder;              // in force until it goes out of scope
//   sequence.LoadFromFile(path);
//   EXPECT_EQ(recorder.messages, std::vector<std::string>{"Coordinate file error"});
//
// The decimal separator the core sees can be set with `separator`.

#include <string>
#include <vector>

#include "platform/Platform.h"

class PlatformRecorder {
public:
    std::vector<std::string> messages;
    int beeps = 0;
    int busyOn = 0;
    int busyOff = 0;
    char separator = '.';

    PlatformRecorder() : scope_(MakeHooks()) {}
    explicit PlatformRecorder(char decimalSeparator) : separator(decimalSeparator), scope_(MakeHooks()) {}

private:
    platform::Hooks MakeHooks() {
        platform::Hooks hooks;
        hooks.message = [this](const std::string& text) { messages.push_back(text); };
        hooks.beep = [this] { ++beeps; };
        hooks.busyCursor = [this](bool busy) { ++(busy ? busyOn : busyOff); };
        hooks.decimalSeparator = [this] { return separator; };
        return hooks;
    }
    platform::ScopedHooks scope_;
};
