#include "model/CoordinateReader.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <cstdint>
#include <string>
#include <utility>

#include "model/NumberFormat.h"

namespace {

// Electrode numbers the reader stores: slot 0 (no electrode, but its coordinates are kept) up to
// 2001; anything else is passed over.
constexpr int32_t kHighestStoredNumber = 2001;

bool IsBlank(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

// Calls visit(line) for every line of the text; a line ends at CR LF, a lone CR or a lone LF,
// and a line end at the very end of the text starts no further line.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        if (!visit(text.substr(pos, end - pos))) return;
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            pos = end + 2;
        else
            pos = end + 1;
    }
}

bool Storable(int32_t n) {
    return n >= 0 && n <= kHighestStoredNumber;
}

// A field as a message quotes it: printable ASCII kept, anything else shown as '?', long texts
// cut, so that no byte of the file reaches the user raw.
std::string Quoted(std::string_view field) {
    constexpr size_t kShown = 40;
    std::string out = "\"";
    for (size_t i = 0; i < field.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        out.push_back(c >= 32 && c < 127 ? static_cast<char>(c) : '?');
    }
    if (field.size() > kShown) out += "...";
    return out + "\"";
}

// Stores the three coordinate fields into the slot one after the other, so that a failing field
// leaves the ones before it. False with `detail` set when a field is no number (with
// `decimalSeparator` or a point) or lies beyond the 32-bit float range (it would turn into an
// infinity).
bool StoreCoordinates(const std::string_view (&fields)[3], char decimalSeparator, Electrode& slot,
                      std::string& detail, double* exact = nullptr) {
    static constexpr const char* kAxis[3] = {"X", "Y", "Z"};
    float* const targets[3] = {&slot.X, &slot.Y, &slot.Z};
    for (int k = 0; k < 3; ++k) {
        double v = 0.0;
        if (!numfmt::ParseReal(fields[k], decimalSeparator, v)) {
            detail = std::string("the ") + kAxis[k] + " coordinate " + Quoted(fields[k]) +
                     " is not a number";
            return false;
        }
        if (!(std::fabs(v) <= FLT_MAX)) {
            detail = std::string("the ") + kAxis[k] + " coordinate " + Quoted(fields[k]) +
                     " is beyond the 32-bit float range";
            return false;
        }
        *targets[k] = static_cast<float>(v);
        if (exact != nullptr) exact[k] = v;
    }
    return true;
}

// The line split at blanks alone, when that gives exactly 4 fields: an integer, then three
// numbers written with a point or a single comma as decimal separator. False otherwise.
bool SplitBlankSeparated(std::string_view line, int32_t& number, std::string_view (&coords)[3]) {
    std::string_view fields[4];
    int count = 0;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size()) break;
        const size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (count == 4) return false;
        fields[count++] = line.substr(start, i - start);
    }
    if (count != 4 || !numfmt::ParseInteger(fields[0], number)) return false;
    for (int k = 0; k < 3; ++k) {
        double ignored = 0.0;
        if (!numfmt::ParseReal(fields[k + 1], ',', ignored)) return false;
        coords[k] = fields[k + 1];
    }
    return true;
}

}  // namespace

void TCoordinateReader::ClearSlots(TCable& cable) {
    for (Electrode& slot : cable.Electrodes) slot = Electrode{0.0f, 0.0f, 0.0f, 0};
    cable.Electrodes[0].X = 99999.0f;
    cable.Electrodes[0].Y = 99999.0f;
}

TCoordinateReader::Fields TCoordinateReader::SplitFields(std::string_view line) {
    Fields fields;
    const auto add = [&fields](std::string&& text) {
        if (fields.count < Fields::kMaxKept) fields.text[fields.count] = std::move(text);
        ++fields.count;
    };
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && IsBlank(line[i])) ++i;
    while (i < n && fields.count <= Fields::kMaxKept) {
        std::string field;
        if (line[i] == '"') {
            ++i;
            while (i < n) {
                if (line[i] != '"') {
                    field.push_back(line[i++]);
                } else if (i + 1 < n && line[i + 1] == '"') {
                    field.push_back('"');
                    i += 2;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            const size_t start = i;
            while (i < n && !IsBlank(line[i]) && line[i] != ',') ++i;
            field.assign(line.substr(start, i - start));
        }
        add(std::move(field));
        while (i < n && IsBlank(line[i])) ++i;
        if (i < n && line[i] == ',') {
            ++i;
            while (i < n && IsBlank(line[i])) ++i;
            if (i == n) add(std::string());
        }
    }
    return fields;
}

TCoordinateReader::Result TCoordinateReader::Read(std::string_view text, char decimalSeparator,
                                                  TCable& cable, std::vector<Point>* points) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const auto record = [points](int32_t n, const double* exact, int64_t at) {
        if (points != nullptr)
            points->push_back(Point{n, exact[0], exact[1], exact[2], at});
    };
    const double passedOver[3] = {kNaN, kNaN, kNaN};
    Result result;
    bool inHeader = true;
    int64_t lineNumber = 0;
    size_t readUpTo = text.size();  // end of the line where reading stopped
    const auto fail = [&](std::string_view line, int64_t at, std::string detail) {
        result.error = true;
        result.line = at;
        result.detail = std::move(detail);
        readUpTo = static_cast<size_t>(line.data() - text.data()) + line.size();
        return false;
    };
    const auto count = [&result] {
        if (result.accepted < INT32_MAX) ++result.accepted;
    };
    ForEachLine(text, [&](std::string_view line) {
        ++lineNumber;
        if (inHeader) {
            if (line.find('#') == std::string_view::npos) return true;
            if (line.find('X') != std::string_view::npos) {
                inHeader = false;
                return true;
            }
            if (line.find('A') != std::string_view::npos) return true;
            return fail(line, lineNumber,
                        "no electrode section header (a \"#\" line without X or A)");
        }
        const Fields fields = SplitFields(line);
        if (fields.count != 4) {
            int32_t n = 0;
            std::string_view coords[3];
            if (!SplitBlankSeparated(line, n, coords)) return true;
            if (!Storable(n)) {
                record(n, passedOver, lineNumber);
                return true;
            }
            std::string detail;
            Electrode& slot = cable.Electrodes[n];
            double exact[3];
            if (!StoreCoordinates(coords, ',', slot, detail, exact))
                return fail(line, lineNumber, std::move(detail));
            slot.Defined = n;
            count();
            record(n, exact, lineNumber);
            return true;
        }
        int32_t n = 0;
        if (!numfmt::ParseInteger(fields.text[0], n)) return true;
        if (!Storable(n)) {
            record(n, passedOver, lineNumber);
            return true;
        }
        Electrode& slot = cable.Electrodes[n];
        const std::string_view coords[3] = {fields.text[1], fields.text[2], fields.text[3]};
        std::string detail;
        double exact[3];
        if (!StoreCoordinates(coords, decimalSeparator, slot, detail, exact))
            return fail(line, lineNumber, std::move(detail));
        slot.Defined = n;
        count();
        record(n, exact, lineNumber);
        return true;
    });
    if (!result.error && inHeader) {
        result.error = true;
        // Nothing but blanks: say so, rather than name a header an empty file cannot have.
        result.detail = text.find_first_not_of(" \t\r\n") == std::string_view::npos
                            ? "the file is empty"
                            : "no electrode section header";
    } else if (!result.error && result.accepted == 0) {
        result.error = true;
        result.detail = "no electrode line was found";
    }
    // Bytes no text holds: the user opened something else than a sequence file.
    if (result.error && text.substr(0, readUpTo).find('\0') != std::string_view::npos) {
        result.line = 0;
        result.detail = "not a text file";
    }
    return result;
}
