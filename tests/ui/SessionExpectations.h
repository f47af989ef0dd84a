#pragma once
// What the window should show for a result a session computed on its own: the desktop tests
// drive the window and compare it with a session given the same calls.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include "ArrayPanelDriver.h"
#include "session/SurveySession.h"
#include "support/UiTestSupport.h"
#include "ui/Viewcomputed.h"

namespace uitest {

// The seven figures of the statistics dialog, as it shows them.
inline QStringList Shown(const TComputeResult& r) {
    const auto n = [](int32_t v) { return QString::number(v); };
    return {n(r.original.quadripoles),
            n(r.original.injections),
            n(r.original.channelsUsed),
            n(r.optimized.quadripoles),
            n(r.optimized.injections),
            n(r.optimized.channelsUsed),
            r.optimized.injections == 0 ? QString() : Gain(r.gain)};
}

// The statistics dialog's line about the list operations.
inline QString CountsLine(const TListCounts& counts, const TListOptions& options) {
    TViewComputedFRm dialog(nullptr);
    dialog.SetListCounts(counts, options);
    return LabelText(&dialog, "ListCountsLbl");
}

}  // namespace uitest
