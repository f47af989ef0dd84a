#pragma once
// The regular grid of nodes the electrodes stand on, as step 2 of the window defines it.

#include <cstdint>
#include <string>

// Along X and along the second axis (Y for a surface layout, Z for a borehole layout): the
// spacing between nodes, the coordinate of the first node and the number of nodes. Values are
// given as doubles so that a value beyond the 32-bit float range can be refused rather than
// silently rounded to infinity.
//
// Example: {spacingX 1, offsetX 0, sizeX 24, spacingYZ 1, offsetYZ 0, sizeYZ 1, surface} is a
// line of 24 nodes at X = 0 .. 23; Check() is empty. With spacingX 0 Check() answers
// "X grid spacing: must not be 0 when X grid size is above 1".
struct TGridDefinition {
    double spacingX = 1.0;
    double offsetX = 0.0;
    int32_t sizeX = 1;
    double spacingYZ = 1.0;
    double offsetYZ = 0.0;
    int32_t sizeYZ = 1;
    bool borehole = false;

    // Empty when the definition can be used; otherwise one sentence that begins with the
    // caption of the offending field ("X grid spacing", "Z grid offset", "Y grid size", ...):
    // a size outside 1..2000, a value that is not finite, a zero spacing on an axis with more
    // than one node, or nodes whose coordinates leave the finite 32-bit float range.
    std::string Check() const;

    // The window's caption of a field without its colon: axis 0 is X, axis 1 the second axis;
    // what is "spacing", "offset" or "size".
    std::string FieldName(int axis, const char* what) const;
};
