// The sequence view's grids as the sequence object fills them.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "PlatformRecorder.h"
#include "model/GridSink.h"
#include "model/Sequence.h"

namespace {

// Records the cells written and the row count, starting as the view's grids do (two rows).
class RecordingGrid : public TGridSink {
  public:
    int32_t rows = 2;
    int32_t highestRowWritten = -1;
    std::map<std::pair<int32_t, int32_t>, std::string> cells;  // (col, row) -> text

    int32_t RowCount() const override { return rows; }
    void SetRowCount(int32_t n) override { rows = n; }
    void SetCell(int32_t col, int32_t row, const std::string& text) override {
        cells[{col, row}] = text;
        if (row > highestRowWritten) highestRowWritten = row;
    }
    std::string At(int32_t col, int32_t row) const {
        const auto it = cells.find({col, row});
        return it == cells.end() ? std::string("<none>") : it->second;
    }
};

class FillGridsTest : public ::testing::Test {
  protected:
    std::unique_ptr<TSequence> seq = std::make_unique<TSequence>();
    RecordingGrid quads;
    RecordingGrid electrodes;

    void Place(int32_t n, float x, float y, float z) {
        seq->Cable.Electrodes[n] = Electrode{x, y, z, n};
        ++seq->Cable.NbElectrodes;
    }
    void Add(int32_t a, int32_t b, int32_t m, int32_t n) {
        seq->Quadripoles[seq->NbQuadripoles++] = Quadripole{a, b, m, n};
    }
};

TEST_F(FillGridsTest, EmptyListsLeaveTheHeaderRowOnly) {
    seq->FillGrids(quads, electrodes);
    EXPECT_EQ(quads.rows, 1);
    EXPECT_EQ(electrodes.rows, 1);
    EXPECT_TRUE(quads.cells.empty());
    EXPECT_TRUE(electrodes.cells.empty());
}

TEST_F(FillGridsTest, ThreeElectrodesAndFiveQuadripolesGiveFourAndSixRows) {
    Place(1, 0.0f, 0.0f, 0.0f);
    Place(2, 2.0f, 0.0f, 0.0f);
    Place(3, 4.0f, 0.0f, 0.0f);
    for (int i = 0; i < 5; ++i) Add(1, 2, 3, 3);
    seq->FillGrids(quads, electrodes);
    EXPECT_EQ(electrodes.rows, 4);
    EXPECT_EQ(quads.rows, 6);
    // Nothing is written past the last row that stays (no hidden row with stale texts).
    EXPECT_EQ(electrodes.highestRowWritten, 3);
    EXPECT_EQ(quads.highestRowWritten, 5);
    // The header row is the view's: the fill writes none of it.
    for (const auto& [cell, text] : quads.cells) EXPECT_NE(cell.second, 0) << text;
    for (const auto& [cell, text] : electrodes.cells) EXPECT_NE(cell.second, 0) << text;
}

TEST_F(FillGridsTest, ElectrodeRowsInSlotOrderWithTwoDecimals) {
    PlatformRecorder platform;  // '.' as decimal separator
    Place(7, -0.125f, 1234.567f, 2.5f);
    Place(2, 1.0f, 0.0f, -3.0f);
    Place(2000, 10.0f, 20.0f, 30.0f);  // the last slot the grid lists
    Place(2001, 1.0f, 1.0f, 1.0f);     // beyond it: not listed
    seq->FillGrids(quads, electrodes);

    ASSERT_EQ(electrodes.rows, 4);
    const char* expected[3][4] = {{"2", "1.00", "0.00", "-3.00"},
                                  {"7", "-0.13", "1234.57", "2.50"},
                                  {"2000", "10.00", "20.00", "30.00"}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(electrodes.At(c, r), expected[r - 1][c]) << "row " << r << " col " << c;
}

TEST_F(FillGridsTest, QuadripoleRowsWithGeometricFactor) {
    PlatformRecorder platform;
    // Wenner of a = 2 m: A, M, N, B at 0, 2, 4, 6 m gives 4 pi.
    Place(1, 0.0f, 0.0f, 0.0f);
    Place(2, 2.0f, 0.0f, 0.0f);
    Place(3, 4.0f, 0.0f, 0.0f);
    Place(4, 6.0f, 0.0f, 0.0f);
    // Wenner of a = 3 m: the terms 1/3 and 1/6 are rounded to 32-bit floats, which shows in
    // the fifteen digits (6 pi itself would be 18.8495559215388).
    Place(5, 0.0f, 0.0f, 0.0f);
    Place(6, 3.0f, 0.0f, 0.0f);
    Place(7, 6.0f, 0.0f, 0.0f);
    Place(8, 9.0f, 0.0f, 0.0f);
    Add(1, 4, 2, 3);
    Add(1, 4, 2, 2);  // M = N: zero denominator gives 1
    Add(5, 8, 6, 7);
    seq->FillGrids(quads, electrodes);

    ASSERT_EQ(quads.rows, 4);
    const char* expected[3][6] = {{"1", "1", "4", "2", "3", "12.5663706143592"},
                                  {"2", "1", "4", "2", "2", "1"},
                                  {"3", "5", "8", "6", "7", "18.8495553597782"}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(quads.At(c, r), expected[r - 1][c]) << "row " << r << " col " << c;
}

TEST_F(FillGridsTest, RegionalDecimalSeparator) {
    PlatformRecorder platform(',');
    Place(1, 0.0f, 0.0f, 0.0f);
    Place(2, 2.0f, 0.5f, 0.0f);
    Place(3, 4.0f, 0.0f, 0.0f);
    Place(4, 6.0f, 0.0f, 0.0f);
    Add(1, 4, 2, 3);
    seq->FillGrids(quads, electrodes);
    EXPECT_EQ(electrodes.At(2, 2), "0,50");
    EXPECT_EQ(quads.At(5, 1).find('.'), std::string::npos);
    EXPECT_NE(quads.At(5, 1).find(','), std::string::npos);
}

TEST_F(FillGridsTest, SecondFillGivesTheSameGrid) {
    Place(1, 0.0f, 0.0f, 0.0f);
    Place(2, 1.0f, 0.0f, 0.0f);
    Add(1, 2, 1, 2);
    seq->FillGrids(quads, electrodes);
    const auto firstQuads = quads.cells;
    seq->FillGrids(quads, electrodes);
    EXPECT_EQ(quads.rows, 2);
    EXPECT_EQ(electrodes.rows, 3);
    EXPECT_EQ(quads.cells, firstQuads);
}

TEST_F(FillGridsTest, FullStoreFillsEveryRow) {
    Place(1, 0.0f, 0.0f, 0.0f);
    Place(2, 1.0f, 0.0f, 0.0f);
    for (int i = 0; i < kMaxQuadripoles; ++i) Add(1, 2, 1, 2);
    seq->FillGrids(quads, electrodes);
    EXPECT_EQ(quads.rows, kMaxQuadripoles + 1);
    EXPECT_EQ(quads.At(0, kMaxQuadripoles), "16000");
}

}  // namespace
