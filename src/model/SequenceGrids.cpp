// Filling the two grids of the sequence view from the sequence object.

#include <algorithm>
#include <string>

#include "model/GridSink.h"
#include "model/NumberFormat.h"
#include "model/Sequence.h"
#include "platform/Platform.h"

namespace {
// The electrode grid lists slots 1..2000: the node grid and the file reader can fill slot 2000.
constexpr int32_t kLastListedSlot = kMaxElectrodeNumber;
// Significant digits of the geometric factor.
constexpr int kFactorDigits = 15;
}  // namespace

void TSequence::FillGrids(TGridSink& quadripoleGrid, TGridSink& electrodeGrid,
                          const std::vector<std::optional<double>>* factors) const {
    const char separator = platform::DecimalSeparator();

    // Each grid starts as the header row and one spare row, grows by one row per line written
    // and loses the spare row at the end, so an empty list leaves the header row only. Starting
    // from two rows whatever the sink held makes a second filling give the same grid.
    electrodeGrid.SetRowCount(2);
    quadripoleGrid.SetRowCount(2);

    // Electrodes first.
    int32_t row = 1;
    for (int32_t n = 1; n <= kLastListedSlot; ++n) {
        const Electrode& e = Cable.Electrodes[n];
        if (e.Defined == 0) continue;
        electrodeGrid.SetCell(0, row, std::to_string(e.Defined));
        const TPoint3 p = Position(n);
        electrodeGrid.SetCell(1, row, numfmt::FormatFixed2(p.X, separator));
        electrodeGrid.SetCell(2, row, numfmt::FormatFixed2(p.Y, separator));
        electrodeGrid.SetCell(3, row, numfmt::FormatFixed2(p.Z, separator));
        electrodeGrid.SetRowCount(electrodeGrid.RowCount() + 1);
        ++row;
    }
    electrodeGrid.SetRowCount(electrodeGrid.RowCount() - 1);

    const int32_t count = std::clamp<int32_t>(NbQuadripoles, 0, kMaxQuadripoles);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t r = i + 1;
        const Quadripole& q = Quadripoles[i];
        quadripoleGrid.SetCell(0, r, std::to_string(r));
        quadripoleGrid.SetCell(1, r, std::to_string(q.A));
        quadripoleGrid.SetCell(2, r, std::to_string(q.B));
        quadripoleGrid.SetCell(3, r, std::to_string(q.M));
        quadripoleGrid.SetCell(4, r, std::to_string(q.N));
        std::string k;
        if (factors == nullptr)
            k = numfmt::FormatGeneral(KFactor(i), kFactorDigits, separator);
        else if (static_cast<size_t>(i) < factors->size() && (*factors)[static_cast<size_t>(i)])
            k = numfmt::FormatGeneral(*(*factors)[static_cast<size_t>(i)], kFactorDigits,
                                      separator);
        quadripoleGrid.SetCell(5, r, k);
        quadripoleGrid.SetRowCount(quadripoleGrid.RowCount() + 1);
    }
    quadripoleGrid.SetRowCount(quadripoleGrid.RowCount() - 1);
}
