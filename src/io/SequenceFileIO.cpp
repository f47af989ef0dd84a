#include "io/SequenceFileIO.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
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

// This computer's name as it goes into temporary file names: letters, digits, '.' and '_'
// kept, anything else '_', at most 64 characters; "host" when the system gives none.
const std::string& HostTag() {
    static const std::string tag = [] {
        std::string out;
        for (const char c : os::HostName()) {
            if (out.size() == 64) break;
            out.push_back(std::isalnum(static_cast<unsigned char>(c)) || c == '.' ? c : '_');
        }
        return out.empty() ? std::string("host") : out;
    }();
    return tag;
}

// Process id of a temporary file name ".rovorad-save-<host>-<pid>-<n>.tmp" made on this
// computer; 0 for any other name, and for one made elsewhere (a network folder is shared by
// computers whose process ids mean nothing here).
long TempFileOwner(std::string_view name) {
    if (name.size() <= kTempPrefix.size() + kTempSuffix.size() || !name.starts_with(kTempPrefix) ||
        !name.ends_with(kTempSuffix))
        return 0;
    name.remove_prefix(kTempPrefix.size());
    name.remove_suffix(kTempSuffix.size());
    const auto digits = [](std::string_view s) {
        return !s.empty() &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const size_t last = name.rfind('-');
    if (last == std::string_view::npos || !digits(name.substr(last + 1))) return 0;
    const std::string_view rest = name.substr(0, last);
    const size_t dash = rest.rfind('-');
    if (dash == std::string_view::npos) return 0;
    const std::string_view pid = rest.substr(dash + 1);
    if (!digits(pid) || pid.size() > 9 || rest.substr(0, dash) != HostTag()) return 0;
    return std::stol(std::string(pid));
}

// The temporary file name number `attempt` of this process in `folder`.
std::string TempName(const std::string& folder, int attempt) {
    const std::string name = std::string(kTempPrefix) + HostTag() + "-" +
                             std::to_string(os::ProcessId()) + "-" + std::to_string(attempt) +
                             std::string(kTempSuffix);
    return os::NameOf(os::PathOf(folder) / name);
}

// Removes the temporary files that saves killed part-way left in `folder`: those this computer
// made whose process no longer runs, and that belong to this user (any, for root).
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
    int error = 0;  // the system's error number, when a call failed
};

SaveFailure SystemFailure(const char* what, int error) {
    return {what, Reason(error), error != 0 ? error : EIO};
}

// Writes all of `text` to fd through the system-call table; false with the failure set.
bool WriteAll(int fd, std::string_view text, SaveFailure& failure) {
    const TSystemCalls& sys = TSystemCalls::Current();
    size_t written = 0;
    while (written < text.size()) {
        errno = 0;
        const ssize_t n = sys.write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing would be tried forever: it is a failure too.
        if (n <= 0) {
            failure = SystemFailure("Cannot write file", errno);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// One file on its way: the new text complete on disk in a temporary file beside the target,
// waiting for the rename.
struct Prepared {
    std::string target;  // the name really replaced (symbolic links followed)
    std::string folder;
    std::string temp;    // empty once renamed or removed
    bool replacing = false;
    // The folder refuses the rename (sticky, another user's file): the text is written into the
    // file itself once the temporary copy has shown that it fits.
    bool inPlace = false;
    struct stat previous {};
    std::string warning;
    std::string_view text;

    Prepared() = default;
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    ~Prepared() {
        if (!temp.empty()) os::Remove(temp);
    }
};

// Writes `text` into a new file beside the target, every byte on disk; nothing is replaced yet.
SaveFailure Prepare(const std::string& fileName, std::string_view text, Prepared& p) {
    const TSystemCalls& sys = TSystemCalls::Current();
    p.text = text;
    int error = 0;
    if (!os::FollowLinks(fileName, p.target, error)) return SystemFailure("Cannot create file", error);
    p.replacing = os::Status(p.target, p.previous) == 0;
    if (p.replacing && S_ISDIR(p.previous.st_mode)) return SystemFailure("Cannot create file", EISDIR);
    if (p.replacing && !S_ISREG(p.previous.st_mode))
        return {"Cannot create file", "Not a regular file", EINVAL};
    // The rename would replace a file the user may not write to; refuse it as creating the file
    // in place would.
    if (p.replacing && os::MayWrite(p.target) != 0)
        return SystemFailure("Cannot create file", errno);

    // The temporary file lives in the target's folder, so that the rename stays on one file
    // system.
    p.folder = os::NameOf(os::PathOf(p.target).parent_path());
    p.inPlace = p.replacing && os::StickyRefusesRename(p.folder, p.previous);
    RemoveStaleTempFiles(p.folder);
    int fd = -1;
    std::string temp;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TempName(p.folder, attempt);
        fd = os::CreateExclusive(temp);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int cause = errno;
        struct stat folderInfo {};
        // A pseudo file system (/proc, /sys) says "no such file" for a name it will not make.
        if (cause == ENOENT && os::Status(p.folder.empty() ? "." : p.folder, folderInfo) == 0)
            return {"Cannot create file",
                    "the folder \"" + (p.folder.empty() ? std::string(".") : p.folder) +
                        "\" does not let new files be made in it",
                    EACCES};
        return SystemFailure("Cannot create file", cause);
    }
    p.temp = temp;
    if (p.replacing && !p.inPlace) p.warning = os::KeepOwnerAndMode(fd, p.previous);

    SaveFailure failure;
    if (WriteAll(fd, text, failure)) {
        errno = 0;
        if (sys.fsync(fd) != 0) failure = SystemFailure("Cannot write file", errno);
    }
    errno = 0;
    if (sys.close(fd) != 0 && failure.what == nullptr)
        failure = SystemFailure("Cannot write file", errno);
    return failure;
}

// Writes the text into the existing file itself, for a folder that refuses the rename; the old
// bytes are put back when the write fails. The file keeps its owner, group and other links.
SaveFailure RewriteInPlace(Prepared& p) {
    const int fd = os::OpenForRewriting(p.target);
    if (fd < 0) return SystemFailure("Cannot replace file", errno);
    // The old bytes, as they are, to put back should the write fail.
    std::string old;
    char buffer[65536];
    for (;;) {
        const ssize_t n = os::Read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const SaveFailure failure = SystemFailure("Cannot replace file", errno);
            os::Close(fd);
            return failure;
        }
        if (n == 0) break;
        old.append(buffer, static_cast<size_t>(n));
    }
    // The temporary copy has shown that the text fits; its room goes to the file now.
    os::Remove(p.temp);
    p.temp.clear();
    const auto put = [&](std::string_view text, SaveFailure& failure) {
        if (os::Rewind(fd) != 0) {
            failure = SystemFailure("Cannot write file", errno);
            return false;
        }
        if (!WriteAll(fd, text, failure)) return false;
        errno = 0;
        if (os::Truncate(fd, static_cast<long long>(text.size())) != 0 ||
            TSystemCalls::Current().fsync(fd) != 0) {
            failure = SystemFailure("Cannot write file", errno);
            return false;
        }
        return true;
    };
    SaveFailure failure;
    if (!put(p.text, failure)) {
        SaveFailure ignored;
        put(old, ignored);
    }
    os::Close(fd);
    return failure;
}

// Puts the prepared text under the target's name.
SaveFailure Commit(Prepared& p) {
    if (p.inPlace) return RewriteInPlace(p);
    errno = 0;
    if (TSystemCalls::Current().rename(p.temp.c_str(), p.target.c_str()) != 0)
        return SystemFailure("Cannot replace file", errno);
    p.temp.clear();
    // The new name on disk too; a failure here leaves a saved file, so it is not reported.
    os::SyncFolder(p.folder);
    return {};
}

// An advisory lock on a file's name, so that two programs replacing the same pair one after
// the other never interleave: a lock file ".<name>.rovorad-lock" beside it, removed when the
// lock ends. A lock file removed while waiting for it is not the lock any more: taken again.
class NameLock {
  public:
    ~NameLock() {
        if (fd_ >= 0) os::Unlock(fd_, name_);
    }

    SaveFailure Take(const std::string& target) {
        const fs::path path = os::PathOf(target);
        name_ = os::NameOf(path.parent_path() /
                           os::PathOf("." + os::NameOf(path.filename()) + ".rovorad-lock"));
        fd_ = os::LockName(name_);
        if (fd_ < 0) return SystemFailure("Cannot create file", errno);
        return {};
    }

  private:
    std::string name_;
    int fd_ = -1;
};

TFileStatus StatusOf(const SaveFailure& failure, const std::string& fileName) {
    TFileStatus status = TFileStatus::Failure(std::string(failure.what) + " \"" + fileName + "\".",
                                              fileName, 0, failure.reason);
    status.systemError = failure.error;
    return status;
}

std::string Warning(const Prepared& p, const std::string& fileName) {
    return p.warning.empty() ? std::string() : "\"" + fileName + "\": " + p.warning;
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

TFileStatus TSequenceFileIO::WriteText(const std::string& fileName, std::string_view text) {
    try {
        Prepared file;
        SaveFailure failure = Prepare(fileName, text, file);
        if (failure.what == nullptr) failure = Commit(file);
        if (failure.what != nullptr) return StatusOf(failure, fileName);
        TFileStatus status = TFileStatus::Success(fileName);
        status.warning = Warning(file, fileName);
        return status;
    } catch (const std::exception&) {
        TFileStatus status = TFileStatus::Failure("Cannot write file \"" + fileName + "\".",
                                                  fileName, 0, "Not enough memory");
        status.systemError = ENOMEM;
        return status;
    }
}

TFileStatus TSequenceFileIO::WritePair(const std::string& mainName, std::string_view mainText,
                                       const std::string& companionName,
                                       std::string_view companionText) {
    try {
        std::string target;
        int error = 0;
        if (!os::FollowLinks(mainName, target, error))
            return StatusOf(SystemFailure("Cannot create file", error), mainName);
        NameLock lock;
        if (const SaveFailure f = lock.Take(target); f.what != nullptr)
            return StatusOf(f, mainName);
        // Both texts complete on disk before either name changes.
        Prepared companion, main;
        if (const SaveFailure f = Prepare(companionName, companionText, companion); f.what)
            return StatusOf(f, companionName);
        if (const SaveFailure f = Prepare(mainName, mainText, main); f.what)
            return StatusOf(f, mainName);
        // The old companion is kept under a second name until the main file is in place, so
        // that a failed rename can put it back as it was (owner and all).
        std::string kept;
        if (companion.replacing && !companion.inPlace) {
            for (int attempt = 100; attempt < 200 && kept.empty(); ++attempt) {
                kept = TempName(companion.folder, attempt);
                if (os::HardLink(companion.target, kept) != 0) {
                    const bool taken = errno == EEXIST;
                    kept.clear();
                    if (!taken) break;
                }
            }
        }
        if (const SaveFailure f = Commit(companion); f.what != nullptr) {
            if (!kept.empty()) os::Remove(kept);
            return StatusOf(f, companionName);
        }
        // A program killed here leaves the new companion beside the old main file: the mark in
        // the companion (see TSurveyExport) tells a reader that they do not belong together.
        if (const SaveFailure f = Commit(main); f.what != nullptr) {
            if (!kept.empty())
                os::ReplaceName(kept.c_str(), companion.target.c_str());
            else if (!companion.replacing)
                os::Remove(companion.target);
            return StatusOf(f, mainName);
        }
        if (!kept.empty()) os::Remove(kept);
        TFileStatus status = TFileStatus::Success(mainName);
        const std::string warnings[2] = {Warning(main, mainName),
                                         Warning(companion, companionName)};
        for (const std::string& w : warnings)
            if (!w.empty()) status.warning += (status.warning.empty() ? "" : "\n") + w;
        return status;
    } catch (const std::exception&) {
        TFileStatus status = TFileStatus::Failure("Cannot write file \"" + mainName + "\".",
                                                  mainName, 0, "Not enough memory");
        status.systemError = ENOMEM;
        return status;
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
