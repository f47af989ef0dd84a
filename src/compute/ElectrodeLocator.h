#pragma once
// The position search the generators use: the position index, or the table's linear lookups.

#include <cstdint>
#include <optional>

#include "compute/PositionIndex.h"
#include "model/Tcable.h"

// How a compute turns positions into electrode numbers. Both give identical answers; the linear
// lookups are the reference the index is checked and measured against.
enum class LookupMode { Indexed, Linear };

// Answers "which electrode stands at this position" for one compute. Building it in the indexed
// mode builds the position index once; searching allocates nothing.
class TElectrodeLocator {
  public:
    // The table must not change while the locator is used. borehole: the second axis is Z.
    TElectrodeLocator(const TCable& cable, bool borehole, LookupMode mode);

    // The number FindElectrodeXZ (borehole) or FindElectrodeXY (surface) gives for the position.
    int32_t At(float x, float second) const {
        if (index_) return index_->Find(x, second);
        return borehole_ ? cable_.FindElectrodeXZ(x, second) : cable_.FindElectrodeXY(x, second);
    }

  private:
    const TCable& cable_;
    bool borehole_;
    std::optional<TPositionIndex> index_;
};
