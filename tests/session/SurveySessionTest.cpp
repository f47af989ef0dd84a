/*
 * Tests drive TSurveySession from outside, checking each road a user takes: defining the node
 * grid, typing numbers into grid cells, collecting those cells into the electrode table,
 * regridding, laying out lines, surface grids or boreholes, computing quadripole lists, and saving
 * or opening coordinate files. The helpers LineGrid and NumberedLine build a one-row grid, and
 * Registered reads back which electrode slots the table holds. Cell text reaches the table only
 * through Collect, a layout call or a regrid, so tests that type into cells call Collect before
 * looking at the table. Compute marks the list fresh, and later changes to the table can mark it
 * stale again.
 */
#include <memory>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "session/SurveySession.h"

namespace {

// A session whose node grid is a surface line of `nodes` nodes at X = 0, 1, ...
void LineGrid(TSurveySession& session, int32_t nodes, double spacing = 1.0) {
    TGridDefinition definition;
    definition.sizeX = nodes;
    definition.spacingX = spacing;
    // ASSERT_TRUE in a void helper ends only this helper on failure; the calling test goes on
    // running with the failure recorded.
    ASSERT_TRUE(session.DefineGrid(definition).ok);
}

// Scans every slot from 0 to kElectrodeSlots - 1 and returns, in ascending order, the numbers
// whose Defined flag is nonzero. This reads the electrode table, not the cells, so it sees only
// what Collect, a layout call or a regrid has written.
std::vector<int32_t> Registered(const TSurveySession& session) {
    std::vector<int32_t> numbers;
    for (int32_t n = 0; n < kElectrodeSlots; ++n)
        if (session.Sequence().Cable.Electrodes[n].Defined != 0) numbers.push_back(n);
    return numbers;
}

// ---- Grid definition ----

struct DefinitionCase {
    const char* name;
    // Field order, as Line below fills it: X spacing, X offset, X size, second-axis spacing,
    // offset and size, then a flag under which the second axis is named Z instead of Y.
    TGridDefinition definition;
    const char* problem;  // the message's beginning; empty when usable
};

class GridDefinitionTest : public ::testing::TestWithParam<DefinitionCase> {};

TEST_P(GridDefinitionTest, RefusesNamingTheField) {
    const DefinitionCase& c = GetParam();
    // Check returns an empty string for a usable definition and otherwise a message that starts
    // with the field at fault.
    const std::string problem = c.definition.Check();
    EXPECT_EQ(problem.substr(0, std::string(c.problem).size()), c.problem) << problem;
    // The prefix test alone passes any message when the expected beginning is empty, so emptiness
    // is compared as well.
    EXPECT_EQ(problem.empty(), std::string(c.problem).empty()) << problem;
    TSurveySession session;
    // DefineGrid succeeds exactly when Check has nothing to say.
    EXPECT_EQ(session.DefineGrid(c.definition).ok, problem.empty());
}

// NodesBeyondFloat puts the third node at 2 × 3e38 = 6e38, past the largest float of about 3.4e38,
// so the spacing is refused. OffsetBeyondFloat does the same with a Z offset of -1e39. A zero
// spacing is accepted only when its axis has a single node.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridDefinitionTest,
    ::testing::Values(
        DefinitionCase{"Line", {1.0, 0.0, 24, 1.0, 0.0, 1, false}, ""},
        DefinitionCase{"ZeroSpacingOneNode", {0.0, 0.0, 1, 0.0, 0.0, 1, false}, ""},
        DefinitionCase{"ZeroXSpacing", {0.0, 0.0, 24, 1.0, 0.0, 1, false}, "X grid spacing"},
        DefinitionCase{"ZeroYSpacing", {1.0, 0.0, 4, 0.0, 0.0, 3, false}, "Y grid spacing"},
        DefinitionCase{"ZeroZSpacing", {1.0, 0.0, 4, 0.0, 0.0, 3, true}, "Z grid spacing"},
        DefinitionCase{"NodesBeyondFloat", {3e38, 0.0, 3, 1.0, 0.0, 1, false}, "X grid spacing"},
        DefinitionCase{"OffsetBeyondFloat", {1.0, 0.0, 3, 1.0, -1e39, 1, true}, "Z grid offset"},
        DefinitionCase{"NotANumber", {1.0, 0.0, 3, std::nan(""), 0.0, 1, false}, "Y grid spacing"},
        DefinitionCase{"SizeAbove2000", {1.0, 0.0, 2001, 1.0, 0.0, 1, false}, "X grid size"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Node grid roads: the electrode table is exactly what the cells show ----

TEST(SurveySessionGridTest, CollectRegistersExactlyTheCellsShown) {
    TSurveySession session;
    LineGrid(session, 24);
    // Cells 1 to 12 show the numbers 1 to 12; cells 13 to 24 stay empty.
    for (int32_t col = 1; col <= 12; ++col) session.Grid().SetText(col, 1, std::to_string(col));
    // The editor suggested 13 in cell 13 and the user pressed Escape: nothing is written, the
    // grid function then numbers 13..24 from cell 12.
    EXPECT_EQ(session.NextFree(13), 13);
    // Columns 12 to 24 of row 1 are numbered from the number in column 12, in steps of 1, giving
    // 13 in column 13 up to 24 in column 24.
    ASSERT_TRUE(session.NumberRun(12, 1, 24, 1, 12, 1, true, 1).ok);
    ASSERT_TRUE(session.Collect().ok);
    std::vector<int32_t> expected;
    for (int32_t n = 1; n <= 24; ++n) expected.push_back(n);
    EXPECT_EQ(Registered(session), expected);
    // With origin 0 and spacing 1, electrode n sits on column n, at X = n - 1; electrode 24 is at
    // X = 23.
    for (int32_t n = 1; n <= 24; ++n)
        EXPECT_EQ(session.Sequence().Cable.Electrodes[n].X, static_cast<float>(n - 1));
}

// ---- Step 2 changes keep the electrodes on their nodes ----

// A line of `count` nodes `spacing` apart, numbered 1..count in its cells and collected.
void NumberedLine(TSurveySession& session, int32_t count, double spacing) {
    LineGrid(session, count, spacing);
    session.Grid().SetText(1, 1, "1");
    // Column 1 seeds the run with "1", so the run writes 1 to count across the line.
    ASSERT_TRUE(session.NumberRun(1, 1, count, 1, 1, 1, true, 1).ok);
    ASSERT_TRUE(session.Collect().ok);
}

// One regrid scenario: the steps before the last are applied as they come, and the last one is
// first measured with ElectrodesOutside and then applied.
struct RegridCase {
    const char* name;
    std::vector<TGridDefinition> steps;  // applied in turn to 48 electrodes numbered at 2 m
    int32_t outsideBefore;               // ElectrodesOutside of the last step, asked first
    int32_t kept;                        // electrodes registered at the end
    float firstX, lastX;                 // X of electrode 1 and of the highest kept one
    int32_t firstCell = 1;               // the column showing electrode 1 at the end
};

class RegridTest : public ::testing::TestWithParam<RegridCase> {};

TEST_P(RegridTest, NumbersStayInTheirCells) {
    const RegridCase& c = GetParam();
    TSurveySession session;
    NumberedLine(session, 48, 2.0);
    // Every step but the last is applied here; the last is held back so it can be measured first.
    for (size_t i = 0; i + 1 < c.steps.size(); ++i) ASSERT_TRUE(session.DefineGrid(c.steps[i]).ok);
    // ElectrodesOutside only counts the electrodes the new grid would not hold. DefineGrid is
    // still called afterwards and must succeed.
    EXPECT_EQ(session.ElectrodesOutside(c.steps.back()), c.outsideBefore);
    ASSERT_TRUE(session.DefineGrid(c.steps.back()).ok);
    // The session's count, the table's NbElectrodes and the cells shown in the grid must agree
    // after a regrid.
    EXPECT_EQ(session.ElectrodeCount(), c.kept);
    EXPECT_EQ(session.Sequence().Cable.NbElectrodes, c.kept);
    EXPECT_EQ(session.Grid().CountShown(), c.kept);
    // The table already holds what the cells show: collecting changes nothing.
    const std::vector<int32_t> before = Registered(session);
    std::vector<float> xs;
    for (const int32_t n : before) xs.push_back(session.Sequence().Cable.Electrodes[n].X);
    ASSERT_TRUE(session.Collect().ok);
    EXPECT_EQ(Registered(session), before);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(session.Sequence().Cable.Electrodes[before[i]].X, xs[i]) << before[i];
    // The kept numbers sit in consecutive columns starting at firstCell; for ExtendedAtTheStart,
    // electrode 1 moves to column 3.
    for (int32_t n = 1; n <= c.kept; ++n)
        EXPECT_EQ(session.Grid().Number(c.firstCell + n - 1, 1), n);
    EXPECT_EQ(session.Sequence().Cable.Electrodes[1].X, c.firstX);
    EXPECT_EQ(session.Sequence().Cable.Electrodes[c.kept].X, c.lastX);
}

// A one-row surface line whose second axis has spacing 1 and offset 0.
TGridDefinition Line(double spacing, double offset, int32_t size) {
    return {spacing, offset, size, 1.0, 0.0, 1, false};
}

// Worked values: SpacingThree puts electrode 48 at 47 × 3 = 141, and OriginMoved puts it at 10.5 +
// 47 × 2 = 104.5. ExtendedAtTheStart starts at -4, so X = 0 falls on column 3 and electrode 48 on
// column 50. Smaller keeps 40 of the 48 electrodes, the last at 39 × 2 = 78, and
// RespacedThenSmaller keeps 45, the last at 44 × 3 = 132.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegridTest,
    ::testing::Values(
        RegridCase{"Unchanged", {Line(2, 0, 48)}, 0, 48, 0.0f, 94.0f},
        RegridCase{"SpacingThree", {Line(3, 0, 48)}, 0, 48, 0.0f, 141.0f},
        RegridCase{"SpacingThreeAndBack", {Line(3, 0, 48), Line(2, 0, 48)}, 0, 48, 0.0f, 94.0f},
        RegridCase{"HalfSpacing", {Line(1, 0, 48)}, 0, 48, 0.0f, 47.0f},
        RegridCase{"OriginMoved", {Line(2, 10.5, 48)}, 0, 48, 10.5f, 104.5f},
        // By whole steps, the grid extended at its start: the electrodes keep their places.
        RegridCase{"ExtendedAtTheStart", {Line(2, -4, 50)}, 0, 48, 0.0f, 94.0f, 3},
        // By whole steps, but the grid would not hold them: the numbers keep their cells.
        RegridCase{"ShiftedByWholeSteps", {Line(2, 10, 48)}, 0, 48, 10.0f, 104.0f},
        RegridCase{"Larger", {Line(2, 0, 60)}, 0, 48, 0.0f, 94.0f},
        RegridCase{"Smaller", {Line(2, 0, 40)}, 8, 40, 0.0f, 78.0f},
        RegridCase{"RespacedThenSmaller", {Line(3, 0, 48), Line(3, 0, 45)}, 3, 45, 0.0f,
                   132.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SurveySessionGridTest, SmallerSecondAxisCountsItsRows) {
    TSurveySession session;
    // Twelve electrodes numbered along X first: the row at Y = 0 holds 1 to 4, Y = 5 holds 5 to 8,
    // and Y = 10 holds 9 to 12.
    ASSERT_TRUE(session.SetSurfaceGrid(4, 3, 1.0, 5.0).ok);  // rows at Y = 0, 5, 10
    const TGridDefinition smaller{1.0, 0.0, 4, 5.0, 0.0, 2, false};
    // Cutting the grid to two rows drops the row at Y = 10, which holds four electrodes.
    EXPECT_EQ(session.ElectrodesOutside(smaller), 4);
    // A definition that Check refuses (zero Y spacing with three rows) is reported as having 0
    // electrodes outside.
    EXPECT_EQ(session.ElectrodesOutside({1.0, 0.0, 4, 0.0, 0.0, 3, false}), 0);  // refused
    ASSERT_TRUE(session.DefineGrid(smaller).ok);
    // The first two rows survive with their numbers unchanged.
    EXPECT_EQ(Registered(session), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(SurveySessionGridTest, MeasuredPositionsFollowOnlyTheirOwnNode) {
    // Electrode 2 measured 2 cm off its node.
    TSurveySession session;
    // The vectors are numbers, then X, Y and Z; electrode 2 is nearest the node at X = 1.
    ASSERT_TRUE(session.SetElectrodes({1, 2, 3, 4}, {0, 1.02, 2, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}).ok);
    ASSERT_DOUBLE_EQ(session.Sequence().Position(2).X, 1.02);
    session.Compute();
    // A fresh list is needed first, so that the staleness checked after the regrid is caused by
    // the regrid.
    ASSERT_FALSE(session.ListIsStale());
    // At 2 m spacing, each electrode takes its node's new X: electrode 2 moves to 2.0 and
    // electrode 4 to 6.0, so the measured offset of electrode 2 is not carried over.
    ASSERT_TRUE(session.DefineGrid(Line(2, 0, 4)).ok);
    EXPECT_DOUBLE_EQ(session.Sequence().Position(2).X, 2.0);
    EXPECT_DOUBLE_EQ(session.Sequence().Position(4).X, 6.0);
    // Moving the electrodes changes the table, so the computed list no longer matches it.
    EXPECT_TRUE(session.ListIsStale());
    ASSERT_TRUE(session.DefineGrid(Line(1, 0, 4)).ok);
    // Back at the first spacing, electrode 2 shows its measured X of 1.02 again rather than its
    // node's X of 1.
    EXPECT_DOUBLE_EQ(session.Sequence().Position(2).X, 1.02);
}

struct CellCase {
    const char* name;
    std::vector<std::string> cells;  // a line grid's cells
    int32_t checked;                 // the column checked
    TCellCheck::Outcome outcome;
    std::string shownAfter;
    const char* message;
    const char* previous = "";  // the cell's text before the edit
};

class CellCheckTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellCheckTest, Road) {
    const CellCase& c = GetParam();
    TSurveySession session;
    LineGrid(session, static_cast<int32_t>(c.cells.size()));
    for (size_t i = 0; i < c.cells.size(); ++i)
        session.Grid().SetText(static_cast<int32_t>(i) + 1, 1, c.cells[i]);
    // CheckCell validates the typed text in one cell. On refusal it writes previous back, unless
    // another cell already shows that number, in which case it leaves the cell empty.
    const TCellCheck check = session.CheckCell(c.checked, 1, c.previous);
    EXPECT_EQ(check.outcome, c.outcome);
    // The Blank case shows that an empty or all-blank cell is kept as empty, even when it held "6"
    // before. In the Duplicate case, the second 5 is replaced by 7, because column 3 already shows
    // 6.
    EXPECT_EQ(session.Grid().Text(c.checked, 1), c.shownAfter);
    EXPECT_EQ(check.status.message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CellCheckTest,
    ::testing::Values(
        CellCase{"Plain", {"1", "2", ""}, 2, TCellCheck::kKept, "2", ""},
        CellCase{"BlanksWrittenBackPlainly", {"1", " 2 ", ""}, 2, TCellCheck::kKept, "2", ""},
        CellCase{"Blank", {"1", "  ", ""}, 2, TCellCheck::kKept, "", "", "6"},
        CellCase{"Duplicate",
                 {"5", "5", "6"},
                 2,
                 TCellCheck::kDuplicate,
                 "7",
                 "Node < 5 > already defined !!!"},
        // A refused entry puts the previous number back and says why.
        CellCase{"TwoThousand", {"1", "2000", ""}, 2, TCellCheck::kRefused, "6",
                 "Node < 2000 > refused: electrode numbers go from 1 to 1999", "6"},
        CellCase{"TwoThousandOne", {"1", "2001", ""}, 2, TCellCheck::kRefused, "6",
                 "Node < 2001 > refused: electrode numbers go from 1 to 1999", "6"},
        CellCase{"BeyondInt32", {"1", "99999999999", ""}, 2, TCellCheck::kRefused, "6",
                 "Node < 99999999999 > refused: electrode numbers go from 1 to 1999", "6"},
        CellCase{"Zero", {"1", "0", ""}, 2, TCellCheck::kRefused, "",
                 "Node < 0 > refused: electrode numbers go from 1 to 1999"},
        CellCase{"Negative", {"1", "-4", ""}, 2, TCellCheck::kRefused, "4",
                 "Node < -4 > refused: electrode numbers go from 1 to 1999", "4"},
        CellCase{"Fraction", {"1", "3.5", ""}, 2, TCellCheck::kRefused, "6",
                 "\"3.5\" refused: electrode numbers go from 1 to 1999, in whole numbers", "6"},
        CellCase{"Letters", {"1", "ab", ""}, 2, TCellCheck::kRefused, "",
                 "\"ab\" refused: electrode numbers go from 1 to 1999, in whole numbers"},
        // The previous number is shown elsewhere by now: the cell is left empty.
        CellCase{"PreviousNowShownElsewhere", {"1", "2000", ""}, 2, TCellCheck::kRefused, "",
                 "Node < 2000 > refused: electrode numbers go from 1 to 1999", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SurveySessionGridTest, RefusedEntryKeepsTheElectrodeCount) {
    // 48 numbered electrodes; 2000, 2001 and 3.5 typed over electrode 6 in turn.
    TSurveySession session;
    NumberedLine(session, 48, 1.0);
    // Each entry is refused either as out of range or as not a whole number, and the cell is given
    // back its "6".
    for (const char* typed : {"2000", "2001", "3.5", "six"}) {
        session.Grid().SetText(6, 1, typed);
        EXPECT_EQ(session.CheckCell(6, 1, "6").outcome, TCellCheck::kRefused) << typed;
        EXPECT_EQ(session.Grid().Text(6, 1), "6") << typed;
    }
    ASSERT_TRUE(session.Collect().ok);
    // Refused entries never reach the table, so all 48 electrodes are still registered after
    // collecting.
    EXPECT_EQ(session.ElectrodeCount(), 48);
}

struct RunCase {
    const char* name;
    std::vector<std::string> cells;  // a line grid's cells
    // The column range to number, the column whose number seeds the run, and the step. Numbers
    // grow by step moving away from start, so FromTheRightEdge seeds 10 at column 4 and writes 12,
    // 14, 16 leftwards.
    int32_t left, right, start, step;
    std::vector<std::string> after;
    bool ok;
};

class NumberRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(NumberRunTest, Road) {
    const RunCase& c = GetParam();
    TSurveySession session;
    LineGrid(session, static_cast<int32_t>(c.cells.size()));
    for (size_t i = 0; i < c.cells.size(); ++i)
        session.Grid().SetText(static_cast<int32_t>(i) + 1, 1, c.cells[i]);
    // An empty start column takes the number of its neighbour: in EmptyStartTakesNeighbour, column
    // 1's 7 gives 8, 9, 10.
    EXPECT_EQ(session.NumberRun(c.left, 1, c.right, 1, c.start, 1, true, c.step).ok, c.ok);
    std::vector<std::string> after;
    for (size_t i = 0; i < c.cells.size(); ++i)
        after.push_back(session.Grid().Text(static_cast<int32_t>(i) + 1, 1));
    EXPECT_EQ(after, c.after);
}

// A run that would reach a number shown in another cell writes the cells up to that point and then
// fails, leaving them written. A run that would leave 1 to 1999 writes nothing: 1997 + 3 = 2000,
// and 2 - 2 = 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberRunTest,
    ::testing::Values(
        RunCase{"FromFilledStart", {"1", "", "", ""}, 1, 4, 1, 1, {"1", "2", "3", "4"}, true},
        RunCase{
            "EmptyStartTakesNeighbour", {"7", "", "", ""}, 2, 4, 2, 1, {"7", "8", "9", "10"}, true},
        RunCase{"FromTheRightEdge", {"", "", "", "10"}, 1, 4, 4, 2, {"16", "14", "12", "10"}, true},
        RunCase{"SameNumbersAgainAreNoDuplicates",
                {"1", "2", "3", "4"},
                1,
                4,
                1,
                1,
                {"1", "2", "3", "4"},
                true},
        RunCase{"StopsAtANumberShownElsewhere",
                {"1", "", "", "3"},
                1,
                3,
                1,
                1,
                {"1", "2", "", "3"},
                false},
        RunCase{
            "TwoThousandRefused", {"1997", "", "", ""}, 1, 4, 1, 1, {"1997", "", "", ""}, false},
        RunCase{"BelowOneRefused", {"2", "", "", ""}, 1, 4, 1, -1, {"2", "", "", ""}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SurveySessionGridTest, DuplicateBlocksCollectAndSave) {
    TSurveySession session;
    LineGrid(session, 3);
    session.Grid().SetText(1, 1, "25");
    session.Grid().SetText(3, 1, "25");
    // Two cells show 25, so Collect refuses, and the fresh session's table stays empty.
    const TSessionStatus collected = session.Collect();
    EXPECT_FALSE(collected.ok);
    EXPECT_EQ(collected.message, "Node < 25 > already defined !!!");
    EXPECT_TRUE(Registered(session).empty());
    const std::string path = ::testing::TempDir() + "/duplicate.txt";
    // Any file left from an earlier run is removed, so that the exists check reflects this Save
    // only.
    std::remove(path.c_str());
    // A save refused because of the duplicate must not create the file.
    EXPECT_FALSE(session.Save(path, 3, ',', '.').ok);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SurveySessionGridTest, MovesCarryNumbersToOtherNodes) {
    TSurveySession session;
    LineGrid(session, 3);
    session.Grid().SetText(1, 1, "1");
    session.Grid().SetText(2, 1, "2");
    // Moving column 1 to column 3 shifts the others left, leaving "2", "" and "1".
    session.Grid().MoveColumn(1, 3);  // 2, "", 1
    // Collect reads node positions from the cells as they now stand: electrode 1 is on column 3 at
    // X = 2, and electrode 2 is on column 1 at X = 0.
    ASSERT_TRUE(session.Collect().ok);
    EXPECT_EQ(session.Sequence().Cable.Electrodes[1].X, 2.0f);
    EXPECT_EQ(session.Sequence().Cable.Electrodes[2].X, 0.0f);
}

// ---- Layouts ----

struct LayoutCase {
    const char* name;
    // a and b are the counts along the two axes and da and db their spacings; kind 0 uses only a
    // and da.
    int kind;  // 0 line, 1 surface grid, 2 boreholes
    int32_t a, b;
    double da, db;
    int32_t number;  // an electrode to look at
    float x, yz;
    bool borehole;
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, NumbersAndCoordinates) {
    const LayoutCase& c = GetParam();
    TSurveySession session;
    // kind selects the layout call; every other field of the case is read the same way for all
    // three.
    const TSessionStatus status = c.kind == 0   ? session.SetLine(c.a, c.da)
                                  : c.kind == 1 ? session.SetSurfaceGrid(c.a, c.b, c.da, c.db)
                                                : session.SetBoreholes(c.a, c.b, c.da, c.db);
    ASSERT_TRUE(status.ok) << status.Text();
    EXPECT_EQ(session.Borehole(), c.borehole);
    // A line has a electrodes; a grid or a set of boreholes has a × b.
    EXPECT_EQ(session.ElectrodeCount(), c.kind == 0 ? c.a : c.a * c.b);
    const Electrode& e = session.Sequence().Cable.Electrodes[c.number];
    EXPECT_EQ(e.X, c.x);
    // For GridAlongXFirst, electrode 6 is the second of the second row, at X = 1 and Y = 5. For
    // BoreholesDownFirst, electrode 9 is the top of the second borehole, at X = 10 and Z = 0.
    EXPECT_EQ(c.borehole ? e.Z : e.Y, c.yz);
    // The node grid shows every electrode.
    EXPECT_EQ(session.Grid().CountShown(), session.ElectrodeCount());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTest,
    ::testing::Values(LayoutCase{"Line", 0, 48, 0, 2.0, 0, 48, 94.0f, 0.0f, false},
                      LayoutCase{"GridAlongXFirst", 1, 4, 3, 1.0, 5.0, 6, 1.0f, 5.0f, false},
                      LayoutCase{"BoreholesDownFirst", 2, 2, 8, 10.0, 1.0, 9, 10.0f, 0.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SurveySessionLayoutTest, RefusesBadElectrodes) {
    TSurveySession session;
    // The calls in turn give a repeated number, a number above 1999, an X beyond float range, and
    // a line of 2000 electrodes.
    EXPECT_FALSE(session.SetElectrodes({1, 1}, {0, 1}, {0, 0}, {0, 0}).ok);
    EXPECT_FALSE(session.SetElectrodes({2000}, {0}, {0}, {0}).ok);
    EXPECT_FALSE(session.SetElectrodes({1}, {1e39}, {0}, {0}).ok);
    EXPECT_FALSE(session.SetLine(2000, 1.0).ok);
    // Each refused call leaves the session without electrodes.
    EXPECT_EQ(session.ElectrodeCount(), 0);
}

// ---- Compute, stale list, full list ----

TEST(SurveySessionComputeTest, TextbookDipoleDipoleLine) {
    TSurveySession session;
    ASSERT_TRUE(session.SetLine(24, 1.0).ok);
    ASSERT_TRUE(session.SetArrayType("dd").ok);
    ASSERT_TRUE(session.SetSpacing(0, 1, {1, 2, 3, 4, 5, 6}).ok);
    const TComputeResult result = session.Compute();
    // With dipole length 1, a dipole-dipole of level n spans n + 2 electrodes, so it fits at 24 -
    // (n + 2) + 1 = 23 - n positions. Summed over levels 1 to 6, that is 22 + 21 + 20 + 19 + 18 +
    // 17 = 117, less one for each level as counted here by the array: 21 + 20 + 19 + 18 + 17 + 16
    // = 111.
    EXPECT_EQ(result.original.quadripoles, 111);
    EXPECT_FALSE(result.full);
    EXPECT_TRUE(result.FullReport().empty());
    EXPECT_TRUE(result.unmeasured.empty());
    // The gain is the ratio of original to optimized injection counts.
    EXPECT_DOUBLE_EQ(result.gain,
                     static_cast<double>(result.original.injections) / result.optimized.injections);
    EXPECT_FALSE(session.ListIsStale());
}

TEST(SurveySessionComputeTest, ListTurnsStaleWhenTheTableChanges) {
    TSurveySession session;
    ASSERT_TRUE(session.SetLine(10, 1.0).ok);
    session.Compute();
    ASSERT_GT(session.Sequence().NbQuadripoles, 0);
    // The grid is redefined with the same ten nodes at 1 m, so collecting yields the electrodes
    // the list was computed from.
    LineGrid(session, 10);
    ASSERT_TRUE(session.Collect().ok);  // the same electrodes: still fresh
    EXPECT_FALSE(session.ListIsStale());
    // Emptying the last cell removes electrode 10 from the table on the next Collect, which marks
    // the list stale.
    session.Grid().SetText(10, 1, "");
    ASSERT_TRUE(session.Collect().ok);
    EXPECT_TRUE(session.ListIsStale());
    session.Compute();
    EXPECT_FALSE(session.ListIsStale());
    // Clearing the table also makes a computed list stale.
    session.ClearElectrodes();
    EXPECT_TRUE(session.ListIsStale());
}

TEST(SurveySessionComputeTest, FullListSaysWhichElectrodesAreNotMeasured) {
    TSurveySession session;
    ASSERT_TRUE(session.SetLine(1999, 1.0).ok);
    ASSERT_TRUE(session.SetArrayType("dipole-dipole").ok);
    // Ten levels over 1999 electrodes, with four channels, produce more candidates than the list
    // holds, so the list stops at its 16000-quadripole limit.
    ASSERT_TRUE(session.SetSpacing(0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).ok);
    ASSERT_TRUE(session.SetChannels(4).ok);
    const TComputeResult result = session.Compute();
    EXPECT_TRUE(result.full);
    ASSERT_FALSE(result.unmeasured.empty());
    EXPECT_EQ(result.unmeasured.back(), 1999);
    // The report names the last electrode that is measured: one below the first unmeasured
    // electrode.
    EXPECT_EQ(result.FullReport(), "The list is full: 16000 quadripoles; electrodes after " +
                                       std::to_string(result.unmeasured.front() - 1) +
                                       " are not measured");
    EXPECT_EQ(session.Sequence().NbChannels, 4);
}

TEST(SurveySessionComputeTest, CoincidentElectrodesGiveNoQuadripole) {
    TSurveySession session;
    // Four electrodes at one place are refused as a layout: two electrodes on one node.
    const TSessionStatus placed =
        session.SetElectrodes({1, 2, 3, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0});
    // The detail names the first pair of electrodes that share a node.
    ASSERT_FALSE(placed.ok);
    EXPECT_NE(placed.detail.find("electrodes 1 and 2 are both nearest to one node"),
              std::string::npos)
        << placed.detail;
    // Put into a table all the same, every candidate repeats an electrode through the lookups;
    // the generators' write path drops them.
    auto table = std::make_unique<TSequence>();
    TSequence& seq = *table;
    seq.Cable.OriginX = 0.0f;
    seq.Cable.SpacingX = 1.0f;
    seq.Cable.NbNodesX = 1;
    seq.Cable.NbNodesYZ = 1;
    // All four electrodes sit at one point on a one-node grid.
    for (int32_t n = 1; n <= 4; ++n) seq.Cable.Electrodes[n] = Electrode{0.0f, 0.0f, 0.0f, n};
    seq.Cable.NbElectrodes = 4;
    seq.Spacings[0].SetLevels(6);
    seq.Compute(false);
    for (int32_t i = 0; i < seq.NbQuadripoles; ++i) {
        const Quadripole& q = seq.Quadripoles[i];
        // Each written quadripole must use four different electrodes; an entry of 0 is exempt from
        // the comparison.
        const int32_t e[4] = {q.A, q.B, q.M, q.N};
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                EXPECT_TRUE(e[a] == 0 || e[a] != e[b]) << "quadripole " << i;
    }
}

// ---- Array settings ----

TEST(SurveySessionSettingsTest, RefusesWhatTheWindowDoesNotOffer) {
    TSurveySession session;
    EXPECT_FALSE(session.SetArrayType("no such array").ok);
    EXPECT_FALSE(session.SetChannels(0).ok);
    // The channel count must lie between 1 and 10.
    EXPECT_FALSE(session.SetChannels(11).ok);
    ASSERT_TRUE(session.SetArrayType("w").ok);
    // SetSpacing takes the spacing index, its multiple and its levels; Wenner refuses any index
    // but 0.
    EXPECT_FALSE(session.SetSpacing(1, 2, {1}).ok);  // Wenner has the first spacing only
    ASSERT_TRUE(session.SetArrayType("dd").ok);
    // Dipole-dipole accepts a second spacing with multiple 2 and two levels.
    EXPECT_TRUE(session.SetSpacing(1, 2, {1, 3}).ok);
    EXPECT_EQ(session.Sequence().Spacings[1].CountLevels(), 2);
    // Levels above 64 are refused.
    EXPECT_FALSE(session.SetSpacing(0, 1, {65}).ok);
}

// ---- Files ----

struct OpenCase {
    const char* name;
    // A null text means no file is written at all, for the Missing case.
    const char* text;   // nullptr: no file
    size_t size;        // bytes of text to write (0: strlen)
    const char* where;  // the status's line after "Coordinate file error"
};

class OpenTest : public ::testing::TestWithParam<OpenCase> {};

// A file that cannot be used leaves the layout and the grid as they were, and says where and why.
TEST_P(OpenTest, FailedOpenKeepsTheLayout) {
    const OpenCase& c = GetParam();
    TSurveySession session;
    ASSERT_TRUE(session.SetLine(5, 1.0).ok);
    const std::string path = ::testing::TempDir() + "/open-" + c.name + ".txt";
    // The path is removed first, so that Missing really finds no file and the other cases start
    // from nothing.
    std::remove(path.c_str());
    if (c.text != nullptr)
        std::ofstream(path, std::ios::binary)
            .write(c.text, static_cast<std::streamsize>(c.size ? c.size : std::strlen(c.text)));
    const TFileStatus status = session.Open(path, '.');
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.Text(), std::string("Coordinate file error\n") + c.where);
    // The five-electrode line, its grid, its cell 5 and its list state must all come through the
    // failed open unchanged.
    EXPECT_EQ(session.ElectrodeCount(), 5);
    EXPECT_EQ(session.Grid().NodesX(), 5);
    EXPECT_EQ(session.Grid().Text(5, 1), "5");
    EXPECT_FALSE(session.ListIsStale());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenTest,
    ::testing::Values(
        OpenCase{"Missing", nullptr, 0, "the file does not exist"},
        OpenCase{"Empty", "", 0, "the file is empty"},
        OpenCase{"Binary",
                 "\x7f"
                 "ELF\x02\x01\x01\0\0\0\0\0",
                 12, "not a text file"},
        OpenCase{"HeaderOnly", "#,X,Y,Z\r\n#,A,B,M,N\r\n", 0, "no electrode line was found"},
        OpenCase{"BadCoordinate", "#,X,Y,Z\r\n1,0.00,0.00,0.00\r\n2,1.00,abc,0.00\r\n", 0,
                 "line 3: the Y coordinate \"abc\" is not a number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SurveySessionFileTest, SaveAndOpenRoundTrip) {
    TSurveySession session;
    // Two boreholes, 5 m apart, of four electrodes 1 m apart; electrode 8 is the deepest electrode
    // of the second borehole.
    ASSERT_TRUE(session.SetBoreholes(2, 4, 5.0, 1.0).ok);
    session.Compute();
    const std::string path = ::testing::TempDir() + "/roundtrip.txt";
    // The file uses tab-separated fields and ',' as the decimal mark, and Open below is given the
    // same ','.
    ASSERT_TRUE(session.Save(path, 3, '\t', ',').ok);
    TSurveySession other;
    // The reading session is marked as borehole beforehand, so that the second coordinate is read
    // as Z, as the check on electrode 8 expects.
    other.SetBorehole(true);
    const TFileStatus opened = other.Open(path, ',');
    ASSERT_TRUE(opened.ok) << opened.Text();
    EXPECT_EQ(Registered(other), Registered(session));
    EXPECT_EQ(other.Sequence().Cable.Electrodes[8].X, 5.0f);
    EXPECT_EQ(other.Sequence().Cable.Electrodes[8].Z, 3.0f);
}

}  // namespace
