#pragma once
// The table of bad settings that every face must refuse with the same sentence
// (tests/BadSettings.tsv), read by the command line's and the window's tests; the Python tests
// read the same file.

#include <fstream>
#include <string>
#include <vector>

namespace badsettings {

struct TRow {
    std::string setting;  // the Python argument's name: channels, injection_time, max_k ...
    std::string value;    // as typed
    std::string refusal;  // the sentence every face gives
};

// The rows of the file at `path` (empty when it cannot be read).
inline std::vector<TRow> Read(const std::string& path) {
    std::vector<TRow> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        const size_t first = line.find('\t');
        const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos) continue;
        rows.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1),
                        line.substr(second + 1)});
    }
    return rows;
}

// The command line's option for a setting: --max-k for max_k.
inline std::string Option(const std::string& setting) {
    std::string option = "--" + setting;
    for (char& c : option)
        if (c == '_') c = '-';
    return option;
}

}  // namespace badsettings
