#include "io/SequenceFileIO.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "io/SystemCalls.h"
#include "io/TextFile.h"
#include "model/CoordinateReader.h"
#include "model/NumberFormat.h"
#include "platform/OperatingSystem.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kElectrodeSection = 1;
constexpr int32_t kQuadripoleSection = 2;
constexpr const char* kEndOfLine = "\r\n";
constexpr std::string_view kTempPrefix = ".rovorad-save-";
constexpr std::string_view kTempSuffix = ".tmp";

std::string Reason(int error) {
    return std::generic_category().message(error != 0 ? error : EIO);
}

// The decimal separator of written coordinates: the regional one, except where the reader would
// take it for a field separator (a comma under the "Comma" separator, or a blank), then a point.
char CoordinateSeparator(char fieldSeparator, char regional) {
    const bool splits = regional == fieldSeparator || static_cast<unsigned char>(regional) <= 32;
    return splits ? '.' : regional;
}

bool WritesElectrodes(const TSequence& seq, int32_t sections) {
    return (sections & kElectrodeSection) != 0 && seq.Cable.NbElectrodes != 0;
}

// The first written electrode with a coordinate that is not finite, described; empty if none.
std::string NonFiniteCoordinate(const TSequence& seq, int32_t sections) {
    if (!WritesElectrodes(seq, sections)) return {};
    for (int32_t n = 1; n <= kLastScannedSlot; ++n) {
        const Electrode& e = seq.Cable.Electrodes[n];
        if (e.Defined == 0) continue;
        const TPoint3 p = seq.Position(n);
        const double values[3] = {p.X, p.Y, p.Z};
        const char* const names[3] = {"X", "Y", "Z"};
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(values[k]))
                return "Electrode " + std::to_string(e.Defined) + " has a coordinate that is " +
                       "not a finite number (" + names[k] + " = " +
                       numfmt::FormatFixed2(values[k], '.') + ")";
    }
    return {};
}

// Process id of a temporary file name ".rovorad-save-<pid>-<n>.tmp"; 0 for any other name.
long TempFileOwner(std::string_view name) {
    if (name.size() <= kTempPrefix.size() + kTempSuffix.size() || !name.starts_with(kTempPrefix) ||
        !name.ends_with(kTempSuffix))
        return 0;
    name.remove_prefix(kTempPrefix.size());
    name.remove_suffix(kTempSuffix.size());
    const size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return 0;
    const auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(name.substr(0, dash)) || !digits(name.substr(dash + 1)) || dash > 9) return 0;
    return std::stol(std::string(name.substr(0, dash)));
}

// Removes the temporary files that saves killed part-way left in `folder`: those whose process
// no longer runs, and that belong to this user (any, for root).
void RemoveStaleTempFiles(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    const long self = os::ProcessId();
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = os::NameOf(it->path().filename());
        const long owner = TempFileOwner(name);
        if (owner <= 0 || owner == self) continue;
        if (!os::ProcessEnded(owner)) continue;
        const std::string path = os::NameOf(it->path());
        struct stat info {};
        if (os::LinkStatus(path, info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (!os::OwnedByThisUser(info)) continue;
        os::Remove(path);
    }
}

struct SaveFailure {
    const char* what = nullptr;  // "Cannot create file", ...; nullptr: no failure
    std::string reason;
};

// Writes `text` into a new file beside `target` and renames it over `target` once every byte
// is on disk, so that a failed save leaves the previous file as it was.
SaveFailure ReplaceFile(const std::string& fileName, const std::string& text) {
    const TSystemCalls& sys = TSystemCalls::Current();
    std::string target;
    int error = 0;
    if (!os::FollowLinks(fileName, target, error)) return {"Cannot create file", Reason(error)};
    struct stat previous {};
    const bool replacing = os::Status(target, previous) == 0;
    if (replacing && S_ISDIR(previous.st_mode)) return {"Cannot create file", Reason(EISDIR)};
    if (replacing && !S_ISREG(previous.st_mode))
        return {"Cannot create file", "Not a regular file"};
    // The rename would replace a file the user may not write to; refuse it as creating the file
    // in place would.
    if (replacing && os::MayWrite(target) != 0)
        return {"Cannot create file", Reason(errno)};

    // The temporary file lives in the target's folder, so that the rename stays on one file
    // system.
    const fs::path folder = os::PathOf(target).parent_path();
    RemoveStaleTempFiles(folder);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const std::string name = std::string(kTempPrefix) + std::to_string(os::ProcessId()) +
                                 "-" + std::to_string(attempt) + std::string(kTempSuffix);
        temp = os::NameOf(folder / name);
        fd = os::CreateExclusive(temp);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return {"Cannot create file", Reason(errno)};
    if (replacing) os::KeepOwnerAndMode(fd, previous);

    SaveFailure failure;
    size_t written = 0;
    while (written < text.size() && failure.what == nullptr) {
        errno = 0;
        const ssize_t n = sys.write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing would be tried forever: it is a failure too.
        if (n <= 0)
            failure = {"Cannot write file", Reason(errno)};
        else
            written += static_cast<size_t>(n);
    }
    if (failure.what == nullptr) {
        errno = 0;
        if (sys.fsync(fd) != 0) failure = {"Cannot write file", Reason(errno)};
    }
    errno = 0;
    if (sys.close(fd) != 0 && failure.what == nullptr)
        failure = {"Cannot write file", Reason(errno)};
    if (failure.what == nullptr) {
        errno = 0;
        if (sys.rename(temp.c_str(), target.c_str()) != 0)
            failure = {"Cannot replace file", Reason(errno)};
    }
    if (failure.what != nullptr) {
        os::Remove(temp);
        return failure;
    }
    // The new name on disk too; a failure here leaves a saved file, so it is not reported.
    os::SyncFolder(os::NameOf(folder));
    return {};
}

}  // namespace

std::string TSequenceFileIO::Format(const TSequence& seq, int32_t sections, char sep,
                                    char decimalSeparator) {
    std::string text;
    if (sections & kElectrodeSection) {
        text += std::string{'#', sep, 'X', sep, 'Y', sep, 'Z'} + kEndOfLine;
        if (WritesElectrodes(seq, sections)) {
            const char decimal = CoordinateSeparator(sep, decimalSeparator);
            for (int32_t n = 1; n <= kLastScannedSlot; ++n) {
                const Electrode& e = seq.Cable.Electrodes[n];
                if (e.Defined == 0) continue;
                std::string line = std::to_string(e.Defined);
                // Where the electrode stands (its measured position), with two decimals.
                const TPoint3 p = seq.Position(n);
                for (const double c : {p.X, p.Y, p.Z}) {
                    line.push_back(sep);
                    line += numfmt::FormatFixed2(c, decimal);
                }
                text += line + kEndOfLine;
            }
        }
    }
    if (sections & kQuadripoleSection) {
        text += std::string{'#', sep, 'A', sep, 'B', sep, 'M', sep, 'N'} + kEndOfLine;
        const int32_t count = std::clamp(seq.NbQuadripoles, int32_t{0}, kMaxQuadripoles);
        for (int32_t i = 0; i < count; ++i) {
            const Quadripole& q = seq.Quadripoles[i];
            std::string line = std::to_string(i + 1);
            for (const int32_t number : {q.A, q.B, q.M, q.N}) {
                line.push_back(sep);
                line += std::to_string(number);
            }
            text += line + " " + kEndOfLine;
        }
    }
    return text;
}

TFileStatus TSequenceFileIO::Write(const TSequence& seq, const std::string& fileName,
                                   int32_t sections, char separator, char decimalSeparator) {
    try {
        const std::string refused = NonFiniteCoordinate(seq, sections);
        if (!refused.empty())
            return TFileStatus::Failure("Cannot write file \"" + fileName + "\".", fileName, 0,
                                        refused);
        return WriteText(fileName, Format(seq, sections, separator, decimalSeparator));
    } catch (const std::exception&) {
        // Only memory can run out here; the old file is untouched (the rename is the last step).
        return TFileStatus::Failure("Cannot write file \"" + fileName + "\".", fileName, 0,
                                    "Not enough memory");
    }
}

TFileStatus TSequenceFileIO::WriteText(const std::string& fileName, const std::string& text) {
    try {
        const SaveFailure failure = ReplaceFile(fileName, text);
        if (failure.what == nullptr) return TFileStatus::Success(fileName);
        return TFileStatus::Failure(std::string(failure.what) + " \"" + fileName + "\".", fileName,
                                    0, failure.reason);
    } catch (const std::exception&) {
        return TFileStatus::Failure("Cannot write file \"" + fileName + "\".", fileName, 0,
                                    "Not enough memory");
    }
}

TSequenceFileIO::ReadResult TSequenceFileIO::ReadElectrodes(
    const std::string& fileName, char decimalSeparator, TCable& cable,
    std::vector<TCoordinateReader::Point>* points) {
    ReadResult result;
    TCoordinateReader::ClearSlots(cable);
    try {
        const TTextFile::Result file = TTextFile::Read(fileName, kReadError);
        if (!file.status.ok) {
            result.status = file.status;
            result.missing = file.missing;
            return result;
        }
        const TCoordinateReader::Result read =
            TCoordinateReader::Read(file.text, decimalSeparator, cable, points);
        result.accepted = read.accepted;
        result.status = read.error
                            ? TFileStatus::Failure(kReadError, fileName, read.line, read.detail)
                            : TFileStatus::Success(fileName);
    } catch (const std::exception&) {
        // Only memory can run out here; what was stored before stays, as after any error.
        result.status = TFileStatus::Failure(kReadError, fileName, 0,
                                             "there is not enough memory to read the file");
    }
    return result;
}
