/*
 * Decides from the electrode table how a sequence is plotted, and turns a colour name into a
 * ColorBy. PlotKindFor and LooksLikeBorehole both scan slots 1 to kElectrodeSlots - 1 and skip
 * slots whose Defined is 0.
 */
#include "plot/PlotOptions.h"

#include "model/Sequence.h"

PlotKind PlotKindFor(const TSequence& sequence, bool borehole) {
    if (borehole) return PlotKind::Borehole;
    bool seen = false;
    float y = 0.0f;
    for (int32_t n = 1; n < kElectrodeSlots; ++n) {
        const Electrode& e = sequence.Cable.Electrodes[n];
        if (e.Defined == 0) continue;
        // Any defined electrode whose Y differs from the first defined one's Y makes the layout a
        // grid.
        if (seen && e.Y != y) return PlotKind::SurfaceGrid;
        seen = true;
        y = e.Y;
    }
    return PlotKind::SurfaceLine;
}

bool ColorByFromName(const QString& name, ColorBy* colorBy) {
    const QString key = name.trimmed().toLower();
    if (key == "level")
        *colorBy = ColorBy::Level;
    else if (key == "k")
        *colorBy = ColorBy::K;
    else if (key == "injection")
        *colorBy = ColorBy::Injection;
    else if (key == "time")
        *colorBy = ColorBy::Time;
    else
        return false;
    return true;
}

bool LooksLikeBorehole(const TSequence& sequence) {
    bool anyZ = false;
    for (int32_t n = 1; n < kElectrodeSlots; ++n) {
        const Electrode& e = sequence.Cable.Electrodes[n];
        if (e.Defined == 0) continue;
        // One defined electrode off Y = 0 rules out a borehole. A table with every Z at 0, or with
        // no defined electrode, is not one either.
        if (e.Y != 0.0f) return false;
        if (e.Z != 0.0f) anyZ = true;
    }
    return anyZ;
}
