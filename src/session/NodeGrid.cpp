/*
 * Stores the texts of the node grid compactly and keeps a count of how many cells show each
 * electrode number. A cell is either a positive number in numbers_ (column by column, one int per
 * node) or, when its text is not the exact decimal form of a positive number, an entry in texts_
 * keyed by column and row. SetText removes the old cell's count, stores the new text, then adds
 * the new count, so counts_ and shown_ match the grid after each call. Reset sets the size and
 * empties every cell. Fill rebuilds the counts from scratch, and the move methods remap both
 * stores.
 */
#include "session/NodeGrid.h"

#include <algorithm>

#include "model/NumberFormat.h"
#include "model/Tcable.h"

namespace {

// The number a plain decimal text stands for when it is stored compactly, or 0 when the text
// must be kept as it is.
int32_t CompactNumber(const std::string& text) {
    // More than 10 characters cannot fit an int32. An empty cell is stored as 0.
    if (text.empty() || text.size() > 10) return 0;
    int32_t value = 0;
    if (!numfmt::ParseInteger(text, value) || value <= 0) return 0;
    // The round trip keeps any text whose form differs from its number: "007" gives "7", which is
    // not equal, so "007" stays in the side table while "5" is stored as 5.
    return std::to_string(value) == text ? value : 0;
}

// Position of line p after the line at `from` was moved to `to`.
int32_t MovedPosition(int32_t p, int32_t from, int32_t to) {
    if (p == from) return to;
    if (from < to && p > from && p <= to) return p - 1;
    if (from > to && p >= to && p < from) return p + 1;
    return p;
}

}  // namespace

// The one slot matches the default 1 x 1 grid. counts_ is indexed directly by the electrode
// number, so it has kMaxElectrodeNumber + 1 slots and slot 0 is never counted.
TNodeGrid::TNodeGrid() : numbers_(1, 0), counts_(kMaxElectrodeNumber + 1, 0) {}

void TNodeGrid::Reset(int32_t nodesX, int32_t nodesYZ, float originX, float spacingX,
                      float originYZ, float spacingYZ) {
    // Each axis is clamped to at least one node so that Slot and the loops always have a cell to
    // work on.
    nodesX_ = std::max(nodesX, 1);
    nodesYZ_ = std::max(nodesYZ, 1);
    originX_ = originX;
    spacingX_ = spacingX;
    originYZ_ = originYZ;
    spacingYZ_ = spacingYZ;
    numbers_.assign(static_cast<size_t>(nodesX_) * static_cast<size_t>(nodesYZ_), 0);
    texts_.clear();
    std::fill(counts_.begin(), counts_.end(), 0);
    shown_ = 0;
}

bool TNodeGrid::IsNodeCell(int32_t col, int32_t row) const {
    return col >= 1 && row >= 1 && col <= nodesX_ && row <= nodesYZ_;
}

size_t TNodeGrid::Slot(int32_t col, int32_t row) const {
    // Column-major order: with nodesYZ_ 5, cell (2, 3) is slot 1 x 5 + 2 = 7.
    return static_cast<size_t>(col - 1) * static_cast<size_t>(nodesYZ_) +
           static_cast<size_t>(row - 1);
}

uint64_t TNodeGrid::Key(int32_t col, int32_t row) {
    // The column goes in the high 32 bits and the row in the low 32 bits. MoveRow and MoveColumn
    // split the key back the same way.
    return (static_cast<uint64_t>(static_cast<uint32_t>(col)) << 32) | static_cast<uint32_t>(row);
}

void TNodeGrid::Count(int32_t number, int32_t delta) {
    // Numbers outside 1..max, including 0 for an empty or non-numeric cell, are ignored, so shown_
    // counts only cells showing a valid electrode number.
    if (number < 1 || number > kMaxElectrodeNumber) return;
    counts_[static_cast<size_t>(number)] += delta;
    shown_ += delta;
}

// Side-table texts are read untrimmed, the same way Number reads them, so a rebuild gives the same
// counts that SetText keeps.
void TNodeGrid::Recount() {
    std::fill(counts_.begin(), counts_.end(), 0);
    shown_ = 0;
    for (const int32_t number : numbers_) Count(number, 1);
    for (const auto& [key, text] : texts_) {
        int32_t value = 0;
        if (numfmt::ParseInteger(text, value)) Count(value, 1);
    }
}

std::string TNodeGrid::Text(int32_t col, int32_t row) const {
    if (!IsNodeCell(col, row)) return {};
    const int32_t number = numbers_[Slot(col, row)];
    if (number > 0) return std::to_string(number);
    const auto found = texts_.find(Key(col, row));
    return found == texts_.end() ? std::string() : found->second;
}

void TNodeGrid::SetText(int32_t col, int32_t row, const std::string& text) {
    if (!IsNodeCell(col, row)) return;
    // The old value is removed before the cell is overwritten, otherwise its count would stay
    // behind. Both counts go through Number, so they read the cell the same way.
    Count(Number(col, row), -1);
    const int32_t number = CompactNumber(text);
    numbers_[Slot(col, row)] = number;
    // A compact number or an empty text drops any side entry. "0" returns 0 from CompactNumber and
    // is kept as text.
    if (number > 0 || text.empty())
        texts_.erase(Key(col, row));
    else
        texts_[Key(col, row)] = text;
    Count(Number(col, row), 1);
}

int32_t TNodeGrid::Number(int32_t col, int32_t row) const {
    return NumberOf(col, row, false);
}

int32_t TNodeGrid::TrimmedNumber(int32_t col, int32_t row) const {
    return NumberOf(col, row, true);
}

int32_t TNodeGrid::NumberOf(int32_t col, int32_t row, bool trimmed) const {
    if (!IsNodeCell(col, row)) return 0;
    const int32_t number = numbers_[Slot(col, row)];
    if (number > 0) return number;
    const auto found = texts_.find(Key(col, row));
    if (found == texts_.end()) return 0;
    int32_t value = 0;
    const std::string_view text = found->second;
    // Trimming only matters for side-table texts, because a compact number is stored without
    // blanks.
    return numfmt::ParseInteger(trimmed ? numfmt::Trim(text) : text, value) ? value : 0;
}

int32_t TNodeGrid::Shows(int32_t n) const {
    return n >= 1 && n <= kMaxElectrodeNumber ? counts_[static_cast<size_t>(n)] : 0;
}

// Scans the counts rather than the cells, so the scan costs at most kMaxElectrodeNumber tests
// whatever the grid size.
int32_t TNodeGrid::FirstDuplicate() const {
    for (int32_t n = 1; n <= kMaxElectrodeNumber; ++n)
        if (counts_[static_cast<size_t>(n)] > 1) return n;
    return 0;
}

void TNodeGrid::ClearRange(int32_t left, int32_t top, int32_t right, int32_t bottom,
                           const std::function<void(int32_t number)>& emptied) {
    // The rectangle is clamped to the node cells, so the header row and column are never touched.
    // An inverted rectangle runs no loop.
    left = std::max(left, 1);
    top = std::max(top, 1);
    right = std::min(right, nodesX_);
    bottom = std::min(bottom, nodesYZ_);
    for (int32_t col = left; col <= right; ++col)
        for (int32_t row = top; row <= bottom; ++row) {
            // The number is read before SetText empties the cell, so the callback receives what
            // the cell held.
            const int32_t taken = TrimmedNumber(col, row);
            SetText(col, row, std::string());
            if (emptied) emptied(taken);
        }
}

float TNodeGrid::NodeX(int32_t col) const {
    return static_cast<float>(HeaderX(col));
}

float TNodeGrid::NodeYZ(int32_t row) const {
    return static_cast<float>(HeaderYZ(row));
}

double TNodeGrid::HeaderX(int32_t col) const {
    // Computed in double so the header shows the unrounded coordinate. NodeX and NodeYZ round this
    // value to float.
    return static_cast<double>(originX_) + (col - 1) * static_cast<double>(spacingX_);
}

double TNodeGrid::HeaderYZ(int32_t row) const {
    return static_cast<double>(originYZ_) + (row - 1) * static_cast<double>(spacingYZ_);
}

void TNodeGrid::Fill(const std::function<int32_t(float x, float yz)>& lookup) {
    // Every slot is overwritten and the side table is emptied, so no old text survives. The counts
    // are rebuilt afterwards instead of being updated cell by cell.
    texts_.clear();
    for (int32_t col = 1; col <= nodesX_; ++col) {
        const float x = NodeX(col);
        for (int32_t row = 1; row <= nodesYZ_; ++row)
            numbers_[Slot(col, row)] = std::max(lookup(x, NodeYZ(row)), 0);
    }
    Recount();
}

void TNodeGrid::MoveRow(int32_t from, int32_t to) {
    // A position outside the grid, or no move at all, leaves the grid untouched.
    if (from == to || from < 1 || to < 1 || from > nodesYZ_ || to > nodesYZ_) return;
    for (int32_t col = 1; col <= nodesX_; ++col) {
        // Within one column the rows are contiguous, so a rotate over that column's block moves
        // the row: moving 1 to 3 turns r1 r2 r3 into r2 r3 r1.
        const auto base = numbers_.begin() + static_cast<std::ptrdiff_t>(Slot(col, 1));
        if (from < to)
            std::rotate(base + (from - 1), base + from, base + to);
        else
            std::rotate(base + (to - 1), base + (from - 1), base + from);
    }
    // Side-table entries are re-keyed through MovedPosition. The counts stay valid because the
    // same texts remain in the grid.
    std::unordered_map<uint64_t, std::string> moved;
    for (const auto& [key, text] : texts_) {
        const auto col = static_cast<int32_t>(key >> 32);
        const auto row = static_cast<int32_t>(key & 0xffffffffu);
        moved.emplace(Key(col, MovedPosition(row, from, to)), text);
    }
    texts_.swap(moved);
}

void TNodeGrid::MoveColumn(int32_t from, int32_t to) {
    if (from == to || from < 1 || to < 1 || from > nodesX_ || to > nodesX_) return;
    // A column is a block of nodesYZ_ contiguous ints, so rotating whole blocks moves columns.
    const auto rows = static_cast<std::ptrdiff_t>(nodesYZ_);
    const auto base = numbers_.begin();
    if (from < to)
        std::rotate(base + (from - 1) * rows, base + from * rows, base + to * rows);
    else
        std::rotate(base + (to - 1) * rows, base + (from - 1) * rows, base + from * rows);
    std::unordered_map<uint64_t, std::string> moved;
    for (const auto& [key, text] : texts_) {
        const auto col = static_cast<int32_t>(key >> 32);
        const auto row = static_cast<int32_t>(key & 0xffffffffu);
        moved.emplace(Key(MovedPosition(col, from, to), row), text);
    }
    texts_.swap(moved);
}
