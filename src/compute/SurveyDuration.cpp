/*
 * Turns an injection count into field seconds, and writes a count of seconds as hours, minutes and
 * seconds for display.
 */
#include "compute/SurveyDuration.h"

#include <cmath>
#include <cstdio>

double SurveySeconds(int32_t injections, double secondsPerInjection) {
    return static_cast<double>(injections) * secondsPerInjection;
}

std::string FormatDuration(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) return {};
    // Rounding comes before the split so that 59.6 s cannot show as 60 s: it becomes a whole 60,
    // which gives 1 min 00 s, and halves round up.
    const double whole = std::floor(seconds + 0.5);
    const double hours = std::floor(whole / 3600.0);
    const int minutes = static_cast<int>(std::floor((whole - hours * 3600.0) / 60.0));
    const int secs = static_cast<int>(whole - hours * 3600.0 - minutes * 60.0);
    char text[64];
    if (hours >= 1.0)
        std::snprintf(text, sizeof text, "%.0f h %02d min %02d s", hours, minutes, secs);
    else if (minutes > 0)
        std::snprintf(text, sizeof text, "%d min %02d s", minutes, secs);
    else
        std::snprintf(text, sizeof text, "%d s", secs);
    return text;
}
