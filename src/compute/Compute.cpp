/*
 * Turns an array type number into one of the generator functions and runs it on an emptied
 * quadripole store. The position of each entry in the two tables is its array type number: surface
 * 0 to 11, borehole 0 to 1. Reordering an entry changes which array a stored type produces.
 */
#include <algorithm>

#include "compute/Generators.h"
#include "model/Sequence.h"

namespace {

using Generator = int32_t (*)(TSequence&, const TElectrodeLocator&);

constexpr Generator kSurfaceGenerators[] = {
    GenerateCompletePolePole,
    GenerateCrossDiagonalPolePole,
    GenerateDipoleDipole,
    GenerateDipoleDipoleEquatorial,
    GeneratePoleDipoleForward,
    GeneratePoleDipoleReverse,
    GenerateWenner,
    GenerateWennerSchlumberger,
    GenerateSchlumbergerReciprocal,
    GenerateMultipleGradient,
    GenerateWennerBeta,
    GenerateWennerGamma,
};
constexpr Generator kBoreholeGenerators[] = {
    GenerateBoreholeEquatorial,
    GenerateBoreholeDiagonal,
};

template <size_t Size>
Generator Pick(const Generator (&table)[Size], int32_t index) {
    // A negative or oversized type gives nullptr instead of reading outside the table.
    if (index < 0 || static_cast<size_t>(index) >= Size) return nullptr;
    return table[index];
}

}  // namespace

int32_t ComputeWith(TSequence& sequence, bool borehole, LookupMode mode) {
    // The store is emptied before the generator is picked, so an invalid type still leaves no
    // quadripoles behind.
    sequence.NbQuadripoles = 0;
    std::fill(std::begin(sequence.Quadripoles), std::end(sequence.Quadripoles),
              Quadripole{0, 0, 0, 0});
    const Generator generate = borehole ? Pick(kBoreholeGenerators, sequence.BoreholeArrayType)
                                        : Pick(kSurfaceGenerators, sequence.SurfaceArrayType);
    // With no generator, no locator is built and 0 is returned without counting injections.
    if (generate == nullptr) return 0;
    const TElectrodeLocator locate(sequence.Cable, borehole, mode);
    // The generator's own count is ignored; the result is the injection count of what it wrote.
    generate(sequence, locate);
    return sequence.CountInjections();
}

int32_t TSequence::Compute(bool borehole) {
    return ComputeWith(*this, borehole, LookupMode::Indexed);
}
