/*
 * Builds the program's version from build-time macros and formats it as text. It also names the
 * running system, trying the os-release files first, then uname, then a fixed name per platform.
 */
#include "platform/VersionInfo.h"

#include <cstdio>
#include <fstream>

#include "platform/BuildVersion.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/utsname.h>
#endif

namespace platform {

VersionInfo ProgramVersion() {
    VersionInfo info;
    info.major = ROVORAD_VERSION_MAJOR;
    info.minor = ROVORAD_VERSION_MINOR;
    info.patch = ROVORAD_VERSION_PATCH;
    // The + 0 keeps the line valid when the tweak macro is defined empty, which then yields 0.
    info.build = ROVORAD_VERSION_TWEAK + 0;
    info.comments.push_back(ROVORAD_COMMENTS);
    return info;
}

std::string FormatVersion(const VersionInfo& version) {
    char text[64];
    // %02d pads to two digits only, so a part of 100 or more prints all its digits.
    std::snprintf(text, sizeof text, "V%02d.%02d.%02d", version.major, version.minor,
                  version.patch);
    return text;
}

std::string OperatingSystemName() {
    // os-release describes the distribution; PRETTY_NAME is the name meant for people.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            const std::string key = "PRETTY_NAME=";
            // rfind from position 0 matches only a line that starts with the key.
            if (line.rfind(key, 0) != 0) continue;
            std::string value = line.substr(key.size());
            // Strips one pair of matching quotes, so "\"X 1\"" becomes X 1. An unquoted value, or
            // one with mismatched quotes, stays as it is.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            // An empty value goes on to the next line or file rather than being returned.
            if (!value.empty()) return value;
        }
    }
#if defined(__unix__) || defined(__APPLE__)
    utsname name{};
    if (uname(&name) == 0) return std::string(name.sysname) + " " + name.release;
#endif
#if defined(_WIN32)
    return "Windows";
#else
    return "Unknown system";
#endif
}

}  // namespace platform
