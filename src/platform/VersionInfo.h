#pragma once
// Version information of the program, fixed at build time from the project version.

#include <string>
#include <vector>

namespace platform {

struct VersionInfo {
    int major = 0;
    int minor = 0;
    int patch = 0;
    int build = 0;
    // The comment lines of the version information, shown one per line by the About box.
    std::vector<std::string> comments;
};

// The version the program was built as.
VersionInfo ProgramVersion();

// "V%02d.%02d.%02d" of the first three numbers: version 1.5.0.1 gives "V01.05.00".
std::string FormatVersion(const VersionInfo& version);

// The name of the running operating system, such as "Debian GNU/Linux 12 (bookworm)"; falls back
// to the kernel's name when the system describes itself nowhere.
std::string OperatingSystemName();

}  // namespace platform
