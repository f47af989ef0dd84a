// The sequence object's own file operations, kept for the programs that call them: each runs the
// status-returning function and tells the user through the platform seam.

#include "io/SequenceFileIO.h"
#include "model/Sequence.h"
#include "platform/Platform.h"

bool TSequence::SaveToFile(const std::string& fileName, int32_t sections, char separator) {
    const TFileStatus status =
        TSequenceFileIO::Write(*this, fileName, sections, separator, platform::DecimalSeparator());
    if (status.ok) return true;
    // One sentence as the save has always shown it: "Cannot create file "x". Permission denied."
    platform::ShowMessage(status.detail.empty() ? status.message
                                                : status.message + " " + status.detail + ".");
    return false;
}

int32_t TSequence::LoadFromFile(const std::string& fileName) {
    const platform::BusyCursor busy;
    const TSequenceFileIO::ReadResult read =
        TSequenceFileIO::ReadElectrodes(fileName, platform::DecimalSeparator(), Cable);
    // A name that leads nowhere reads as an empty table, silently.
    if (!read.status.ok && !read.missing) platform::ShowMessage(read.status.Text());
    Cable.NbElectrodes = read.accepted;
    return read.accepted;
}
