#pragma once
// The cells of the node grid: what the user typed at each node, for grids of up to 2000 x 2000
// nodes, without any toolkit.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// Cells are addressed as in a string grid with one fixed row and one fixed column: (col, row)
// with col >= 1 and row >= 1 is the node at X = originX + (col - 1) * spacingX and originYZ +
// (row - 1) * spacingYZ along the second axis; column 0 and row 0 are the headers, which hold no
// text here.
//
// A cell holding the plain decimal text of a positive number is stored as that number, an empty
// cell as 0; any other text (typed letters, "0", "+5", blanks) is kept verbatim in a small side
// table, so 4 million cells cost 16 MB. The grid keeps, for every electrode number 1..2000, how
// many cells show it, so a duplicate is found without a scan.
//
// Example: on a 3 x 1 grid, SetText(1, 1, "5") and SetText(3, 1, "5") give Shows(5) == 2 and
// FirstDuplicate() == 5; SetText(3, 1, "") gives Shows(5) == 1 and FirstDuplicate() == 0.
class TNodeGrid {
  public:
    TNodeGrid();

    // Replaces every cell by an empty one on a grid of nodesX columns and nodesYZ rows (each at
    // least 1) with the given node coordinates.
    void Reset(int32_t nodesX, int32_t nodesYZ, float originX, float spacingX, float originYZ,
               float spacingYZ);

    int32_t NodesX() const { return nodesX_; }
    int32_t NodesYZ() const { return nodesYZ_; }
    bool IsNodeCell(int32_t col, int32_t row) const;

    // A node cell's text; empty for an empty cell and outside the node cells.
    std::string Text(int32_t col, int32_t row) const;
    // Writes a node cell; anything outside the node cells is left alone.
    void SetText(int32_t col, int32_t row, const std::string& text);
    // The number the cell shows: its untrimmed text as an integer, 0 when it is none.
    int32_t Number(int32_t col, int32_t row) const;
    // The cell's trimmed text as an integer, 0 when it is none (what the cell check reads).
    int32_t TrimmedNumber(int32_t col, int32_t row) const;

    // Number of cells showing n (0 for n outside 1..2000).
    int32_t Shows(int32_t n) const;
    // The lowest number 1..2000 shown by two cells or more; 0 when there is none.
    int32_t FirstDuplicate() const;
    // Number of cells showing a number 1..2000.
    int32_t CountShown() const { return shown_; }

    // Empties the node cells of the rectangle, column by column and top to bottom within a
    // column, calling `emptied` with each cell's trimmed number (0 when it held none).
    void ClearRange(int32_t left, int32_t top, int32_t right, int32_t bottom,
                    const std::function<void(int32_t number)>& emptied);

    // Node coordinates (rounded to 32-bit floats as the electrode table stores them) and the
    // unrounded ones the headers show.
    float NodeX(int32_t col) const;
    float NodeYZ(int32_t row) const;
    double HeaderX(int32_t col) const;
    double HeaderYZ(int32_t row) const;

    // Writes every node cell with lookup(x, yz): the number, or empty for 0 or less.
    void Fill(const std::function<int32_t(float x, float yz)>& lookup);

    // Moves a whole row (column) from position `from` to position `to` (both >= 1), shifting the
    // ones between, as a string grid does when the user drags a row (column).
    void MoveRow(int32_t from, int32_t to);
    void MoveColumn(int32_t from, int32_t to);

    // Same size, node coordinates and texts in every cell.
    bool operator==(const TNodeGrid&) const = default;

  private:
    // The number a node cell shows, its text read as it stands or with the blanks around it
    // trimmed; 0 for no number.
    int32_t NumberOf(int32_t col, int32_t row, bool trimmed) const;
    size_t Slot(int32_t col, int32_t row) const;
    static uint64_t Key(int32_t col, int32_t row);
    void Count(int32_t number, int32_t delta);
    void Recount();

    int32_t nodesX_ = 1;
    int32_t nodesYZ_ = 1;
    float originX_ = 0.0f;
    float spacingX_ = 1.0f;
    float originYZ_ = 0.0f;
    float spacingYZ_ = 1.0f;
    std::vector<int32_t> numbers_;                     // column by column; 0 = empty or texts_
    std::unordered_map<uint64_t, std::string> texts_;  // cells whose text is not a plain number
    std::vector<int32_t> counts_;                      // cells showing each number 0..2000
    int32_t shown_ = 0;
};
