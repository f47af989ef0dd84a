#pragma once
// The cells over which a design's resolution is measured, and the electrode geometry they are
// laid out for.

#include <cstdint>
#include <string>
#include <vector>

#include "model/Survey.h"

// An electrode of the design model. In a section (2-D) layout u runs along the line or across
// the boreholes and v is 0; in a 3-D layout u, v are the surface coordinates. depth >= 0.
struct TDesignElectrode {
    int32_t number = 0;
    double u = 0.0;
    double v = 0.0;
    double depth = 0.0;
};

// One cell. A section's cells are infinite along the strike (dv = 0 stands for that).
struct TDesignCell {
    double u = 0.0, v = 0.0, depth = 0.0;  // centre
    double du = 0.0, dv = 0.0, ddepth = 0.0;
};

struct TDesignMesh {
    bool threeD = false;
    std::vector<TDesignCell> cells;
    // Where (u, v) = (0, 0) stands in the layout's X, Y and which way u and v point: a cell's
    // layout position is origin + u * axisU + v * axisV.
    double originX = 0.0, originY = 0.0;
    double axisUX = 1.0, axisUY = 0.0;
    double axisVX = 0.0, axisVY = 1.0;
};

// The electrodes of a survey in the design model's frame, and the mesh over them.
struct TDesignGeometry {
    std::vector<TDesignElectrode> electrodes;
    TDesignMesh mesh;
    double spacing = 1.0;  // median distance from an electrode to its nearest neighbour
};

struct TMeshOptions {
    // Cells beyond the electrodes, growing outwards to `paddingFactor` times the layout's extent
    // in every open direction (used to check that sensitivities integrate to 1).
    bool padding = false;
    double paddingFactor = 1000.0;
    // The mesh is coarsened (wider cells) until it holds at most this many cells.
    int32_t maxCells = 1200;
};

// Builds the model of a layout: a surface line (electrodes on one straight line) or a borehole
// layout is a section in the plane of X and the depth; a surface layout spread over an area
// gets 3-D cells. Failure (fewer than 2 distinct positions, coincident electrodes): `why` says
// it and the result holds no cell.
TDesignGeometry BuildDesignGeometry(const TSurvey& survey, const TMeshOptions& options,
                                    std::string& why);
