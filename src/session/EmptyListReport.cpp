#include "session/EmptyListReport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "session/ArrayCatalog.h"
#include "session/SurveySession.h"

namespace {

// Layouts are tried up to the node grid's limit along one axis.
constexpr int32_t kLongestTried = 2000;

// The shapes a smallest layout is looked for in: a surface array on a line, then on two parallel
// lines (the equatorial arrays need them); a borehole array in two boreholes.
enum class Shape { kLine, kTwoLines, kTwoBoreholes };

std::string Describe(Shape shape, int32_t n) {
    const std::string count = std::to_string(n);
    switch (shape) {
        case Shape::kLine:
            return "a line of " + count + " electrodes";
        case Shape::kTwoLines:
            return "two parallel lines of " + count + " electrodes";
        case Shape::kTwoBoreholes:
            return "two boreholes of " + count + " electrodes";
    }
    return {};
}

// Quadripoles the settings give on the shape with n electrodes per line, spacing `only` alone
// when given. A scratch session takes the settings as any face gives them; the list is computed
// on a copy of its sequence object, the session's own Compute being the caller of this report.
int32_t CountOn(const TSurveySettings& settings, Shape shape, int32_t n, std::optional<int> only) {
    TSurveySession scratch;
    scratch.SetBorehole(settings.borehole);
    switch (shape) {
        case Shape::kLine:
            scratch.SetLine(n, 1.0);
            break;
        case Shape::kTwoLines:
            scratch.SetSurfaceGrid(n, 2, 1.0, 1.0);
            break;
        case Shape::kTwoBoreholes:
            scratch.SetBoreholes(2, n, 1.0, 1.0);
            break;
    }
    TSurveySettings tried = settings;
    tried.list = {};
    tried.rollAlong = {};
    tried.rest = 0.0;
    for (int k = 0; k < kNbSpacings; ++k)
        if (only && *only != k) tried.spacings[static_cast<size_t>(k)].levels.clear();
    if (!scratch.Apply(tried).ok) return 0;
    const auto seq = std::make_unique<TSequence>(scratch.Sequence());
    seq->Compute(settings.borehole);
    return seq->NbQuadripoles;
}

struct Smallest {
    Shape shape = Shape::kLine;
    int32_t n = 0;  // 0: none up to kLongestTried
};

// The smallest n of the first shape that gives quadripoles. More electrodes on a line never give
// fewer quadripoles, so a doubling then a halving search finds it in a few computations.
Smallest FindSmallest(const TSurveySettings& settings, std::optional<int> only) {
    const bool borehole = settings.borehole;
    const std::vector<Shape> shapes = borehole ? std::vector<Shape>{Shape::kTwoBoreholes}
                                               : std::vector<Shape>{Shape::kLine, Shape::kTwoLines};
    for (const Shape shape : shapes) {
        const auto gives = [&](int32_t n) {
            return CountOn(settings, shape, n, only) > 0;
        };
        int32_t high = 2;
        while (high < kLongestTried && !gives(high)) high = std::min(high * 2, kLongestTried);
        if (!gives(high)) continue;
        int32_t low = high / 2;  // gives nothing (or is below the first try)
        while (high - low > 1) {
            const int32_t mid = (low + high) / 2;
            (gives(mid) ? high : low) = mid;
        }
        return {shape, high};
    }
    return {};
}

// "levels 7 to 10", "level 3", "levels 1, 3 and 5" (levels count from 1).
std::string LevelText(const TSpacingSetting& spacing) {
    std::vector<int32_t> levels = spacing.levels;
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    std::vector<std::array<int, 2>> runs;
    for (const int32_t level : levels) {
        if (!runs.empty() && runs.back()[1] == level - 1)
            runs.back()[1] = level;
        else
            runs.push_back({level, level});
    }
    if (runs.empty()) return "no level";
    if (runs.size() == 1 && runs[0][0] == runs[0][1]) return "level " + std::to_string(runs[0][0]);
    if (runs.size() == 1)
        return "levels " + std::to_string(runs[0][0]) + " to " + std::to_string(runs[0][1]);
    std::string text = "levels ";
    for (size_t r = 0; r < runs.size(); ++r) {
        if (r > 0) text += r + 1 == runs.size() ? " and " : ", ";
        text += std::to_string(runs[r][0]);
        if (runs[r][1] > runs[r][0]) text += "-" + std::to_string(runs[r][1]);
    }
    return text;
}

const char* const kSpacingNames[kNbSpacings] = {"first", "second", "third"};

}  // namespace

std::string ExplainEmptyList(const TSurveySettings& settings, int32_t electrodes) {
    const bool borehole = settings.borehole;
    if (electrodes <= 0) return "No quadripole: no electrode is placed on the node grid.";
    const auto& types = TArrayCatalog::Types(borehole);
    const int32_t type = settings.ArrayType();
    const std::string array = type >= 0 && type < static_cast<int32_t>(types.size())
                                  ? std::string(types[static_cast<size_t>(type)].name)
                                  : std::string("this array");

    std::string text = "No " + array + " quadripole fits the " + std::to_string(electrodes) +
                       " electrode" + (electrodes == 1 ? "" : "s") + " of this layout";
    std::string spacings;
    for (int k = 0; k < kNbSpacings; ++k) {
        const TSpacingSetting& spacing = settings.spacings[static_cast<size_t>(k)];
        if (spacing.levels.empty()) continue;
        const Smallest needs = FindSmallest(settings, k);
        spacings += spacings.empty() ? ": " : "; ";
        spacings += std::string("the ") + kSpacingNames[k] + " spacing (";
        if (k > 0) spacings += std::to_string(spacing.multiple) + " x spacing, ";
        spacings += LevelText(spacing) + ") ";
        spacings += needs.n > 0 ? "needs at least " + Describe(needs.shape, needs.n)
                                : "fits no layout of up to " + std::to_string(kLongestTried) +
                                      " electrodes per line";
    }
    text += spacings.empty() ? ": no spacing has a level chosen." : spacings + ".";
    const Smallest any = FindSmallest(settings, std::nullopt);
    if (any.n > 0)
        text += " The smallest layout that gives some: " + Describe(any.shape, any.n) + ".";
    return text;
}
