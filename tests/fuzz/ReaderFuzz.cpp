// Fuzz target for the sequence text reader: any bytes are read with both decimal separators, the
// grid definition is derived from what was read, and every stored coordinate must survive the
// "#0.00" writer and the reader's number parsing to within the written precision.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "model/CoordinateReader.h"
#include "model/NumberFormat.h"
#include "model/Sequence.h"

namespace {

void CheckWrittenCoordinate(float value, char separator) {
    if (!std::isfinite(value)) std::abort();  // the reader never stores an infinity
    const std::string text = numfmt::FormatFixed2(value, separator);
    double back = 0.0;
    if (!numfmt::ParseReal(text, separator, back)) std::abort();
    const double tolerance = 0.005 + std::fabs(static_cast<double>(value)) * 1e-15;
    if (std::fabs(back - value) > tolerance) std::abort();
}

void Exercise(TSequence& seq, std::string_view text, char separator) {
    TCable& cable = seq.Cable;
    cable.Init();
    TCoordinateReader::ClearSlots(cable);
    const TCoordinateReader::Result result = TCoordinateReader::Read(text, separator, cable);
    if (result.accepted < 0) std::abort();
    cable.NbElectrodes = result.accepted;

    for (int32_t n = 1; n < kElectrodeSlots; ++n) {
        const Electrode& e = cable.Electrodes[n];
        if (e.Defined == 0) continue;
        if (e.Defined != n || n > 2001) std::abort();
        CheckWrittenCoordinate(e.X, separator);
        CheckWrittenCoordinate(e.Y, separator);
        CheckWrittenCoordinate(e.Z, separator);
    }

    cable.FindNbNodesX();
    cable.FindNbNodesY();
    if (cable.NbNodesX < 1 || cable.NbNodesX > kMaxNodesPerAxis) std::abort();
    if (cable.NbNodesYZ < 1 || cable.NbNodesYZ > kMaxNodesPerAxis) std::abort();
    cable.FindNbNodesZ();
    if (cable.NbNodesYZ < 1 || cable.NbNodesYZ > kMaxNodesPerAxis) std::abort();
    const int32_t found = cable.FindElectrodeXY(cable.OriginX, cable.MaxY());
    if (found < 0 || found > kLastScannedSlot) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<TSequence> seq = std::make_unique<TSequence>();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Exercise(*seq, text, '.');
    Exercise(*seq, text, ',');
    return 0;
}
