#pragma once
// A survey as the interchange formats see it: electrodes with double coordinates and a list of
// quadripoles, free of the fixed capacities of the sequence object, with conversions both ways.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/Tquadripole.h"

class TSequence;

// One electrode of a survey: its number (1 and up; 0 is the remote pole and never listed) and
// where it stands, in the layout's coordinates (Z is the depth in a borehole layout).
struct TSurveyElectrode {
    int32_t Number = 0;
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

inline bool operator==(const TSurveyElectrode& l, const TSurveyElectrode& r) {
    return l.Number == r.Number && l.X == r.X && l.Y == r.Y && l.Z == r.Z;
}

// Electrodes and quadripoles of one survey. Electrodes are kept sorted by number, each number
// once; quadripoles refer to them by number, 0 standing for the remote pole.
//
// Example:
//   TSurvey s;
//   s.SetElectrode({1, 0, 0, 0});  s.SetElectrode({2, 1, 0, 0});
//   s.Quadripoles.push_back({1, 2, 3, 4});
//   s.Find(2)->X == 1.0;  s.Find(3) == nullptr;
class TSurvey {
  public:
    // False: a surface layout (X, Y); true: a borehole layout (X and the depth Z).
    bool Borehole = false;
    std::vector<TSurveyElectrode> Electrodes;
    std::vector<Quadripole> Quadripoles;

    // The electrode of that number, or nullptr.
    const TSurveyElectrode* Find(int32_t number) const;
    // Adds the electrode, or replaces the one of the same number, keeping the order by number.
    void SetElectrode(const TSurveyElectrode& electrode);

    // The same survey with electrodes renumbered 1..n in the order of their numbers, and the
    // quadripoles rewritten with the new numbers (0 stays 0). A quadripole number that names no
    // electrode is kept as it is.
    // Example: electrodes 5, 9, 12 become 1, 2, 3 and (5, 12, 9, 0) becomes (1, 3, 2, 0).
    TSurvey Renumbered() const;

    // The first quadripole (index) that names an electrode with no position, or uses one
    // electrode twice (0 excepted, as pole-pole repeats the remote); nullopt when there is none.
    // `why` receives the reason in one sentence.
    std::optional<size_t> FirstInvalidQuadripole(std::string& why) const;

    // The electrodes 1..2000 of the sequence's table (defined slots) and its quadripole list.
    static TSurvey FromSequence(const TSequence& sequence, bool borehole);

    // Replaces the sequence's electrode table (slots cleared, then Init; grid definition left to
    // the caller's derivation) and its quadripole list. Fails, changing nothing, when an electrode
    // number lies outside 1..2000 or the list holds more than 16000 quadripoles; `why` then says
    // which. Coordinates are stored as 32-bit floats.
    bool ToSequence(TSequence& sequence, std::string& why) const;
};
