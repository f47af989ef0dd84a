/*
 * Converts between the fixed-capacity sequence object and a survey held in vectors. Find and
 * SetElectrode both binary-search by number, so they rely on Electrodes staying sorted with each
 * number once. Pushing into Electrodes directly can break both lookups. FromSequence reads slots
 * through Position, so measured coordinates win over node coordinates. ToSequence validates before
 * writing anything, then refills the slots and records each double coordinate as a measured
 * position.
 */
#include "model/Survey.h"

#include <algorithm>
#include <unordered_map>

#include "model/Sequence.h"

const TSurveyElectrode* TSurvey::Find(int32_t number) const {
    const auto it =
        std::lower_bound(Electrodes.begin(), Electrodes.end(), number,
                         [](const TSurveyElectrode& e, int32_t n) { return e.Number < n; });
    // lower_bound returns the first electrode whose number is not below the one asked; only an
    // exact match counts as found.
    return it != Electrodes.end() && it->Number == number ? &*it : nullptr;
}

void TSurvey::SetElectrode(const TSurveyElectrode& electrode) {
    const auto it =
        std::lower_bound(Electrodes.begin(), Electrodes.end(), electrode.Number,
                         [](const TSurveyElectrode& e, int32_t n) { return e.Number < n; });
    // Replacing in place keeps each number unique; inserting at the lower bound keeps the order.
    if (it != Electrodes.end() && it->Number == electrode.Number)
        *it = electrode;
    else
        Electrodes.insert(it, electrode);
}

TSurvey TSurvey::Renumbered() const {
    TSurvey out;
    out.Borehole = Borehole;
    out.Electrodes = Electrodes;
    std::unordered_map<int32_t, int32_t> renumber;
    // Because Electrodes is sorted, index i + 1 follows number order.
    for (size_t i = 0; i < out.Electrodes.size(); ++i) {
        renumber[out.Electrodes[i].Number] = static_cast<int32_t>(i + 1);
        out.Electrodes[i].Number = static_cast<int32_t>(i + 1);
    }
    const auto map = [&](int32_t n) {
        const auto it = renumber.find(n);
        // Zero and numbers with no electrode pass through unchanged.
        return n == 0 || it == renumber.end() ? n : it->second;
    };
    out.Quadripoles.reserve(Quadripoles.size());
    for (const Quadripole& q : Quadripoles)
        out.Quadripoles.push_back({map(q.A), map(q.B), map(q.M), map(q.N)});
    return out;
}

std::optional<size_t> TSurvey::FirstInvalidQuadripole(std::string& why) const {
    for (size_t i = 0; i < Quadripoles.size(); ++i) {
        const Quadripole& q = Quadripoles[i];
        const int32_t numbers[4] = {q.A, q.B, q.M, q.N};
        // Each number is checked first for a position, then against the earlier numbers. Example:
        // (1, 1, 2, 0) fails at k = 1 with "uses electrode 1 twice", while pole-pole (1, 0, 2, 0)
        // passes because zeros skip both checks.
        for (int k = 0; k < 4; ++k) {
            if (numbers[k] != 0 && Find(numbers[k]) == nullptr) {
                why = "electrode " + std::to_string(numbers[k]) + " has no position";
                return i;
            }
            for (int l = 0; l < k; ++l) {
                if (numbers[k] != 0 && numbers[k] == numbers[l]) {
                    why = "the quadripole uses electrode " + std::to_string(numbers[k]) + " twice";
                    return i;
                }
            }
        }
        // This check is reached only once all four numbers have passed.
        if (q.A == 0 && q.B == 0) {
            why = "the quadripole has no current electrode";
            return i;
        }
    }
    return std::nullopt;
}

TSurvey TSurvey::FromSequence(const TSequence& sequence, bool borehole) {
    TSurvey survey;
    survey.Borehole = borehole;
    // Scanning slots in increasing order leaves the survey sorted and unique without SetElectrode.
    for (int32_t n = 1; n <= kMaxElectrodeNumber; ++n) {
        const Electrode& e = sequence.Cable.Electrodes[n];
        if (e.Defined == 0) continue;
        const TPoint3 p = sequence.Position(n);
        survey.Electrodes.push_back({n, p.X, p.Y, p.Z});
    }
    const int32_t count = std::clamp(sequence.NbQuadripoles, int32_t{0}, kMaxQuadripoles);
    survey.Quadripoles.assign(sequence.Quadripoles, sequence.Quadripoles + count);
    return survey;
}

bool TSurvey::ToSequence(TSequence& sequence, std::string& why) const {
    // Every check runs before the first write, so a failure leaves the sequence untouched.
    for (const TSurveyElectrode& e : Electrodes) {
        if (e.Number < 1 || e.Number > kMaxElectrodeNumber) {
            why = "electrode number " + std::to_string(e.Number) + " lies outside 1 to " +
                  std::to_string(kMaxElectrodeNumber);
            return false;
        }
    }
    if (Quadripoles.size() > static_cast<size_t>(kMaxQuadripoles)) {
        why = "the list holds " + std::to_string(Quadripoles.size()) +
              " quadripoles, more than the " + std::to_string(kMaxQuadripoles) +
              " a sequence holds";
        return false;
    }
    TCable& cable = sequence.Cable;
    // Init sets NbElectrodes to 0, which the count below then overwrites.
    for (Electrode& slot : cable.Electrodes) slot = Electrode{0.0f, 0.0f, 0.0f, 0};
    cable.Init();
    for (const TSurveyElectrode& e : Electrodes) {
        cable.Electrodes[e.Number] = Electrode{static_cast<float>(e.X), static_cast<float>(e.Y),
                                               static_cast<float>(e.Z), e.Number};
    }
    cable.NbElectrodes = static_cast<int32_t>(Electrodes.size());
    // This must follow the slot writes: SetMeasured snapshots the slot, and a snapshot of an empty
    // slot would make Position ignore the measured value.
    for (const TSurveyElectrode& e : Electrodes) sequence.SetMeasured(e.Number, e.X, e.Y, e.Z);
    // Records past the new count are zeroed, as Compute leaves them.
    std::fill(std::begin(sequence.Quadripoles), std::end(sequence.Quadripoles),
              Quadripole{0, 0, 0, 0});
    std::copy(Quadripoles.begin(), Quadripoles.end(), sequence.Quadripoles);
    sequence.NbQuadripoles = static_cast<int32_t>(Quadripoles.size());
    return true;
}
