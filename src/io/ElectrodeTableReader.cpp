/*
 * Turns an electrode table's text into numbered points. ForEachLine walks the lines, SplitFields
 * cuts each line into fields, and ReadPoint checks and converts one electrode's four fields. Parse
 * skips blank lines and one leading header, rejects repeated numbers and stops at the first fault
 * with a status naming the line. IsSequenceText reuses the same line walk and ReadPoint.
 */
#include "io/ElectrodeTableReader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Calls visit(line, lineNumber) for every line; stops early when visit returns false.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int64_t number = 0;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        ++number;
        if (!visit(line, number)) return;
        if (end == std::string_view::npos) return;
        size_t next = end + 1;
        // CR then LF is one break, but LF then CR counts as two and yields an empty line that
        // Parse skips.
        if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
        // A text that ends in a line break yields no trailing empty line, because this removal
        // empties the view and the loop ends.
        text.remove_prefix(next);
    }
}

// Comma or semicolon separated when the line holds either, blank separated otherwise.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    line = Trimmed(line);
    // Any comma or semicolon puts the whole line in separator mode, where empty fields count:
    // "1,2,3," gives four fields, and the empty last one then fails as a coordinate.
    if (line.find_first_of(",;") != std::string_view::npos) {
        while (true) {
            const size_t end = line.find_first_of(",;");
            fields.push_back(Trimmed(line.substr(0, end)));
            if (end == std::string_view::npos) break;
            line.remove_prefix(end + 1);
        }
        return fields;
    }
    while (!line.empty()) {
        size_t end = 0;
        while (end < line.size() && !IsBlank(line[end])) ++end;
        fields.push_back(line.substr(0, end));
        line.remove_prefix(end);
        line = Trimmed(line);
    }
    return fields;
}

std::optional<int64_t> ParseInteger(std::string_view text) {
    // from_chars takes no leading plus, so one is dropped first; a value beyond 64 bits fails and
    // reads as not a whole number.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> ParseCoordinate(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    // A finite double beyond the float range, such as 1e39, is refused here so that ReadPoint can
    // report it as out of range.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return value;
}

std::string Quoted(std::string_view text) {
    constexpr size_t kShown = 40;
    std::string shown(text.substr(0, kShown));
    if (text.size() > kShown) shown += "...";
    return "\"" + shown + "\"";
}

// Reads one electrode line; empty on success, otherwise what was wrong.
std::string ReadPoint(const std::vector<std::string_view>& fields, TElectrodePoint& point) {
    if (fields.size() != 4)
        return "expected 4 fields (n, x, y, z), found " + std::to_string(fields.size());
    const std::optional<int64_t> number = ParseInteger(fields[0]);
    if (!number) return "the electrode number " + Quoted(fields[0]) + " is not a whole number";
    // Checking the range before the cast keeps the number within 32 bits and a valid index into
    // Parse's firstLine table.
    if (*number < 1 || *number > TElectrodeTableReader::kLastNumber)
        return "the electrode number " + std::to_string(*number) + " is outside 1 to " +
               std::to_string(TElectrodeTableReader::kLastNumber);
    point.number = static_cast<int32_t>(*number);
    static const char* const kAxes[] = {"X", "Y", "Z"};
    double* const targets[] = {&point.x, &point.y, &point.z};
    for (int i = 0; i < 3; ++i) {
        const std::optional<double> value = ParseCoordinate(fields[i + 1]);
        if (!value) {
            // A number all the same, but beyond what a coordinate holds (1e39, 1e400).
            std::string_view field = fields[i + 1];
            if (!field.empty() && field.front() == '+') field.remove_prefix(1);
            double wide = 0.0;
            const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(),
                                                      wide, std::chars_format::general);
            // The field counts as a number when from_chars consumes all of it and either overflows
            // a double (1e400) or gives a finite value, which here must lie beyond the float range
            // (1e39); "inf" and "abc" are not numbers.
            const bool number =
                !field.empty() && end == field.data() + field.size() &&
                (error == std::errc::result_out_of_range ||
                 (error == std::errc() && std::isfinite(wide)));
            return std::string("the ") + kAxes[i] + " coordinate " + Quoted(fields[i + 1]) +
                   (number ? " is out of range" : " is not a number");
        }
        *targets[i] = *value;
    }
    return {};
}

}  // namespace

TFileStatus TElectrodeTableReader::Parse(std::string_view text, const std::string& fileName,
                                         std::vector<TElectrodePoint>& points) {
    points.clear();
    // Indexed by electrode number, this holds the line where each number was first read; 0 means
    // not yet seen, since lines count from 1.
    std::vector<int64_t> firstLine(kLastNumber + 1, 0);
    bool seenContent = false;
    TFileStatus status = TFileStatus::Success(fileName);
    ForEachLine(text, [&](std::string_view line, int64_t number) {
        const std::vector<std::string_view> fields = SplitFields(line);
        if (fields.empty()) return true;
        // Only the first non-blank line may be a header, and only when its first field is not an
        // integer; a later line like that fails in ReadPoint.
        const bool header = !seenContent && !ParseInteger(fields[0]);
        seenContent = true;
        if (header) return true;
        TElectrodePoint point;
        point.line = number;
        std::string fault = ReadPoint(fields, point);
        // The duplicate check runs only after ReadPoint succeeded, so point.number is in range for
        // firstLine.
        if (fault.empty() && firstLine[point.number] != 0)
            fault = "electrode " + std::to_string(point.number) +
                    " is listed twice (first on line " + std::to_string(firstLine[point.number]) +
                    ")";
        if (!fault.empty()) {
            status = TFileStatus::Failure(kMessage, fileName, number, fault);
            return false;
        }
        firstLine[point.number] = number;
        points.push_back(point);
        return true;
    });
    // This is checked only when no line failed, so an earlier fault keeps its own message; a file
    // holding only a header or blank lines ends here.
    if (status.ok && points.empty())
        status = TFileStatus::Failure(kMessage, fileName, 0, "the file lists no electrode");
    return status;
}

bool TElectrodeTableReader::IsSequenceText(std::string_view text) {
    bool sequence = false;
    ForEachLine(text, [&](std::string_view line, int64_t) {
        // A '#' anywhere on a line decides for a sequence file, but only if no earlier line read
        // as an electrode: the walk goes on while ReadPoint fails and stops at the first accepted
        // line, leaving false.
        if (line.find('#') != std::string_view::npos) {
            sequence = true;
            return false;
        }
        TElectrodePoint point;
        return !ReadPoint(SplitFields(line), point).empty();
    });
    return sequence;
}
