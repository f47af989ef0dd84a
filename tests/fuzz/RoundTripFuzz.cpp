// Fuzz target for the sequence text file's round trip: any bytes are read with either decimal
// separator; what was read is written with each separator under each decimal separator and read
// again with either decimal separator, which must give the same electrode table (coordinates as
// written, to hundredths), with no error exactly when an electrode line was written.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "io/SequenceFileIO.h"
#include "model/CoordinateReader.h"
#include "model/Sequence.h"

namespace {

bool WritesAnElectrode(const TCable& cable) {
    if (cable.NbElectrodes == 0) return false;
    for (int32_t n = 1; n <= kLastScannedSlot; ++n)
        if (cable.Electrodes[n].Defined != 0) return true;
    return false;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<TSequence> first = std::make_unique<TSequence>();
    static const std::unique_ptr<TSequence> second = std::make_unique<TSequence>();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const char inputDecimal : {'.', ','}) {
        TCoordinateReader::ClearSlots(first->Cable);
        const TCoordinateReader::Result read =
            TCoordinateReader::Read(input, inputDecimal, first->Cable);
        first->Cable.NbElectrodes = read.accepted;
        const bool expectLines = WritesAnElectrode(first->Cable);
        // The canonical form: what the table becomes once written with points.
        const std::string canonical = TSequenceFileIO::Format(*first, 1, ',', '.');
        for (const char separator : {',', ' ', '\t'}) {
            for (const char writerDecimal : {'.', ','}) {
                const std::string text =
                    TSequenceFileIO::Format(*first, 1, separator, writerDecimal);
                for (const char readerDecimal : {'.', ','}) {
                    TCoordinateReader::ClearSlots(second->Cable);
                    const TCoordinateReader::Result back =
                        TCoordinateReader::Read(text, readerDecimal, second->Cable);
                    Check(back.error != expectLines);
                    if (!expectLines) continue;
                    second->Cable.NbElectrodes = back.accepted;
                    Check(TSequenceFileIO::Format(*second, 1, ',', '.') == canonical);
                    for (int32_t n = 1; n <= kLastScannedSlot; ++n)
                        Check((first->Cable.Electrodes[n].Defined != 0) ==
                              (second->Cable.Electrodes[n].Defined != 0));
                }
            }
        }
    }
    return 0;
}
