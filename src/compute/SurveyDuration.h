#pragma once
// How long a survey takes in the field: injections times the time of one injection.
//
//   FormatDuration(SurveySeconds(1862, 2.0)) == "1 h 02 min 04 s"

#include <cstdint>
#include <string>

// Seconds taken by `injections` injections of `secondsPerInjection` each.
double SurveySeconds(int32_t injections, double secondsPerInjection);

// Seconds rounded to the nearest whole second (halves up), written as "H h MM min SS s" from one
// hour on, "M min SS s" from one minute on, and "S s" below: 3725 gives "1 h 02 min 05 s",
// 125 gives "2 min 05 s", 7.5 gives "8 s", 0 gives "0 s". A negative or non-finite value gives
// an empty text.
std::string FormatDuration(double seconds);
