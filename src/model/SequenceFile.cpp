// Writing and reading the sequence text file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "model/CoordinateReader.h"
#include "model/NumberFormat.h"
#include "model/Sequence.h"
#include "platform/Platform.h"

namespace {

constexpr int32_t kElectrodeSection = 1;
constexpr int32_t kQuadripoleSection = 2;
constexpr const char* kEndOfLine = "\r\n";

// The decimal separator of written coordinates: the regional one, except where the reader would
// take it for a field separator (a comma under the "Comma" separator, or a blank), then a point.
char CoordinateSeparator(char fieldSeparator) {
    const char regional = platform::DecimalSeparator();
    const bool splits = regional == fieldSeparator || static_cast<unsigned char>(regional) <= 32;
    return splits ? '.' : regional;
}

std::string BuildText(const TSequence& seq, int32_t sections, char sep) {
    std::string text;
    if (sections & kElectrodeSection) {
        text += std::string{'#', sep, 'X', sep, 'Y', sep, 'Z'} + kEndOfLine;
        if (seq.Cable.NbElectrodes != 0) {
            const char decimal = CoordinateSeparator(sep);
            for (int32_t n = 1; n <= kLastScannedSlot; ++n) {
                const Electrode& e = seq.Cable.Electrodes[n];
                if (e.Defined == 0) continue;
                std::string line = std::to_string(e.Defined);
                for (const float c : {e.X, e.Y, e.Z}) {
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

std::string Reason(int error) {
    return std::generic_category().message(error);
}

// Writes `text` into a new file beside `fileName` and renames it over `fileName` once every byte
// is on disk, so that a failed save leaves the previous file as it was. Returns the error number
// of the first failing step and names that step in `what`; 0 on success.
int ReplaceFile(const std::string& fileName, const std::string& text, std::string& what) {
    namespace fs = std::filesystem;
    // Through a symbolic link the file it points to is replaced, not the link.
    std::string target = fileName;
    std::error_code ec;
    if (fs::is_symlink(fileName, ec)) {
        const fs::path resolved = fs::canonical(fileName, ec);
        if (!ec) target = resolved.string();
    }
    struct stat previous {};
    const bool replacing = ::stat(target.c_str(), &previous) == 0;
    // The rename would replace a file the user may not write to; refuse it as creating the file
    // in place would.
    if (replacing && S_ISREG(previous.st_mode) && ::access(target.c_str(), W_OK) != 0) {
        what = "Cannot create file";
        return errno;
    }

    // The temporary file lives in the target's folder, so that the rename stays on one file system.
    const fs::path folder = fs::path(target).parent_path();
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const std::string name =
            ".rovorad-save-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        temp = (folder / name).string();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        what = "Cannot create file";
        return errno;
    }
    // A file that is replaced keeps its permissions.
    if (replacing && S_ISREG(previous.st_mode)) ::fchmod(fd, previous.st_mode & 07777);

    int error = 0;
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        written += static_cast<size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        what = "Cannot replace file";
    }
    if (error != 0) {
        if (what.empty()) what = "Cannot write file";
        ::unlink(temp.c_str());
    }
    return error;
}

// The whole file as bytes; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& fileName, std::string& text) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[1 << 16];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

}  // namespace

bool TSequence::SaveToFile(const std::string& fileName, int32_t sections, char separator) {
    const std::string text = BuildText(*this, sections, separator);
    std::string what;
    const int error = ReplaceFile(fileName, text, what);
    if (error == 0) return true;
    platform::ShowMessage(what + " \"" + fileName + "\". " + Reason(error) + ".");
    return false;
}

int32_t TSequence::LoadFromFile(const std::string& fileName) {
    const platform::BusyCursor busy;
    TCoordinateReader::ClearSlots(Cable);
    int32_t accepted = 0;
    struct stat info {};
    // A name that leads nowhere reads as an empty table, silently; anything else that cannot be
    // read is an error.
    const bool missing =
        ::stat(fileName.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
    if (!missing) {
        std::string text;
        bool error = !ReadWholeFile(fileName, text);
        if (!error) {
            const TCoordinateReader::Result result =
                TCoordinateReader::Read(text, platform::DecimalSeparator(), Cable);
            accepted = result.accepted;
            error = result.error;
        }
        if (error) platform::ShowMessage("Coordinate file error");
    }
    Cable.NbElectrodes = accepted;
    return accepted;
}
