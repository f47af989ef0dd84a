/*
 * Parses a sequence file in one of the interchange formats into a survey, keeping for each
 * quadripole the file line it came from. TSurveyImport::Read starts with the companion, for csv,
 * r2 and r3t when one is non-empty: it checks the companion's pair mark against the main text,
 * then reads its electrode positions and, for r3t, its string and electrode pairs. The format's
 * parser then adds the quadripoles and, for native and pygimli, the positions. A copy of the
 * result goes through FirstInvalidQuadripole, and a failure is reported on that quadripole's
 * source line. Each parser stops at its first Fault, which carries the line and whether the
 * companion is to blame; any fault empties the survey.
 */
#include "io/SurveyImport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "io/InteropText.h"
#include "io/SurveyExport.h"
#include "model/NumberFormat.h"
#include "model/Sequence.h"

namespace {

using interop::Fields;
using interop::ToInteger;
using interop::ToReal;

constexpr const char* kImportError = "Sequence import error";

// A reading failure on a given line (1-based; 0: none).
struct Fault {
    int64_t line;
    std::string detail;
    // Set when the companion is at fault, so Read names the companion file in the status.
    bool companion = false;
};

// The lines of a text with their 1-based numbers, blank lines left out.
struct Cursor {
    // All lines, blank ones included, so an index + 1 is the file's own line number even though
    // Take passes over blanks.
    std::vector<std::string_view> lines;
    size_t next = 0;
    explicit Cursor(std::string_view text) : lines(interop::Lines(text)) {}
    // The next line that holds a field, or nullopt at the end.
    std::optional<std::string_view> Take() {
        while (next < lines.size() && Fields(lines[next]).empty()) ++next;
        if (next == lines.size()) return std::nullopt;
        return lines[next++];
    }
    // After Take, next is one past the taken index, which is exactly the taken line's 1-based
    // number; before any Take it is 0.
    int64_t Line() const { return static_cast<int64_t>(next); }
    // As Take, passing over "#" comment lines too.
    std::optional<std::string_view> TakeData() {
        while (true) {
            auto line = Take();
            // Take returns only lines holding a field, so the first field is always there to test
            // for '#'.
            if (!line || Fields(*line)[0].front() != '#') return line;
        }
    }
};

std::string Quoted(std::string_view field) {
    // At most the first 40 characters are quoted, so a long malformed field keeps messages short.
    return "\"" + std::string(field.substr(0, 40)) + "\"";
}

// An electrode number of a row: an integer 0.. (0 only where the remote is allowed).
std::optional<Fault> Number(std::string_view field, bool remoteAllowed, int64_t line,
                            int32_t& value) {
    // Negatives never pass and 0 only where a remote is allowed: "0" fails in an ohmpi row but is
    // the remote in a csv row.
    if (!ToInteger(field, value) || value < 0 || (value == 0 && !remoteAllowed))
        return Fault{line, "the electrode number " + Quoted(field) + " is not valid"};
    // A well-formed number above kLastScannedSlot still fails.
    if (value > kLastScannedSlot)
        return Fault{line, "electrode " + std::to_string(value) + ": numbers go from 1 to " +
                               std::to_string(kLastScannedSlot)};
    return std::nullopt;
}

void AddQuadripole(TSurvey& survey, std::vector<int64_t>& lines, const Quadripole& q,
                   int64_t line) {
    survey.Quadripoles.push_back(q);
    lines.push_back(line);
}

std::optional<Fault> CheckCapacity(const TSurvey& survey, int64_t line) {
    // Called after each push, so it fails on the quadripole that takes the count one past
    // kMaxQuadripoles.
    if (survey.Quadripoles.size() > static_cast<size_t>(kMaxQuadripoles))
        return Fault{
            line, "the file holds more than " + std::to_string(kMaxQuadripoles) + " quadripoles"};
    return std::nullopt;
}

// A companion's header line split into its column names and the pair mark written as its last
// name (TSurveyExport::MarkedCompanion); the mark is empty when the header carries none.
struct MarkedHeader {
    std::string_view names;
    std::string_view mark;
};

MarkedHeader SplitPairMark(std::string_view header) {
    constexpr std::string_view kMarkStart = "rovorad pair";
    // Only the text after the last comma can be the mark; a header without a comma has none.
    const size_t comma = header.rfind(',');
    if (comma == std::string_view::npos) return {header, {}};
    std::string_view last = header.substr(comma + 1);
    while (!last.empty() && interop::IsBlank(last.front())) last.remove_prefix(1);
    while (!last.empty() && interop::IsBlank(last.back())) last.remove_suffix(1);
    // A table program may have quoted the name when it saved the file again.
    if (last.size() >= 2 && last.front() == '"' && last.back() == '"')
        last = last.substr(1, last.size() - 2);
    // A last name not starting with the mark text is an ordinary column and stays among the names.
    if (!last.starts_with(kMarkStart)) return {header, {}};
    return {header.substr(0, comma), last};
}

// Reads a companion electrode file into the survey; with `pairs`, its string and electrode
// columns too. A pair mark at the end of the header (checked by the caller) is no column.
std::optional<Fault> ReadCompanion(std::string_view text, TSurvey& survey,
                                   std::map<std::pair<int32_t, int32_t>, int32_t>* pairs,
                                   bool& buried, std::vector<int32_t>& remotes) {
    Cursor cursor(text);
    auto header = cursor.Take();
    // Comment lines before the header: the pair mark (checked by the caller) and notes.
    while (header && Fields(*header)[0].front() == '#') header = cursor.Take();
    if (!header) return Fault{0, "the electrode file is empty", true};
    std::map<std::string, size_t> column;
    const auto names = Fields(SplitPairMark(*header).names, ',');
    // Names are lowercased and the first of duplicate names wins, since try_emplace keeps an
    // existing key.
    for (size_t i = 0; i < names.size(); ++i) column.try_emplace(interop::Lower(names[i]), i);
    for (const char* name : {"n", "x", "y", "z"})
        if (!column.count(name))
            return Fault{cursor.Line(),
                         std::string("the electrode file has no \"") + name + "\" column", true};
    // The string and the electrode on it: "line" and "number" as the peers' electrode tables
    // name them, "string" and "electrode" in files of earlier versions.
    const char* stringColumn = column.count("line") ? "line" : "string";
    const char* rankColumn = column.count("number") ? "number" : "electrode";
    if (pairs != nullptr && (!column.count(stringColumn) || !column.count(rankColumn)))
        return Fault{cursor.Line(), "the electrode file has no \"line\" and \"number\" columns",
                     true};
    while (const auto line = cursor.Take()) {
        const auto fields = Fields(*line, ',');
        const int64_t at = cursor.Line();
        // Rows may have extra fields but not fewer than the header's names; the mark is not
        // counted, so a row needs only as many fields as the real columns.
        if (fields.size() < names.size())
            return Fault{at,
                         "the row has " + std::to_string(fields.size()) + " fields, not " +
                             std::to_string(names.size()),
                         true};
        TSurveyElectrode e;
        // Companion numbers cannot be 0: a remote is a real electrode flagged in the remote
        // column.
        if (auto fault = Number(fields[column["n"]], false, at, e.Number)) {
            fault->companion = true;
            return fault;
        }
        double* coordinates[3] = {&e.X, &e.Y, &e.Z};
        const char* axes[3] = {"x", "y", "z"};
        for (int k = 0; k < 3; ++k) {
            const std::string_view f = fields[column[axes[k]]];
            if (!ToReal(f, *coordinates[k]))
                return Fault{at,
                             std::string("the ") + axes[k] + " coordinate " + Quoted(f) + " " +
                                 interop::RealProblem(f),
                             true};
            if (!std::isfinite(*coordinates[k]))
                return Fault{at,
                             std::string("the ") + axes[k] + " coordinate " + Quoted(f) +
                                 " is not a finite number",
                             true};
        }
        // A flag is set only by "1" or "true", in any case; a missing column reads as unset.
        const auto flagged = [&](const char* name) {
            if (!column.count(name)) return false;
            const std::string flag = interop::Lower(fields[column[name]]);
            return flag == "1" || flag == "true";
        };
        const bool remote = flagged("remote");
        if (remote) remotes.push_back(e.Number);
        // A remote never makes the layout buried, matching the export, which writes 0 under buried
        // for remotes.
        if (flagged("buried") && !remote) buried = true;
        // A repeated number fails on the row that repeats it.
        if (survey.Find(e.Number) != nullptr)
            return Fault{at, "electrode " + std::to_string(e.Number) + " is listed twice", true};
        survey.SetElectrode(e);
        if (pairs != nullptr) {
            int32_t s = 0, r = 0;
            if (!ToInteger(fields[column[stringColumn]], s) ||
                !ToInteger(fields[column[rankColumn]], r))
                return Fault{at, "the string or electrode column is not a number", true};
            (*pairs)[{s, r}] = e.Number;
        }
    }
    return std::nullopt;
}

std::optional<Fault> Pygimli(std::string_view text, TSurvey& survey, std::vector<int64_t>& lines) {
    Cursor cursor(text);
    // The count may follow "#" comments; electrodes are then numbered 1..count by their order in
    // the file.
    const auto countLine = cursor.TakeData();
    int32_t count = 0;
    const auto countFields = countLine ? Fields(*countLine) : std::vector<std::string_view>{};
    if (countFields.empty() || !ToInteger(countFields[0], count) || count < 0)
        return Fault{cursor.Line(), "the first line does not give the electrode count"};

    // Position columns: named by a "#" line right after the count, x y z otherwise.
    std::vector<std::string> columns{"x", "y", "z"};
    // The line after the count is read with Take, not TakeData, so a "#" column line is seen; any
    // other line is put back to be read as the first position.
    size_t mark = cursor.next;
    if (const auto line = cursor.Take(); line && Fields(*line)[0].front() == '#') {
        columns.clear();
        // Names are the text after the first '#', lowercased and split on blanks: "# x z" gives x
        // and z.
        const std::string names = interop::Lower(line->substr(line->find('#') + 1));
        for (const auto f : Fields(names)) columns.emplace_back(f);
        if (std::find(columns.begin(), columns.end(), "x") == columns.end())
            return Fault{cursor.Line(), "the position columns name no x"};
    } else {
        cursor.next = mark;
    }
    const auto has = [&](const char* name) {
        return std::find(columns.begin(), columns.end(), name) != columns.end();
    };
    // Naming z without y marks a borehole: "# x z" reads as one, "# x y z" and the default columns
    // do not.
    survey.Borehole = has("z") && !has("y");
    for (int32_t i = 1; i <= count; ++i) {
        const auto line = cursor.TakeData();
        if (!line)
            return Fault{cursor.Line(), "the file ends after " + std::to_string(i - 1) + " of " +
                                            std::to_string(count) + " electrode positions"};
        // Checked per electrode, so a count above kLastScannedSlot fails only once that many
        // positions have been read.
        if (i > kLastScannedSlot)
            return Fault{cursor.Line(), "the file lists more than " +
                                            std::to_string(kLastScannedSlot) + " electrodes"};
        const auto fields = Fields(*line);
        if (fields.size() < columns.size())
            return Fault{cursor.Line(), "the position line has " + std::to_string(fields.size()) +
                                            " columns, not " + std::to_string(columns.size())};
        TSurveyElectrode e{i, 0.0, 0.0, 0.0};
        // Columns other than x, y and z are skipped; a y or z the file does not name stays 0.
        for (size_t c = 0; c < columns.size(); ++c) {
            double value = 0.0;
            double* target = columns[c] == "x"   ? &e.X
                             : columns[c] == "y" ? &e.Y
                             : columns[c] == "z" ? &e.Z
                                                 : nullptr;
            if (target == nullptr) continue;
            if (!ToReal(fields[c], value))
                return Fault{cursor.Line(), "the " + columns[c] + " coordinate " +
                                                Quoted(fields[c]) + " " +
                                                interop::RealProblem(fields[c])};
            if (!std::isfinite(value))
                return Fault{cursor.Line(), "the " + columns[c] + " coordinate " +
                                                Quoted(fields[c]) + " is not a finite number"};
            *target = value;
        }
        // The unified format gives elevations (z up); a borehole layout holds depths.
        if (survey.Borehole) e.Z = e.Z == 0.0 ? 0.0 : -e.Z;
        survey.Electrodes.push_back(e);
    }

    const auto dataLine = cursor.TakeData();
    int32_t rows = 0;
    const auto dataFields = dataLine ? Fields(*dataLine) : std::vector<std::string_view>{};
    // The data count follows the positions, again after any "#" comments; a count above
    // kMaxQuadripoles fails before any row is read.
    if (dataFields.empty() || !ToInteger(dataFields[0], rows) || rows < 0)
        return Fault{cursor.Line(), "the line after the positions does not give the data count"};
    if (rows > kMaxQuadripoles)
        return Fault{cursor.Line(), "the file holds more than " + std::to_string(kMaxQuadripoles) +
                                        " quadripoles"};
    std::vector<std::string> data{"a", "b", "m", "n"};
    mark = cursor.next;
    // The same put-back as for positions: only a "#" line right after the count names the data
    // columns, a b m n otherwise.
    if (const auto line = cursor.Take(); line && Fields(*line)[0].front() == '#') {
        data.clear();
        const std::string names = interop::Lower(line->substr(line->find('#') + 1));
        for (const auto f : Fields(names)) data.emplace_back(f);
    } else {
        cursor.next = mark;
    }
    size_t at[4];
    const char* names[4] = {"a", "b", "m", "n"};
    // Each of a, b, m and n must be named; other columns such as k are allowed and ignored.
    for (int k = 0; k < 4; ++k) {
        const auto it = std::find(data.begin(), data.end(), names[k]);
        if (it == data.end())
            return Fault{cursor.Line(), std::string("the data columns name no ") + names[k]};
        at[k] = static_cast<size_t>(it - data.begin());
    }
    for (int32_t i = 0; i < rows; ++i) {
        const auto line = cursor.TakeData();
        if (!line)
            return Fault{cursor.Line(), "the file ends after " + std::to_string(i) + " of " +
                                            std::to_string(rows) + " data rows"};
        const auto fields = Fields(*line);
        if (fields.size() < data.size())
            return Fault{cursor.Line(), "the data row has " + std::to_string(fields.size()) +
                                            " columns, not " + std::to_string(data.size())};
        int32_t n[4];
        // 0 passes as the remote in every electrode column.
        for (int k = 0; k < 4; ++k)
            if (auto fault = Number(fields[at[k]], true, cursor.Line(), n[k])) return fault;
        AddQuadripole(survey, lines, {n[0], n[1], n[2], n[3]}, cursor.Line());
    }
    return std::nullopt;
}

std::optional<Fault> Protocol(bool threeD, std::string_view text, TSurvey& survey,
                              std::vector<int64_t>& lines,
                              const std::map<std::pair<int32_t, int32_t>, int32_t>* pairs) {
    Cursor cursor(text);
    // The count must be the first line with a field: this parser skips no "#" comments, here or in
    // the rows.
    const auto countLine = cursor.Take();
    const int64_t countAt = cursor.Line();
    int32_t count = 0;
    const auto countFields = countLine ? Fields(*countLine) : std::vector<std::string_view>{};
    if (countFields.empty() || !ToInteger(countFields[0], count) || count < 0)
        return Fault{cursor.Line(), "the first line does not give the measurement count"};
    if (count > kMaxQuadripoles)
        return Fault{cursor.Line(), "the file holds more than " + std::to_string(kMaxQuadripoles) +
                                        " quadripoles"};
    std::map<std::pair<int32_t, int32_t>, int32_t> numbered;  // r3t without companion
    std::vector<std::pair<std::pair<int32_t, int32_t>, size_t>> unnumbered;
    // r2 rows hold the index then A, B, M, N; r3t rows hold the index then a string and electrode
    // pair for each pole, 9 fields in all.
    const size_t width = threeD ? 9 : 5;
    for (int32_t i = 0; i < count; ++i) {
        const auto line = cursor.Take();
        if (!line)
            return Fault{cursor.Line(), "the file ends after " + std::to_string(i) + " of " +
                                            std::to_string(count) + " measurements"};
        const auto fields = Fields(*line);
        if (fields.size() < width)
            return Fault{cursor.Line(), "the row has " + std::to_string(fields.size()) +
                                            " fields, not " + std::to_string(width)};
        int32_t v[9];
        for (size_t k = 0; k < width; ++k) {
            // Every field, the row index included, must be an integer from 1, so these formats
            // have no remote 0.
            if (!ToInteger(fields[k], v[k]) || v[k] < 1)
                return Fault{cursor.Line(),
                             "the field " + Quoted(fields[k]) + " is not a number from 1 up"};
        }
        Quadripole q{};
        int32_t* out[4] = {&q.A, &q.B, &q.M, &q.N};
        for (int k = 0; k < 4; ++k) {
            // r2 takes the electrode numbers straight from fields 1 to 4.
            if (!threeD) {
                *out[k] = v[1 + k];
                continue;
            }
            // For pole k the pair is fields 1+2k and 2+2k: B uses fields 3 and 4.
            const std::pair<int32_t, int32_t> key{v[1 + 2 * k], v[2 + 2 * k]};
            if (pairs != nullptr) {
                const auto it = pairs->find(key);
                if (it == pairs->end())
                    return Fault{cursor.Line(), "string " + std::to_string(key.first) +
                                                    " electrode " + std::to_string(key.second) +
                                                    " has no position"};
                *out[k] = it->second;
            } else {
                // Without a companion each distinct pair is noted now and numbered after all rows;
                // the pole holds -1 until then and its slot, quadripole index * 4 + pole, is
                // remembered.
                numbered.try_emplace(key, 0);
                *out[k] = -1;
                unnumbered.push_back({key, survey.Quadripoles.size() * 4 + k});
            }
        }
        AddQuadripole(survey, lines, q, cursor.Line());
    }
    // Rows past the count would be lost without a word: the count is wrong, or the file is.
    if (cursor.Take())
        return Fault{cursor.Line(), "the file holds more measurement rows than the count " +
                                        std::to_string(count) + " on line " +
                                        std::to_string(countAt)};
    if (threeD && pairs == nullptr) {
        int32_t next = 0;
        // Pairs get numbers from 1 in the map's key order, string then electrode: pairs (2,1),
        // (1,3), (1,1) become (1,1)=1, (1,3)=2, (2,1)=3.
        for (auto& [key, number] : numbered) number = ++next;
        for (const auto& [key, slot] : unnumbered) {
            // slot / 4 is the quadripole and slot % 4 the pole, A, B, M or N.
            Quadripole& q = survey.Quadripoles[slot / 4];
            int32_t* out[4] = {&q.A, &q.B, &q.M, &q.N};
            *out[slot % 4] = numbered[key];
        }
    }
    return std::nullopt;
}

std::optional<Fault> Csv(std::string_view text, TSurvey& survey, std::vector<int64_t>& lines) {
    Cursor cursor(text);
    const auto header = cursor.Take();
    // An empty or blank-only file fails with no line number.
    if (!header) return Fault{0, "the file is empty"};
    std::map<std::string, size_t> column;
    const auto names = Fields(*header, ',');
    // Names are lowercased with the first duplicate winning; the four needed columns may appear in
    // any order and other columns are ignored.
    for (size_t i = 0; i < names.size(); ++i) column.try_emplace(interop::Lower(names[i]), i);
    for (const char* name : {"a", "b", "m", "n"})
        if (!column.count(name))
            return Fault{cursor.Line(), std::string("the header names no \"") + name + "\" column"};
    while (const auto line = cursor.Take()) {
        const auto fields = Fields(*line, ',');
        if (fields.size() < names.size())
            return Fault{cursor.Line(), "the row has " + std::to_string(fields.size()) +
                                            " fields, not " + std::to_string(names.size())};
        int32_t n[4];
        const char* keys[4] = {"a", "b", "m", "n"};
        for (int k = 0; k < 4; ++k)
            if (auto fault = Number(fields[column[keys[k]]], true, cursor.Line(), n[k]))
                return fault;
        AddQuadripole(survey, lines, {n[0], n[1], n[2], n[3]}, cursor.Line());
        if (auto fault = CheckCapacity(survey, cursor.Line())) return fault;
    }
    return std::nullopt;
}

// The ohmpi sequence: "A B M N" rows of electrode numbers from 1; no positions.
std::optional<Fault> Ohmpi(std::string_view text, TSurvey& survey, std::vector<int64_t>& lines) {
    Cursor cursor(text);
    while (const auto line = cursor.TakeData()) {
        const auto fields = Fields(*line);
        if (fields.size() != 4)
            return Fault{cursor.Line(), "the row has " + std::to_string(fields.size()) +
                                            " fields, not 4 (A B M N)"};
        int32_t n[4];
        for (int k = 0; k < 4; ++k)
            if (auto fault = Number(fields[static_cast<size_t>(k)], false, cursor.Line(), n[k]))
                return fault;
        AddQuadripole(survey, lines, {n[0], n[1], n[2], n[3]}, cursor.Line());
        if (auto fault = CheckCapacity(survey, cursor.Line())) return fault;
    }
    return std::nullopt;
}

// The native sequence text: the fields of a line split on commas and blanks, or on blanks
// alone when that gives the expected count (comma decimals under a blank separator).
std::vector<std::string_view> NativeFields(std::string_view line, size_t expected) {
    // The comma split comes first; the blank split is used only when it alone gives the expected
    // count: "3 1,5 2,0 0" gives 6 fields on commas and blanks but 4 on blanks.
    auto fields = Fields(line, ',');
    if (fields.size() != expected) {
        auto blank = Fields(line);
        if (blank.size() == expected) return blank;
    }
    return fields;
}

std::optional<Fault> Native(std::string_view text, TSurvey& survey, std::vector<int64_t>& lines,
                            bool& positions) {
    Cursor cursor(text);
    enum { kNone, kElectrodes, kQuadripoles } section = kNone;
    bool any = false;
    while (const auto line = cursor.Take()) {
        const int64_t at = cursor.Line();
        // Any line holding '#' is a section header; 'X' is tested before 'A', so a header holding
        // both opens the electrode section, and positions are set only by an electrode header.
        if (line->find('#') != std::string_view::npos) {
            if (line->find('X') != std::string_view::npos) {
                section = kElectrodes;
                positions = true;
            } else if (line->find('A') != std::string_view::npos) {
                section = kQuadripoles;
            } else {
                return Fault{at, "the line is neither an electrode nor a quadripole header"};
            }
            any = true;
            continue;
        }
        if (section == kNone) continue;  // free comment before the first header
        if (section == kElectrodes) {
            const auto f = NativeFields(*line, 4);
            if (f.size() != 4)
                return Fault{
                    at, "the electrode line has " + std::to_string(f.size()) + " fields, not 4"};
            TSurveyElectrode e;
            if (auto fault = Number(f[0], false, at, e.Number)) return fault;
            double* c[3] = {&e.X, &e.Y, &e.Z};
            for (int k = 0; k < 3; ++k) {
                // ParseReal gets ',' as its extra argument, matching the comma decimals
                // NativeFields allows; the repeated call in the message only tells a parsed but
                // non-finite value from text that is not a number.
                if (!numfmt::ParseReal(f[1 + k], ',', *c[k]) || !std::isfinite(*c[k]))
                    return Fault{at, "the coordinate " + Quoted(f[1 + k]) + " " +
                                         (numfmt::ParseReal(f[1 + k], ',', *c[k])
                                              ? "is out of range"
                                              : "is not a number")};
            }
            if (survey.Find(e.Number) != nullptr)
                return Fault{at, "electrode " + std::to_string(e.Number) + " is listed twice"};
            survey.SetElectrode(e);
        } else {
            const auto f = NativeFields(*line, 5);
            if (f.size() != 5)
                return Fault{
                    at, "the quadripole line has " + std::to_string(f.size()) + " fields, not 5"};
            int32_t position = 0;
            if (!ToInteger(f[0], position))
                return Fault{at, "the position " + Quoted(f[0]) + " is not a number"};
            int32_t n[4];
            for (int k = 0; k < 4; ++k)
                if (auto fault = Number(f[1 + k], true, at, n[k])) return fault;
            AddQuadripole(survey, lines, {n[0], n[1], n[2], n[3]}, at);
            if (auto fault = CheckCapacity(survey, at)) return fault;
        }
    }
    // A file with no "#" header fails even if it holds data lines, since lines before the first
    // header are passed over.
    if (!any) return Fault{0, "the file has no electrode or quadripole header"};
    return std::nullopt;
}

}  // namespace

TImportResult TSurveyImport::Read(TInteropFormat format, std::string_view text,
                                  const std::string& fileName, std::string_view companion,
                                  const std::string& companionName) {
    TImportResult result;
    std::vector<int64_t> lines;
    std::optional<Fault> fault;
    std::map<std::pair<int32_t, int32_t>, int32_t> pairs;
    // Only csv, r2 and r3t read a companion, and only a non-empty one; without one, csv and r2
    // have no positions.
    const bool withCompanion = format != TInteropFormat::Native &&
                               format != TInteropFormat::Pygimli &&
                               format != TInteropFormat::Ohmpi && !companion.empty();
    if (withCompanion) {
        std::string_view unmarked = companion;
        // A mismatched pair mark stops the import before the companion is read, and the companion
        // file is named in the failure.
        if (const auto torn = CheckPairMark(text, unmarked))
            fault = Fault{torn->line, torn->detail, true};
        else
            fault = ReadCompanion(companion, result.survey,
                                  format == TInteropFormat::R3t ? &pairs : nullptr, result.buried,
                                  result.remotes);
        // Set even when the companion failed; the fault branch below clears it.
        result.positions = true;
    }
    if (!fault) {
        switch (format) {
            case TInteropFormat::Native:
                fault = Native(text, result.survey, lines, result.positions);
                break;
            case TInteropFormat::Pygimli:
                result.positions = true;
                fault = Pygimli(text, result.survey, lines);
                break;
            case TInteropFormat::R2:
            case TInteropFormat::R3t:
                // r3t looks pairs up in the companion's map only when a companion was read;
                // otherwise it numbers them in key order itself.
                fault = Protocol(format == TInteropFormat::R3t, text, result.survey, lines,
                                 withCompanion ? &pairs : nullptr);
                break;
            case TInteropFormat::Csv:
                fault = Csv(text, result.survey, lines);
                break;
            case TInteropFormat::Ohmpi:
                fault = Ohmpi(text, result.survey, lines);
                break;
        }
    }
    result.lines = lines;
    if (!fault) {
        // Quadripole checks: positions only where the file gives them.
        TSurvey check = result.survey;
        std::string why;
        // Without positions, each nonzero number the quadripoles use gets an electrode at the
        // origin in the copy, so electrodes absent only because the file gives no positions are
        // present for the check.
        if (!result.positions) {
            for (const Quadripole& q : check.Quadripoles)
                for (const int32_t n : {q.A, q.B, q.M, q.N})
                    if (n != 0 && check.Find(n) == nullptr) check.SetElectrode({n, 0, 0, 0});
        }
        // bad indexes the quadripoles and lines holds each one's source line in the same order, so
        // the fault points at the offending row.
        if (const auto bad = check.FirstInvalidQuadripole(why)) fault = Fault{lines[*bad], why};
    }
    // Any fault yields an empty survey, and the status names the companion when it is to blame.
    if (fault) {
        result.status = TFileStatus::Failure(
            kImportError, fault->companion ? companionName : fileName, fault->line, fault->detail);
        result.survey = TSurvey{};
        result.positions = false;
        return result;
    }
    result.status = TFileStatus::Success(fileName);
    return result;
}

std::optional<TPairMarkFault> TSurveyImport::CheckPairMark(std::string_view mainText,
                                                           std::string_view& companion) {
    // Earlier versions wrote the mark as a comment line before the header.
    constexpr std::string_view kLineMarkStart = "# rovorad pair:";
    // The older form is a whole first line, compared with the text that form carries for this main
    // text: its size in bytes and the same checksum.
    if (companion.starts_with(kLineMarkStart)) {
        const size_t end = companion.find('\n');
        std::string_view mark = companion.substr(0, end == std::string_view::npos ? end : end + 1);
        // The mark line is removed from the caller's view, so what remains starts at the header.
        companion.remove_prefix(mark.size());
        while (!mark.empty() && (mark.back() == '\n' || mark.back() == '\r')) mark.remove_suffix(1);
        const std::string current = TSurveyExport::PairMark(mainText);
        const std::string expected = "# rovorad pair: " + std::to_string(mainText.size()) +
                                     " bytes, check " + current.substr(current.rfind(' ') + 1);
        if (mark == expected) return std::nullopt;
        return TPairMarkFault{
            1, std::string(kTornPair) +
                   "delete the electrode file's first line to use its positions as they are"};
    }
    // The mark as the last name of the header: the first line that is no "#" note.
    const auto lines = interop::Lines(companion);
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto fields = Fields(lines[i]);
        // Blank and "#" lines are passed over; the first other line is taken as the header.
        if (fields.empty() || fields[0].front() == '#') continue;
        const std::string_view mark = SplitPairMark(lines[i]).mark;
        // A header without a mark is accepted as it is; a mark must equal this main text's mark
        // exactly, size and checksum.
        if (mark.empty() || mark == TSurveyExport::PairMark(mainText)) return std::nullopt;
        // i + 1 is the header's line number, counting every line Lines returns.
        return TPairMarkFault{
            static_cast<int64_t>(i + 1),
            std::string(kTornPair) + "delete the last name of the electrode file's header (\"" +
                std::string(mark) + "\") to use its positions as they are"};
    }
    // A companion with no header line has no mark to check.
    return std::nullopt;
}
