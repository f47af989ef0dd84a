// The survey's duration: injections times the time of one, written in hours, minutes, seconds.

#include <gtest/gtest.h>

#include <limits>

#include "compute/SurveyDuration.h"

namespace {

// The cases pin the format: seconds are rounded to the nearest whole second before splitting, so
// 59.5 becomes "1 min 00 s". Minutes and seconds take two digits once a larger unit appears, and
// hours have no cap (480000 s gives 133 h). Negative, NaN and infinite input give an empty string.
TEST(SurveyDurationTest, Format) {
    struct Case {
        double seconds;
        const char* text;
    } const cases[] = {
        {0.0, "0 s"},
        {0.4, "0 s"},
        {7.5, "8 s"},
        {59.49, "59 s"},
        {59.5, "1 min 00 s"},
        {125.0, "2 min 05 s"},
        {3599.0, "59 min 59 s"},
        {3600.0, "1 h 00 min 00 s"},
        {3725.0, "1 h 02 min 05 s"},
        {SurveySeconds(16000, 2.0), "8 h 53 min 20 s"},
        {SurveySeconds(16000, 30.0), "133 h 20 min 00 s"},
        {-1.0, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;
}

// The duration is the injection count times the seconds per injection, so 1862 × 2.0 = 3724 and
// zero injections give zero.
TEST(SurveyDurationTest, SecondsAreInjectionsTimesTheTimeOfOne) {
    EXPECT_DOUBLE_EQ(SurveySeconds(1862, 2.0), 3724.0);
    EXPECT_DOUBLE_EQ(SurveySeconds(0, 2.0), 0.0);
    EXPECT_DOUBLE_EQ(SurveySeconds(3, 2.5), 7.5);
}

}  // namespace
