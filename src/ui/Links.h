#pragma once
// Addresses the program opens: the maker's web site and its support mail.

namespace links {
inline constexpr const char* kWebSite = "https://www.rovorad-geophysics.example";
inline constexpr const char* kHomePage = "https://www.rovorad-geophysics.example/";
inline constexpr const char* kSupportPage = "https://www.rovorad-geophysics.example/Support/support.html";
inline constexpr const char* kDownloadPage =
    "https://www.rovorad-geophysics.example/Support/Download/Download_geophy.html";
inline constexpr const char* kSupportMail = "support@rovorad-geophysics.example";
// The help file, looked for in the program's folder.
inline constexpr const char* kHelpFile = "RovoradIDE.chm";
}  // namespace links
