// The core side of the Python module's comparison tests: runs one job on the sequence object
// directly, as the window does (electrodes into the table, the grid derived from them, Compute,
// Optimize, SaveToFile), and prints the statistics as one JSON object.
//
// Usage: rovorad_core_job LAYOUT ARRAY BOREHOLE CHANNELS OPTIMIZE OUT SEP [MULT:LEVELS ...]
//   LAYOUT   line:N:DX | grid:NX:NY:DX:DY | boreholes:NB:NZ:DX:DZ
//   ARRAY    array type index; BOREHOLE, OPTIMIZE 0 or 1; SEP comma|space|tab
//   LEVELS   level numbers joined by '+', e.g. 1:1+2+3 (no spacing given: the defaults)
// Example: rovorad_core_job line:48:1 2 0 8 1 out.txt comma 1:1+2+3+4+5+6

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/Sequence.h"

namespace {

// Uses getline, so "1:1+2" gives {"1", "1+2"}, two adjacent separators give an empty part, and a
// trailing separator adds no empty last part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

// Writes straight into the slot of that number, whose fourth field also takes the number, and
// counts one more electrode for each call, so callers must give each number once.
void Place(TSequence& sequence, int32_t number, double x, double y, double z) {
    Electrode& slot = sequence.Cable.Electrodes[number];
    slot = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), number};
    ++sequence.Cable.NbElectrodes;
}

// Counts and distances are read with atof and counts are truncated. Electrodes are numbered from 1
// in loop order. A grid is filled row by row: grid:3:2:1:2 gives electrodes 1 to 3 at y = 0 and 4
// to 6 at y = 2. Borehole b stands at x = b*DX, with its k-th electrode at z = k*DZ.
bool Layout(TSequence& sequence, const std::string& text) {
    const std::vector<std::string> p = Split(text, ':');
    const auto number = [&p](size_t i) { return std::atof(p[i].c_str()); };
    int32_t n = 0;
    if (p[0] == "line" && p.size() == 3) {
        for (int32_t i = 0; i < static_cast<int32_t>(number(1)); ++i)
            Place(sequence, ++n, i * number(2), 0.0, 0.0);
    } else if (p[0] == "grid" && p.size() == 5) {
        for (int32_t r = 0; r < static_cast<int32_t>(number(2)); ++r)
            for (int32_t c = 0; c < static_cast<int32_t>(number(1)); ++c)
                Place(sequence, ++n, c * number(3), r * number(4), 0.0);
    } else if (p[0] == "boreholes" && p.size() == 5) {
        for (int32_t b = 0; b < static_cast<int32_t>(number(1)); ++b)
            for (int32_t k = 0; k < static_cast<int32_t>(number(2)); ++k)
                Place(sequence, ++n, b * number(3), 0.0, k * number(4));
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 8) {
        std::fprintf(stderr,
                     "usage: rovorad_core_job LAYOUT ARRAY BOREHOLE CHANNELS OPTIMIZE "
                     "OUT SEP [MULT:LEVELS ...]\n");
        return 2;
    }
    const auto sequence = std::make_unique<TSequence>();
    if (!Layout(*sequence, argv[1])) return 2;
    const bool borehole = std::atoi(argv[3]) != 0;
    TCable& cable = sequence->Cable;
    // The node grid is derived only after all electrodes are placed: X always, then Z for
    // boreholes or Y for a surface layout.
    cable.FindNbNodesX();
    if (borehole)
        cable.FindNbNodesZ();
    else
        cable.FindNbNodesY();
    (borehole ? sequence->BoreholeArrayType : sequence->SurfaceArrayType) = std::atoi(argv[2]);
    sequence->NbChannels = std::atoi(argv[4]);
    // Spacing arguments replace the defaults: every spacing is first given value 1 and
    // SetLevels(0) before the ones named are filled.
    if (argc > 8) {
        for (Spacing& spacing : sequence->Spacings) {
            spacing.Value = 1.0f;
            spacing.SetLevels(0);
        }
        // At most kNbSpacings arguments are read; later ones are ignored.
        for (int k = 8; k < argc && k - 8 < kNbSpacings; ++k) {
            const std::vector<std::string> p = Split(argv[k], ':');
            Spacing& spacing = sequence->Spacings[k - 8];
            spacing.Value = static_cast<float>(std::atof(p[0].c_str()));
            // Level numbers are 1-based: "1:2+5" sets Levels[1] and Levels[4] of the spacing.
            for (const std::string& level : Split(p.at(1), '+'))
                spacing.Levels[std::atoi(level.c_str()) - 1] = 1;
        }
    }

    const int32_t injections = sequence->Compute(borehole);
    // The counts are taken before Optimize, which may change them.
    const int32_t count = sequence->NbQuadripoles;
    const int32_t used = sequence->NbChannelsUsed;
    std::ostringstream json;
    json << "{\"electrodes\":" << cable.NbElectrodes << ",\"original\":{\"quadripoles\":" << count
         << ",\"injections\":" << injections << ",\"channels_used\":" << used
         << ",\"duration_s\":" << injections * 2 << "}";
    if (std::atoi(argv[5]) != 0) {
        const int32_t steps = sequence->Optimize(borehole);
        json << ",\"optimized\":{\"quadripoles\":" << sequence->NbQuadripoles
             << ",\"injections\":" << steps << ",\"channels_used\":" << sequence->NbChannelsUsed
             << ",\"duration_s\":" << steps * 2 << "}";
    }
    // "full" tells whether the original list reached kMaxQuadripoles.
    json << ",\"full\":" << (count == kMaxQuadripoles ? "true" : "false") << "}";

    const std::string sep = argv[7];
    const char separator = sep == "comma" ? ',' : sep == "space" ? ' ' : '\t';
    // The file is written before anything is printed, so a failed save exits with 1 and prints no
    // JSON; usage and layout errors exit with 2.
    if (!sequence->SaveToFile(argv[6], 3, separator)) return 1;
    std::printf("%s\n", json.str().c_str());
    return 0;
}
