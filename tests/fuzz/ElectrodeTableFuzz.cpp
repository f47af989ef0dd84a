// Fuzz target for the electrode table reader: any bytes give either electrodes with unique
// numbers 1..1999 and finite coordinates, or an error naming a line of the text.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "io/ElectrodeTableReader.h"

// Builds one view over the fuzzer's bytes, without copying them, and runs every check on that same
// text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<TElectrodePoint> points;
    const TFileStatus status = TElectrodeTableReader::Parse(text, "fuzz.csv", points);
    // Counts every '\n' and every '\r', plus one, to bound the line numbers the reader may report;
    // a CRLF counts twice, so "a\r\nb" gives 3.
    const int64_t lines = static_cast<int64_t>(std::count(text.begin(), text.end(), '\n') +
                                               std::count(text.begin(), text.end(), '\r')) +
                          1;
    // A status's line must lie between 0 and that bound, a message must exist exactly when parsing
    // failed, and a failure must carry a detail.
    if (status.line < 0 || status.line > lines) std::abort();
    if (status.ok != status.message.empty()) std::abort();
    if (!status.ok && status.detail.empty()) std::abort();
    // One flag per number up to kLastNumber inclusive; index 0 is left unused.
    std::vector<bool> seen(TElectrodeTableReader::kLastNumber + 1, false);
    int64_t previousLine = 0;
    for (const TElectrodePoint& p : points) {
        if (p.number < 1 || p.number > TElectrodeTableReader::kLastNumber) std::abort();
        if (seen[p.number]) std::abort();
        seen[p.number] = true;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
        // Strictly rising lines mean the points come in text order, at most one per line.
        if (p.line <= previousLine || p.line > lines) std::abort();
        // On failure every kept point comes before the reported line.
        if (!status.ok && p.line >= status.line) std::abort();
        previousLine = p.line;
    }
    if (status.ok && points.empty()) std::abort();
    // The result is discarded; the call only runs the sequence-text check over the same bytes.
    TElectrodeTableReader::IsSequenceText(text);
    return 0;
}
