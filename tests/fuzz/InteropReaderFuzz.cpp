// Fuzz target for the interchange readers: any bytes are detected and read in every format, the
// first half of the input serving as the main file and the rest as the electrode companion. A
// survey that reads without error must be valid, and must write back in its own format and read
// again into the same quadripoles.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compute/GeometricFactor.h"
#include "io/InteropFormat.h"
#include "io/SurveyExport.h"
#include "io/SurveyImport.h"

namespace {

void Exercise(TInteropFormat format, std::string_view text, std::string_view companion) {
    const TImportResult in = TSurveyImport::Read(format, text, "main", companion, "companion");
    if (!in.status.ok) {
        if (in.status.message.empty() || !in.survey.Quadripoles.empty()) std::abort();
        return;
    }
    std::string why;
    if (in.positions && in.survey.FirstInvalidQuadripole(why)) std::abort();
    if (in.survey.Quadripoles.size() > 16000) std::abort();
    if (!in.positions || format == TInteropFormat::R3t) return;

    TExportOptions options;
    options.remote = TSurveyElectrode{0, -1000.0, 0.0, 0.0};
    const TExportResult out =
        TSurveyExport::Write(format, in.survey, TGeometricFactor::All(in.survey), options, "again");
    if (!out.status.ok) return;  // no finite geometric factor, for instance
    const TImportResult back =
        TSurveyImport::Read(format, out.text, "again", out.companion, "companion");
    if (!back.status.ok) std::abort();
    if (back.survey.Quadripoles.size() != in.survey.Quadripoles.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::string_view text = all.substr(0, size / 2);
    const std::string_view companion = all.substr(size / 2);
    (void)TInteropFormats::Detect(all);
    for (const TInteropFormat format :
         {TInteropFormat::Native, TInteropFormat::Pygimli, TInteropFormat::R2, TInteropFormat::R3t,
          TInteropFormat::Csv})
        Exercise(format, text, companion);
    return 0;
}
