/*
 * Reads settings texts typed on the command line (separator, levels, remote electrode, array type)
 * into values, and builds ordered key/value records from results and writes them as JSON. Each
 * Parse function returns an empty string on success, or a sentence naming the field; on refusal
 * its output arguments are left unchanged. FormatLevels writes levels back in the compact form
 * that ParseLevels reads. Records are built with the Add methods, may be nested or joined flat,
 * and are then written by ToJson in the order their fields were added.
 */
#include "session/SettingsText.h"

#include <bitset>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "session/ArrayCatalog.h"
#include "session/SurveySettings.h"

namespace settingstext {

namespace {

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string lower;
    for (const char c : text)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return lower;
}

// A level 1..64 made of digits only; refused as soon as it passes 64.
bool ReadLevel(std::string_view text, int32_t& level) {
    // Digits only: "+3", "-1", "3.0" and "" are refused. "0" fails the final test.
    text = Trimmed(text);
    if (text.empty()) return false;
    level = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        level = level * 10 + (c - '0');
        // Stopping as soon as the value passes kNbLevels keeps a long run of digits from
        // overflowing.
        if (level > kNbLevels) return false;
    }
    return level >= 1;
}

bool ReadNumber(std::string_view text, double& value) {
    text = Trimmed(text);
    // from_chars does not accept a leading '+', so one is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used, so "1.5x" is refused. The finiteness test refuses the "inf" and
    // "nan" that from_chars would accept.
    return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
           std::isfinite(value);
}

std::string JsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    // to_chars with no format gives the shortest text that reads back to the same double.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : "null";
}

// A JSON string: quotes, backslashes and control characters escaped, UTF-8 passed through.
std::string JsonText(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned char>(c));
            json += buffer;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

}  // namespace

std::string ParseSeparator(std::string_view text, char& separator) {
    // The single characters are tested before trimming because trimming would reduce " " and "\t"
    // to an empty text.
    if (text == "," || text == " " || text == "\t") {
        separator = text.front();
        return {};
    }
    // Names ignore letter case and surrounding blanks: " Tab " is read as a tab.
    const std::string name = Lower(Trimmed(text));
    if (name == "comma")
        separator = ',';
    else if (name == "space")
        separator = ' ';
    else if (name == "tab" || name == "tabulation")
        separator = '\t';
    else
        return "Separator: \"" + std::string(text) + "\" is not comma, space or tab";
    return {};
}

std::string ParseLevels(std::string_view text, std::vector<int32_t>& levels) {
    const std::string refused = "Levels: \"" + std::string(text) +
                                "\" is not a level or range within 1 to 64, like 1-6 or 1,3,5";
    // A bitset indexed by level merges duplicates and overlaps and yields the levels in ascending
    // order: "5,1-3,2" gives 1, 2, 3, 5.
    std::bitset<kNbLevels + 1> chosen;
    std::string_view rest = text;
    while (true) {
        const size_t comma = rest.find(',');
        // An empty part, as in "1,,2" or a trailing comma, fails ReadLevel and refuses the whole
        // text.
        const std::string_view part = rest.substr(0, comma);
        const size_t dash = part.find('-');
        int32_t first = 0;
        int32_t last = 0;
        if (dash == std::string_view::npos) {
            if (!ReadLevel(part, first)) return refused;
            last = first;
        } else if (!ReadLevel(part.substr(0, dash), first) ||
                   !ReadLevel(part.substr(dash + 1), last) || first > last) {
            return refused;
        }
        for (int32_t level = first; level <= last; ++level) chosen.set(static_cast<size_t>(level));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // The caller's list is written only after every part has passed, so a refused text leaves it
    // as it was.
    levels.clear();
    for (int32_t level = 1; level <= kNbLevels; ++level)
        if (chosen.test(static_cast<size_t>(level))) levels.push_back(level);
    return {};
}

std::string FormatLevels(const std::vector<int32_t>& levels) {
    std::string text;
    // Writes runs of consecutive values as ranges: {1,2,3,5,7,8} gives "1-3,5,7-8", which
    // ParseLevels reads back to the same list.
    for (size_t i = 0; i < levels.size();) {
        size_t j = i;
        while (j + 1 < levels.size() && levels[j + 1] == levels[j] + 1) ++j;
        if (!text.empty()) text += ",";
        text += std::to_string(levels[i]);
        if (j > i) text += "-" + std::to_string(levels[j]);
        i = j + 1;
    }
    return text;
}

std::string ParseRemote(std::string_view text, double& x, double& z) {
    const size_t comma = text.find(',');
    double a = 0.0;
    double b = 0.0;
    // "1,2,3" is refused because the text after the first comma, "2,3", is not a number, so
    // exactly two numbers are accepted.
    if (comma == std::string_view::npos || !ReadNumber(text.substr(0, comma), a) ||
        !ReadNumber(text.substr(comma + 1), b))
        return "Remote: expected two numbers X,Z, not \"" + std::string(text) + "\"";
    x = a;
    z = b;
    return {};
}

std::string ParseArrayType(std::string_view name, bool borehole, int32_t& index) {
    // Find ignores letter case and surrounding blanks, so " DD " is found like "dd".
    const std::optional<int32_t> found = TArrayCatalog::Find(name, borehole);
    if (!found)
        return "Array type: unknown " + std::string(borehole ? "borehole" : "surface") +
               " array type \"" + std::string(name) + "\"; the valid ones are:\n" +
               TArrayCatalog::Listing(borehole);
    index = *found;
    return {};
}

// ---- Records ----

namespace {

// A new field of `kind` at the end of the record, its value still to be set.
TRecordField& NewField(TRecord& record, std::string key, TRecordField::Kind kind) {
    // The returned reference is valid only until the next field is added. Each Add sets the value
    // right away.
    TRecordField& field = record.fields.emplace_back();
    field.key = std::move(key);
    field.kind = kind;
    return field;
}

}  // namespace

void TRecord::Add(std::string key, int64_t value) {
    NewField(*this, std::move(key), TRecordField::kInteger).integer = value;
}

void TRecord::AddReal(std::string key, double value) {
    NewField(*this, std::move(key), TRecordField::kReal).real = value;
}

void TRecord::AddFlag(std::string key, bool value) {
    NewField(*this, std::move(key), TRecordField::kFlag).flag = value;
}

void TRecord::AddNull(std::string key) {
    NewField(*this, std::move(key), TRecordField::kNull);
}

void TRecord::AddText(std::string key, std::string value) {
    NewField(*this, std::move(key), TRecordField::kText).text = std::move(value);
}

void TRecord::Add(std::string key, TRecord value) {
    NewField(*this, std::move(key), TRecordField::kRecord).record = std::move(value);
}

// Copies the other record's fields flat at the end, not as a nested record; DesignRecord uses this
// to put the statistics keys beside its own. A repeated key is appended as it is.
void TRecord::Join(const TRecord& other) {
    fields.insert(fields.end(), other.fields.begin(), other.fields.end());
}

TRecord StatisticsRecord(const TListStatistics& statistics) {
    TRecord record;
    record.Add("quadripoles", statistics.quadripoles);
    record.Add("injections", statistics.injections);
    record.Add("channels_used", statistics.channelsUsed);
    record.AddReal("duration_s", statistics.durationSeconds);
    return record;
}

TRecord ResultRecord(int32_t electrodes, const TComputeResult& result) {
    TRecord record;
    record.Add("electrodes", electrodes);
    record.Add("original", StatisticsRecord(result.original));
    record.Add("optimized", StatisticsRecord(result.optimized));
    // With no optimized injection, gain is written as null rather than a number.
    if (result.optimized.injections != 0)
        record.AddReal("gain", result.gain);
    else
        record.AddNull("gain");
    record.AddFlag("full", result.full);
    if (!result.emptyReport.empty()) record.AddText("empty_reason", result.emptyReport);
    return record;
}

TRecord RestRecord(const TRestFigures& rest) {
    TRecord record;
    record.AddReal("asked_s", rest.askedSeconds);
    // An absent shortest rest is written as null so the key is always present.
    if (rest.shortestSeconds)
        record.AddReal("shortest_s", *rest.shortestSeconds);
    else
        record.AddNull("shortest_s");
    record.Add("short_measurements", rest.shortMeasurements);
    return record;
}

TRecord DesignRecord(const TSurveyDesignResult& result) {
    TRecord record;
    record.Add("electrodes", result.electrodes);
    record.Add("comprehensive", result.comprehensive);
    record.Add("candidates", result.candidates);
    record.Add("budget", result.budget);
    record.Join(StatisticsRecord(result.statistics));
    record.Add("bridges", result.bridges);
    record.AddReal("resolution", result.figure);
    record.AddReal("seconds", result.seconds);
    return record;
}

bool SetDesignBudget(std::string_view name, double value, TDesignSetting& design) {
    constexpr TDesignSetting::Budget kinds[] = {TDesignSetting::kInjections,
                                               TDesignSetting::kMinutes,
                                               TDesignSetting::kQuadripoles};
    // The name must match exactly, letter case included. kinds must keep the same order as
    // kDesignBudgetNames. An unknown name returns false and leaves design unchanged.
    for (size_t i = 0; i < std::size(kinds); ++i)
        if (name == kDesignBudgetNames[i]) {
            design.budget = kinds[i];
            design.value = value;
            return true;
        }
    return false;
}

TRecord CountsRecord(const TListCounts& counts) {
    TRecord record;
    record.Add("appended", counts.appended);
    record.Add("duplicates", counts.duplicates);
    record.Add("dropped_max_k", counts.droppedByK);
    record.Add("reciprocals_added", counts.reciprocalsAdded);
    record.Add("reciprocals_skipped", counts.reciprocalsSkipped);
    record.Add("bridges", counts.bridges);
    record.Add("left_out", counts.leftOut);
    record.AddFlag("scheduled", counts.scheduled);
    return record;
}

std::string ToJson(const TRecord& record) {
    std::string json = "{";
    for (const TRecordField& field : record.fields) {
        // A comma goes before every field but the first: anything beyond "{" means a field is
        // already written.
        if (json.size() > 1) json += ",";
        // Keys are the program's own lower-case words: nothing to escape.
        json += "\"" + field.key + "\":";
        switch (field.kind) {
            case TRecordField::kNull:
                json += "null";
                break;
            case TRecordField::kFlag:
                json += field.flag ? "true" : "false";
                break;
            case TRecordField::kInteger:
                json += std::to_string(field.integer);
                break;
            case TRecordField::kReal:
                // Reals go through JsonNumber, which writes a non-finite value as null because
                // JSON has no infinity.
                json += JsonNumber(field.real);
                break;
            case TRecordField::kText:
                json += JsonText(field.text);
                break;
            case TRecordField::kRecord:
                // Nested records are written recursively, as deep as they were built.
                json += ToJson(field.record);
                break;
        }
    }
    return json + "}";
}

}  // namespace settingstext
