#pragma once
// The regular node grid a measured electrode layout was laid out on, and the node of each
// electrode.
//
// Field layouts stand off a perfect grid: electrodes are pushed in a few centimetres away from
// the tape, positions come from a GPS in UTM coordinates, a line runs at some bearing. The
// generators work on a node grid in 32-bit floats, so the layout is mapped onto one:
//   - a layout already on its nodes (every coordinate within 0.001 of the grid derived from
//     the electrodes as the window derives it, coordinates small enough for 32-bit floats to
//     hold millimetres) keeps that grid and its nodes, however sparse: nothing changes for a
//     regular layout, and a layout drawn in the window comes back as drawn. Only a complete
//     line or grid numbered in order that lies too near a coarser lattice to be chance (a
//     perturbed line whose offsets happen to fall on a fine lattice) is read on the coarser
//     grid, as below;
//   - otherwise a regular grid is fitted: a surface line by the distance along its best-fit
//     line (X from 0, in the direction the electrode numbers grow), a surface grid along its
//     two best-fit axes (the one nearer to +X becomes X), boreholes by the horizontal distance
//     along the line of their collars and by depth (Z keeps its depths).
// Each electrode goes to its nearest node; the measured positions stay the caller's, for the
// geometric factors and the files.
//
// Example: 12 electrodes 1 m apart along X, electrode 4 at 3.05: Fit gives spacingX 1.0 (to
// 1e-3), nodes (0,0) .. (11,0), maxDeviation about 0.05, relative 0.05; with electrode 4 at 3.4
// and the default tolerance 0.3 it refuses: "electrode 4 stands 0.4 spacings (40 %) from its
// node, more than the tolerance of 30 %".

#include <cstdint>
#include <string>
#include <vector>

#include "model/Survey.h"

struct TLayoutFit {
    bool ok = false;
    // Refusal: one sentence naming the electrodes concerned.
    std::string problem;
    std::vector<int32_t> concerned;
    // True when the layout stands on the grid the window would derive (kept as it is).
    bool regular = false;
    // The node grid (32-bit, as the electrode table holds it).
    float originX = 0.0f;
    float spacingX = 1.0f;
    int32_t nodesX = 1;
    float originYZ = 0.0f;
    float spacingYZ = 1.0f;
    int32_t nodesYZ = 1;
    // Per electrode, in the input's order: its node's column and row (from 0).
    std::vector<int32_t> column;
    std::vector<int32_t> row;
    // Largest distance of an electrode from its node, in the layout's unit, and as a fraction
    // of the spacing along the axis where it is largest; the electrode concerned.
    double maxDeviation = 0.0;
    double maxRelativeDeviation = 0.0;
    int32_t worst = 0;
};

class TLayoutFitter {
  public:
    static constexpr double kDefaultTolerance = 0.3;

    // Fits the node grid of `electrodes` (numbers 1..1999, distinct, finite coordinates; Z the
    // elevation of a surface layout, the depth of a borehole layout). Refuses two electrodes
    // nearest to one node, an electrode farther than `tolerance` spacings from its node, and a
    // grid above 2000 nodes along an axis.
    static TLayoutFit Fit(const std::vector<TSurveyElectrode>& electrodes, bool borehole,
                          double tolerance = kDefaultTolerance);

    // The node coordinate origin + index * spacing, rounded to a 32-bit float, as the node grid
    // and the generators compute it.
    static float Node(float origin, float spacing, int32_t index);
};
