#pragma once
// The words the two text faces (the command line and the Python module) share for settings and
// results: separator names, level lists, remote positions, array type names, and the records of
// statistics and list counts that become JSON objects and Python dicts with the same keys. Each
// parser answers an empty string on success and otherwise one sentence beginning with the name of
// what is wrong, the same sentence in both faces.
//
// Example:
//   std::vector<int32_t> levels;
//   settingstext::ParseLevels("1-6,8", levels);        // "" and {1, 2, 3, 4, 5, 6, 8}
//   settingstext::ParseLevels("2147483647", levels);   // "Levels: \"2147483647\" is not ..."
//   char separator = 0;
//   settingstext::ParseSeparator("tabulation", separator);  // "" and '\t'
//   settingstext::ToJson(settingstext::StatisticsRecord(stats))
//       // {"quadripoles":60,"injections":20,"channels_used":4,"duration_s":40}

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "session/SurveySession.h"

namespace settingstext {

// ",", " ", "\t", or their names "comma", "space", "tab" and "tabulation" (letter case and
// surrounding blanks aside for the names).
std::string ParseSeparator(std::string_view text, char& separator);

// Levels 1..64 as "1-6", "1,3,5" or "1-3,8" (blanks around the parts allowed): increasing and
// without repeats in `levels`. Numbers are read digit by digit and refused as soon as they pass
// 64, so no text can overflow or ask for a long range.
std::string ParseLevels(std::string_view text, std::vector<int32_t>& levels);
// The shortest such text for increasing levels: {1, 2, 3, 5} gives "1-3,5".
std::string FormatLevels(const std::vector<int32_t>& levels);

// "X,Z": where the remote electrode of pole arrays stands, two finite numbers.
std::string ParseRemote(std::string_view text, double& x, double& z);

// An array type by the window's caption or the command line's alias (TArrayCatalog).
std::string ParseArrayType(std::string_view name, bool borehole, int32_t& index);

// A record of named values in a fixed order: integers, reals, flags, texts, null, or a record
// nested.
struct TRecordField;
struct TRecord {
    std::vector<TRecordField> fields;

    void Add(std::string key, int64_t value);
    void AddReal(std::string key, double value);
    void AddFlag(std::string key, bool value);
    void AddNull(std::string key);
    void AddText(std::string key, std::string value);
    void Add(std::string key, TRecord value);
    // Appends the fields of another record.
    void Join(const TRecord& other);
};

struct TRecordField {
    enum Kind { kNull, kFlag, kInteger, kReal, kText, kRecord };
    std::string key;
    Kind kind = kNull;
    bool flag = false;
    int64_t integer = 0;
    double real = 0.0;
    std::string text;
    TRecord record;
};

// quadripoles, injections, channels_used, duration_s.
TRecord StatisticsRecord(const TListStatistics& statistics);
// electrodes, original, optimized, gain (null when the optimized list needs no injection), full,
// and empty_reason when the list came out empty (why, and the smallest layout that gives some).
TRecord ResultRecord(int32_t electrodes, const TComputeResult& result);
// appended, duplicates, dropped_max_k, reciprocals_added, reciprocals_skipped, bridges, left_out,
// scheduled.
TRecord CountsRecord(const TListCounts& counts);
// asked_s, shortest_s (null when no electrode measures after carrying current),
// short_measurements.
TRecord RestRecord(const TRestFigures& rest);

// electrodes, comprehensive, candidates, budget, quadripoles, injections, channels_used,
// duration_s, bridges, resolution (the mean relative resolution) and seconds of a design.
TRecord DesignRecord(const TSurveyDesignResult& result);

// The design budgets by the names the text faces give them: "injections", "minutes" and
// "quadripoles" (Python's arguments; the command line's options with -- before them).
inline constexpr const char* kDesignBudgetNames[] = {"injections", "minutes", "quadripoles"};
// Sets `design` to the budget of that name and value; false for an unknown name.
bool SetDesignBudget(std::string_view name, double value, TDesignSetting& design);

// One JSON object, numbers in their shortest exact form (a real that is not finite is null).
std::string ToJson(const TRecord& record);

}  // namespace settingstext
