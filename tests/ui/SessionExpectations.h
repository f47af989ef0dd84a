#pragma once
// What the window should show for a result a session computed on its own: the desktop tests
// drive the window and compare it with a session given the same calls.

#include <QAbstractButton>
#include <QByteArray>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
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

// The settings the window shows, each field read from its control where the panel shows it
// whole (the levels by their count), the rest from the window's session.
inline TSurveySettings VisibleSettings(const MainWindowDriver& d) {
    TSurveySettings shown = d.frm->Session().Settings();
    shown.borehole = d.W<QAbstractButton>("BoreholeRb")->isChecked();
    (shown.borehole ? shown.boreholeArrayType : shown.surfaceArrayType) =
        d.W<QComboBox>(shown.borehole ? "BoreholeArrayTypeList" : "ArrayTypeList")->currentIndex();
    for (int k = 1; k < kNbSpacings; ++k) {
        const int item = d.W<QComboBox>(k == 1 ? "Spacing2CB" : "Spacing3CB")->currentIndex();
        shown.spacings[size_t(k)].multiple = item <= 0 ? 0 : item + 1;
    }
    for (int k = 0; k < kNbSpacings; ++k) {
        const QString name = QString("DepthLevel%1Txt").arg(k + 1);
        if (d.W<QLabel>(qPrintable(name))->text().toInt() !=
            int(shown.spacings[size_t(k)].levels.size()))
            shown.spacings[size_t(k)].levels.clear();  // differs from the session's below
    }
    shown.channels = d.W<QLineEdit>("ChannelEdn")->text().toInt();
    shown.timePerInjection = d.W<QLineEdit>("InjectionTimeEdt")->text().toDouble();
    shown.rest = d.W<QLineEdit>("RestEdit")->text().toDouble();
    shown.list.reciprocals = d.W<QAbstractButton>("ReciprocalsCb")->isChecked();
    shown.list.append = d.W<QAbstractButton>("AppendCb")->isChecked();
    return shown;
}

// What a session of its own computes and saves (both sections, comma) for the electrodes of
// the file `path` and the settings the window shows; a marker that no file equals when the
// window's session holds other settings than its controls show.
inline QByteArray FreshSave(const MainWindowDriver& d, const QString& path, const QString& into) {
    const TSurveySettings shown = VisibleSettings(d);
    if (shown != d.frm->Session().Settings()) return "<the panel does not show the settings>";
    TSurveySession fresh;
    if (!fresh.Open(path.toStdString(), '.', shown.borehole).ok || !fresh.Apply(shown).ok)
        return "<refused>";
    fresh.ComputeList();
    if (!fresh.Save(into.toStdString(), 3, ',', '.').ok) return "<not saved>";
    return Read(into);
}

}  // namespace uitest
