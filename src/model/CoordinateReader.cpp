#include "model/CoordinateReader.h"

#include <cfloat>
#include <cmath>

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

int32_t ElectrodeNumber(std::string_view field) {
    int32_t n = 0;
    return numfmt::ParseInteger(field, n) ? n : kHighestStoredNumber + 1;
}

bool Storable(int32_t n) {
    return n >= 0 && n <= kHighestStoredNumber;
}

// A coordinate as the table stores it; false when the text is no number or the value does not
// fit a 32-bit float (it would turn into an infinity).
bool ParseCoordinate(std::string_view field, char decimalSeparator, float& value) {
    double v = 0.0;
    if (!numfmt::ParseReal(field, decimalSeparator, v)) return false;
    if (!(std::fabs(v) <= FLT_MAX)) return false;
    value = static_cast<float>(v);
    return true;
}

// The rescue for comma decimal separators: the line split on white space only must give an
// electrode number the reader stores and three readable coordinates; then they are stored.
bool ReadBlankSeparated(std::string_view line, char decimalSeparator, TCable& cable) {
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
    if (count != 4) return false;
    const int32_t n = ElectrodeNumber(fields[0]);
    if (!Storable(n)) return false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (!ParseCoordinate(fields[1], decimalSeparator, x) ||
        !ParseCoordinate(fields[2], decimalSeparator, y) ||
        !ParseCoordinate(fields[3], decimalSeparator, z))
        return false;
    Electrode& slot = cable.Electrodes[n];
    slot.X = x;
    slot.Y = y;
    slot.Z = z;
    slot.Defined = n;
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
                                                  TCable& cable) {
    Result result;
    bool inHeader = true;
    bool dataLineSeen = false;
    ForEachLine(text, [&](std::string_view line) {
        if (inHeader) {
            if (line.find('#') == std::string_view::npos) return true;
            if (line.find('X') != std::string_view::npos) {
                inHeader = false;
                return true;
            }
            if (line.find('A') != std::string_view::npos) return true;
            result.error = true;
            return false;
        }
        dataLineSeen = true;
        const Fields fields = SplitFields(line);
        if (fields.count != 4) {
            if (decimalSeparator == ',' && line.find(',') != std::string_view::npos &&
                ReadBlankSeparated(line, decimalSeparator, cable))
                ++result.accepted;
            return true;
        }
        const int32_t n = ElectrodeNumber(fields.text[0]);
        if (!Storable(n)) return true;
        // Coordinates are stored one after the other: a failing field leaves the ones before it.
        Electrode& slot = cable.Electrodes[n];
        float* const targets[3] = {&slot.X, &slot.Y, &slot.Z};
        for (int k = 0; k < 3; ++k) {
            if (!ParseCoordinate(fields.text[k + 1], decimalSeparator, *targets[k])) {
                result.error = true;
                return false;
            }
        }
        slot.Defined = n;
        ++result.accepted;
        return true;
    });
    if (!result.error && !dataLineSeen) result.error = true;
    return result;
}
