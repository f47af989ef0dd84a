#pragma once
// A table of text cells that the core can fill without knowing the toolkit that shows it.

#include <cstdint>
#include <string>

// Row 0 and column 0 are the headers, as in a string grid with one fixed row and one fixed
// column. The row count includes the header row.
class TGridSink {
public:
    virtual ~TGridSink() = default;
    virtual int32_t RowCount() const = 0;
    virtual void SetRowCount(int32_t rows) = 0;
    virtual void SetCell(int32_t col, int32_t row, const std::string& text) = 0;
};
