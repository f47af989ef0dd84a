#pragma once
// Small text helpers shared by the interchange readers and writers: lines, fields and numbers
// written the same way whatever the locale.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace interop {

// The lines of a text; a line ends at CR LF, a lone CR or a lone LF.
inline std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

inline bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// Fields separated by runs of blanks (codes 0..32), and by `separator` too when it is not 0;
// with a separator, an empty field between two separators is kept.
// Example: Fields(" 1  2\t3 ", 0) gives 1 | 2 | 3; Fields("a, b,,c", ',') gives a | b | | c.
inline std::vector<std::string_view> Fields(std::string_view line, char separator = 0) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && IsBlank(line[i])) ++i;
    if (i == n) return fields;
    while (true) {
        size_t start = i;
        while (i < n && !IsBlank(line[i]) && line[i] != separator) ++i;
        fields.push_back(line.substr(start, i - start));
        while (i < n && IsBlank(line[i])) ++i;
        if (i == n) break;
        if (separator != 0 && line[i] == separator) {
            ++i;
            while (i < n && IsBlank(line[i])) ++i;
            if (i == n) {
                fields.push_back({});
                break;
            }
        }
    }
    return fields;
}

// A whole field as a decimal integer (optional sign), within 32 bits.
inline bool ToInteger(std::string_view field, int32_t& value) {
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc{} && end == field.data() + field.size() && !field.empty();
}

// A whole field as a finite real with a point decimal separator (optional sign and exponent).
inline bool ToReal(std::string_view field, double& value) {
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    if (field.empty()) return false;
    const char c = field.front();
    if (!(c == '-' || c == '.' || (c >= '0' && c <= '9'))) return false;  // no inf, nan
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value,
                                              std::chars_format::general);
    return error == std::errc{} && end == field.data() + field.size();
}

// Why a field that ToReal refused is no coordinate, for messages: "is out of range" for a
// number too large for a double (1e39 in a 32-bit field, 1e400), "is not a number" otherwise.
inline const char* RealProblem(std::string_view field) {
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value,
                                              std::chars_format::general);
    if (error == std::errc::result_out_of_range && end == field.data() + field.size())
        return "is out of range";
    return "is not a number";
}

// The shortest text that reads back as exactly `value`, with a point, whatever the locale;
// -0 is written 0. Example: 1.5 -> "1.5", 12.566370614359172 -> "12.566370614359172".
inline std::string Real(double value) {
    if (value == 0.0) return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Lower-case copy of an ASCII text.
inline std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace interop
