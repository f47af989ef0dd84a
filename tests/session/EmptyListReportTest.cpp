// Why a Compute gave no quadripole: the spacing that does not fit, and the smallest layout that
// would give some, checked against the computation itself on the layouts the sentence names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/SurveySession.h"

namespace {

int32_t QuadripolesOnLine(int32_t n, const std::vector<int32_t>& levels) {
    TSurveySession session;
    session.SetLine(n, 1.0);
    session.SetArrayType("dd");
    session.SetSpacing(0, 1, levels);
    return session.Compute(false).original.quadripoles;
}

TEST(EmptyListReportTest, NamesTheLevelsThatDoNotFitAndTheSmallestLine) {
    TSurveySession session;
    ASSERT_TRUE(session.SetLine(8, 1.0).ok);
    ASSERT_TRUE(session.SetArrayType("dd").ok);
    ASSERT_TRUE(session.SetSpacing(0, 1, {7, 8, 9, 10}).ok);
    const TComputeResult result = session.Compute();
    ASSERT_EQ(result.original.quadripoles, 0);
    EXPECT_EQ(result.emptyReport,
              "No dipole-dipole quadripole fits the 8 electrodes of this layout: the first "
              "spacing (levels 7 to 10) needs at least a line of 10 electrodes. The smallest "
              "layout that gives some: a line of 10 electrodes.");
    // The figure is the computation's own: 10 electrodes give some, 9 none.
    EXPECT_GT(QuadripolesOnLine(10, {7, 8, 9, 10}), 0);
    EXPECT_EQ(QuadripolesOnLine(9, {7, 8, 9, 10}), 0);
    // A list that is not empty carries no explanation.
    ASSERT_TRUE(session.SetLine(12, 1.0).ok);
    EXPECT_TRUE(session.Compute().emptyReport.empty());
}

TEST(EmptyListReportTest, OtherLayoutsAndSettings) {
    struct Case {
        const char* name;
        bool borehole;
        const char* array;
        int32_t electrodes;  // on one line (surface) or per borehole (two boreholes); 0: none
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no electrode", false, "dd", 0, "No quadripole: no electrode is placed on the node grid."},
        {"equatorial needs two lines", false, "dipole-dipole equatorial", 3,
         "two parallel lines of"},
        {"borehole", true, "dipole-dipole equatorial", 1, "two boreholes of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSurveySession session;
        session.SetBorehole(c.borehole);
        if (c.electrodes > 0) {
            if (c.borehole)
                ASSERT_TRUE(session.SetBoreholes(2, c.electrodes, 1.0, 1.0).ok);
            else
                ASSERT_TRUE(session.SetLine(c.electrodes, 1.0).ok);
        }
        ASSERT_TRUE(session.SetArrayType(c.array).ok);
        const TComputeResult result = session.Compute();
        ASSERT_EQ(result.original.quadripoles, 0);
        EXPECT_NE(result.emptyReport.find(c.expected), std::string::npos) << result.emptyReport;
    }
}

}  // namespace
