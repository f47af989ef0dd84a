#pragma once
// A line of searches through a node along one grid axis, so that one piece of code serves the
// pass along X and the pass along the second axis.

#include <cstdint>

#include "compute/ElectrodeLocator.h"
#include "model/Tcable.h"

// Positions on the line are given by their coordinate along it; the coordinate across it is
// fixed. Holds a reference to the locator, which must outlive the line.
class TPassLine {
  public:
    // The line through the node at (x, second): along X when alongX, otherwise along the second
    // axis (Y or Z). The grid spacings along and across it are taken from the table.
    TPassLine(const TElectrodeLocator& locate, const TCable& cable, bool alongX, float x,
              float second)
        : locate_(locate),
          alongX_(alongX),
          start_(alongX ? x : second),
          across_(alongX ? second : x),
          gridStep_(alongX ? cable.SpacingX : cable.SpacingYZ),
          crossStep_(alongX ? cable.SpacingYZ : cable.SpacingX) {}

    // The node's coordinate along the line.
    float Start() const { return start_; }
    // The coordinate across the line, shared by all its positions.
    float Across() const { return across_; }
    // The grid spacing along the line.
    float GridStep() const { return gridStep_; }
    // The grid spacing across the line.
    float CrossStep() const { return crossStep_; }

    // The electrode at coordinate p along the line; 0 when there is none.
    int32_t At(float p) const { return alongX_ ? locate_.At(p, across_) : locate_.At(across_, p); }

    // The parallel line at coordinate across, with the same start and spacings.
    TPassLine Parallel(float across) const {
        TPassLine line = *this;
        line.across_ = across;
        return line;
    }

  private:
    const TElectrodeLocator& locate_;
    bool alongX_;
    float start_;
    float across_;
    float gridStep_;
    float crossStep_;
};
