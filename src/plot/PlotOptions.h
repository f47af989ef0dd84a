#pragma once
// What a plot shows: its kind, chosen from the layout, and what the markers' colours mean.
//
//   PlotKindFor(sequence, false) == PlotKind::SurfaceLine   // every electrode at one Y
//   ColorBy c; ColorByFromName("injection", &c) == true, c == ColorBy::Injection

#include <QString>

class TSequence;

enum class PlotKind {
    SurfaceLine,  // pseudosection: distance along the line across, depth downwards
    SurfaceGrid,  // plan view of the horizontal positions, coloured by depth by default
    Borehole,     // X-Z section with the boreholes and their electrodes
};

enum class ColorBy {
    Level,      // the depth level (surface) or the separation (borehole) of each quadripole
    K,          // |k| on a log scale
    Injection,  // one colour per current injection
    Time,       // the injection's place in the list, first to last: the order of measurement
};

// Borehole when asked; otherwise a line when every electrode of the table has the same Y (or
// there is none), a grid when they spread over several Y.
PlotKind PlotKindFor(const TSequence& sequence, bool borehole);

// "level", "k", "injection" or "time" (case-insensitive); false, and *colorBy unchanged, for
// others.
bool ColorByFromName(const QString& name, ColorBy* colorBy);

// A guess of the measurement type from the electrode table alone, for callers that do not know
// it: borehole when some electrode has a Z other than 0 while every Y is 0.
bool LooksLikeBorehole(const TSequence& sequence);
