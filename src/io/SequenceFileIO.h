#pragma once
// The sequence text file, read and written with a status value instead of a message: what went
// wrong and where, for the caller to show its own way.

#include <cstdint>
#include <string>
#include <string_view>

#include "io/FileStatus.h"
#include "model/CoordinateReader.h"
#include "model/Sequence.h"
#include "model/Tcable.h"

// The file: an electrode section ("#,X,Y,Z" then "n,x,y,z" lines) and a quadripole section
// ("#,A,B,M,N" then "i,a,b,m,n " lines), CR LF line ends, one separator throughout (',', ' ' or
// '\t'), coordinates with two decimals.
//
// Example:
//   const TFileStatus saved = TSequenceFileIO::Write(seq, "line1.txt", 3, '\t', ',');
//   // line1.txt: "#\tX\tY\tZ\r\n1\t0,00\t0,00\t0,00\r\n..."; saved.ok
//   const TSequenceFileIO::ReadResult read =
//       TSequenceFileIO::ReadElectrodes("line1.txt", '.', seq.Cable);
//   // read.accepted == number of electrodes; the commas read back on a point machine too.
//   // On an error: read.status.Text() == "Coordinate file error\nline 7: the Y coordinate
//   // \"1,2,3\" is not a number".
//
// Saving over an existing name: only a regular file, or a symbolic link to one, is replaced (a
// link is followed and the file it points to replaced; a dangling link gets its target created
// when the target's folder exists). Anything else (a folder, a FIFO, a device) is refused. The
// new text goes into a temporary file ".rovorad-save-<host>-<pid>-<n>.tmp" beside the target,
// which is renamed over it once every byte is on disk: a failed save leaves the old file as it
// was. The replaced file keeps its permissions, and its owner and group where the process may
// change them (as root: always); where it may not, the status's warning says what changed. A
// file with several hard links is split: the saved name gets the new text, the other names keep
// the old one (a rename cannot keep the link, and writing in place would give up the old file on
// a failed save). In a sticky shared folder (such as /tmp) no user may rename over another
// user's file: there the complete temporary copy shows that the text fits, then the text goes
// into the file itself (the old bytes are put back should that write fail), which keeps its
// owner. Temporary files that a killed save left in the folder are removed by the next save
// there once their process no longer runs; only those this computer made (its name is in the
// temporary name), since a network folder holds other computers' saves in progress.
class TSequenceFileIO {
  public:
    // The fixed first line of every read failure.
    static constexpr const char* kReadError = "Coordinate file error";

    struct ReadResult {
        TFileStatus status;
        // Electrode lines accepted (saturating); what Cable.NbElectrodes should be set to.
        int32_t accepted = 0;
        // The name leads to nothing; status is a failure ("the file does not exist").
        bool missing = false;
    };

    // Clears the slots of `cable` and reads the electrode section of fileName into them, as
    // LoadFromFile does, with `decimalSeparator` (a point is always accepted too). Neither the
    // grid definition nor NbElectrodes is touched. The file must be a regular file of at most
    // TTextFile::kDefaultLimit bytes. On failure the status message is kReadError and the
    // status names the line and what was wrong there.
    // `points`, when given, receives every electrode line in double precision (see
    // TCoordinateReader::Read).
    static ReadResult ReadElectrodes(const std::string& fileName, char decimalSeparator,
                                     TCable& cable,
                                     std::vector<TCoordinateReader::Point>* points = nullptr);

    // Writes the sequence file: sections bit 1 = electrodes, bit 2 = quadripoles. Coordinates
    // use `decimalSeparator`, except a point where it would split fields (a comma under the ','
    // separator, or a blank). A coordinate that is not finite refuses the save before anything
    // is touched. On failure: message "Cannot create file \"<name>\".", "Cannot write file
    // \"<name>\"." or "Cannot replace file \"<name>\".", detail the system's reason
    // ("Permission denied") or the refused coordinate; the old file is as it was.
    static TFileStatus Write(const TSequence& seq, const std::string& fileName, int32_t sections,
                             char separator, char decimalSeparator);

    // The text Write puts into the file. Non-finite coordinates come out as "INF"/"NAN"; Write
    // refuses them before calling this.
    static std::string Format(const TSequence& seq, int32_t sections, char separator,
                              char decimalSeparator);

    // Writes any text to fileName with the same atomic replacement and the same failure
    // statuses as Write: every exported file goes through here, so a failed export leaves the
    // old file as it was.
    // Example: WriteText("scheme.shm", "4\n# x y z\n...") replaces scheme.shm only once the whole
    // text is on disk. Any bytes may be written (the plot's PNG goes through here too).
    static TFileStatus WriteText(const std::string& fileName, std::string_view text);

    // Replaces a main file and its companion as a pair: both texts are complete on disk before
    // either name changes, the companion is renamed first, then the main file; when the main
    // file cannot be put in place the old companion is put back. The whole is done under an
    // advisory lock on the main file's name (a lock file ".<name>.rovorad-lock" beside it, gone
    // afterwards), so that two programs saving the same pair never interleave. A program killed
    // between the two renames leaves a new companion beside the old main file; the companion's
    // mark (TSurveyExport::PairMark) lets the reader refuse such a pair. Failure statuses as
    // WriteText, naming the file concerned; warnings of both files joined on two lines.
    static TFileStatus WritePair(const std::string& mainName, std::string_view mainText,
                                 const std::string& companionName, std::string_view companionText);
};
