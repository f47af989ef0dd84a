/*
 * Maps format names both ways through one table, and guesses a format from text by a fixed order
 * of tests in which the first test that fits wins.
 */
#include "io/InteropFormat.h"

#include <algorithm>
#include <string>

#include "io/InteropText.h"

namespace {

struct Named {
    std::string_view name;
    TInteropFormat format;
};
// Name returns an empty view for a format missing from this table, and FromName matches exactly,
// so an upper-case name gives nullopt.
constexpr Named kNames[] = {{"native", TInteropFormat::Native},
                            {"pygimli", TInteropFormat::Pygimli},
                            {"r2", TInteropFormat::R2},
                            {"r3t", TInteropFormat::R3t},
                            {"csv", TInteropFormat::Csv},
                            {"ohmpi", TInteropFormat::Ohmpi}};

bool IsNativeHeader(std::string_view line) {
    // Splitting on both blanks and commas accepts "#,X,Y,Z" as well as "# X Y Z"; the letters must
    // be upper case.
    const auto fields = interop::Fields(line, ',');
    if (fields.size() == 4)
        return fields[0] == "#" && fields[1] == "X" && fields[2] == "Y" && fields[3] == "Z";
    if (fields.size() == 5)
        return fields[0] == "#" && fields[1] == "A" && fields[2] == "B" && fields[3] == "M" &&
               fields[4] == "N";
    return false;
}

}  // namespace

std::optional<TInteropFormat> TInteropFormats::FromName(std::string_view name) {
    for (const Named& n : kNames)
        if (n.name == name) return n.format;
    return std::nullopt;
}

std::string_view TInteropFormats::Name(TInteropFormat format) {
    for (const Named& n : kNames)
        if (n.format == format) return n.name;
    return {};
}

std::optional<TInteropFormat> TInteropFormats::Detect(std::string_view text) {
    const auto lines = interop::Lines(text);
    size_t i = 0;
    const auto nextFilled = [&]() -> std::string_view {
        while (i < lines.size() && interop::Fields(lines[i]).empty()) ++i;
        return i < lines.size() ? lines[i++] : std::string_view{};
    };
    const std::string_view first = nextFilled();
    // Text with no non-blank line gives nullopt before any test runs.
    if (first.empty()) return std::nullopt;
    // Every line is searched for a native header, not only the first, and this test comes before
    // all the others.
    for (const std::string_view line : lines)
        if (IsNativeHeader(line)) return TInteropFormat::Native;

    const std::string lowered = interop::Lower(first);  // the fields point into it
    const auto header = interop::Fields(lowered, ',');
    if (header.size() >= 4 && header[0] == "a" && header[1] == "b" && header[2] == "m" &&
        header[3] == "n")
        return TInteropFormat::Csv;

    const auto count = interop::Fields(first);
    int32_t n = 0;
    // Four integers on the first line mean ohmpi; because this is tested before the count line,
    // such a file never reaches the r2 or pygimli tests.
    if (count.size() == 4 && std::all_of(count.begin(), count.end(), [&n](std::string_view f) {
            return interop::ToInteger(f, n);
        }))
        return TInteropFormat::Ohmpi;
    if (count.size() != 1 || !interop::ToInteger(count[0], n)) return std::nullopt;
    // The second non-blank line decides: a leading '#' or any non-integer field means pygimli,
    // five integers mean r2, nine mean r3t, and any other count means pygimli; a line "3" followed
    // by "1 1 2 3 4" gives r2.
    const std::string_view second = nextFilled();
    // A count alone is an r2 file without measurements: a pygimli file always goes on (the
    // positions' count is followed by the data count at least).
    if (second.empty()) return TInteropFormat::R2;
    const auto fields = interop::Fields(second);
    if (!fields.empty() && fields[0].front() == '#') return TInteropFormat::Pygimli;
    int32_t value = 0;
    for (const std::string_view f : fields)
        if (!interop::ToInteger(f, value)) return TInteropFormat::Pygimli;
    if (fields.size() == 5) return TInteropFormat::R2;
    if (fields.size() == 9) return TInteropFormat::R3t;
    return TInteropFormat::Pygimli;
}
