#pragma once
// The spacings and depth levels a compute walks, gathered once before the node loop.

#include <array>
#include <cstdint>

#include "model/Sequence.h"

// For each of the three spacings: whether it is active (at least one flag equal to 1), its
// multiple, and its selected level numbers (flags that are not 0) in ascending order.
class TLevelPlan {
  public:
    struct Entry {
        bool active;
        float value;
        int32_t count;                     // number of selected levels
        std::array<int32_t, kNbLevels> t;  // selected level numbers 1..64, ascending
        bool firstLevel;                   // level 1 is selected
    };

    explicit TLevelPlan(const TSequence& sequence) {
        for (int32_t k = 0; k < kNbSpacings; ++k) {
            const Spacing& spacing = sequence.Spacings[k];
            Entry& e = spacings_[k];
            e.active = spacing.CountLevels() > 0;
            e.value = spacing.Value;
            e.count = 0;
            e.t = {};
            for (int32_t t = 1; t <= kNbLevels; ++t)
                if (spacing.Levels[t - 1] != 0) e.t[e.count++] = t;
            e.firstLevel = spacing.Levels[0] != 0;
        }
    }

    const Entry& operator[](int32_t k) const { return spacings_[k]; }

  private:
    std::array<Entry, kNbSpacings> spacings_;
};
