/*
 * Loads a sequence file into a session in three steps that each stop on the first failure: read
 * the text, parse the quadripole list with the file line of each entry, then open the session on
 * the same file. Every quadripole electrode is then checked against the electrode table the
 * session now holds. The measurement type and the list are written only after every check passes,
 * so a failed load never installs a partial list.
 */
#include "cli/SequenceLoader.h"

#include <vector>

#include "io/QuadripoleListReader.h"
#include "io/TextFile.h"

TFileStatus TSequenceLoader::Load(const std::string& fileName, std::optional<bool> borehole,
                                  TSurveySession& session) {
    const TTextFile::Result file = TTextFile::Read(fileName, "Cannot read the file");
    if (!file.status.ok) return file.status;
    std::vector<Quadripole> list;
    // lines[i] is the file line of quadripole i; it is used only to name that line in an error.
    std::vector<int64_t> lines;
    if (const TFileStatus parsed = TQuadripoleListReader::Parse(file.text, fileName, list, &lines);
        !parsed.ok)
        return parsed;
    // Open has to come first, because the electrode table checked below is the one the session
    // builds from this file.
    if (const TFileStatus opened = session.Open(fileName, '.', borehole); !opened.ok)
        return opened;

    const TCable& cable = session.Sequence().Cable;
    for (size_t i = 0; i < list.size(); ++i) {
        const Quadripole& q = list[i];
        for (const int32_t n : {q.A, q.B, q.M, q.N}) {
            // Number 0 is accepted without a lookup; any other number must be below
            // kElectrodeSlots and have a defined slot.
            if (n == 0 || (n < kElectrodeSlots && cable.Electrodes[n].Defined != 0)) continue;
            return TFileStatus::Failure(
                TQuadripoleListReader::kMessage, fileName, lines[i],
                "electrode " + std::to_string(n) + " is not in the electrode section");
        }
    }
    // With no type given, it is derived from the electrodes the session has just opened, so this
    // has to follow Open.
    session.SetBorehole(borehole.value_or(session.ElectrodesLookBorehole()));
    session.ReplaceList(list);
    return TFileStatus::Success(fileName);
}
