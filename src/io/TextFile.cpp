#include "io/TextFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string_view>
#include <system_error>

#include "platform/OperatingSystem.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Reason(int error) {
    return std::generic_category().message(error);
}

// What a file of this type is, said to the user; empty for a regular file.
std::string KindOf(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

// Closes the descriptor when it goes.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) os::Close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    const int fd_;
};

}  // namespace

std::string TTextFile::SizeText(int64_t bytes) {
    constexpr int64_t kKilo = 1024;
    if (bytes >= kKilo * kKilo && bytes % (kKilo * kKilo) == 0)
        return std::to_string(bytes / (kKilo * kKilo)) + " MB";
    if (bytes >= kKilo && bytes % kKilo == 0) return std::to_string(bytes / kKilo) + " KB";
    return std::to_string(bytes) + " bytes";
}

TTextFile::Result TTextFile::Read(const std::string& fileName, const std::string& failureMessage,
                                  int64_t limit) {
    Result result;
    const auto fail = [&](std::string detail, int error = 0) {
        result.status = TFileStatus::Failure(failureMessage, fileName, 0, std::move(detail));
        result.status.systemError = error;
        result.text.clear();
        return std::move(result);
    };
    const auto tooLarge = [&] {
        return fail("the file is larger than the " + SizeText(limit) + " bound", EFBIG);
    };
    const auto notRegular = [&](mode_t mode) {
        return fail("it is " + KindOf(mode) + ", not a regular file",
                    S_ISDIR(mode) ? EISDIR : EINVAL);
    };

    // Look before opening: opening a FIFO waits for a writer, and opening a device may act on it.
    struct stat info {};
    if (os::Status(fileName, info) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            result.missing = true;
            return fail("the file does not exist", error);
        }
        return fail("the file cannot be read: " + Reason(error), error);
    }
    if (!S_ISREG(info.st_mode)) return notRegular(info.st_mode);
    if (info.st_size > limit) return tooLarge();

    // O_NONBLOCK: should the name have been swapped for a FIFO since, the open does not wait.
    const FileDescriptor fd(os::OpenForReading(fileName));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) result.missing = true;
        return fail("the file cannot be read: " + Reason(error), error);
    }
    if (os::FileStatus(fd.get(), info) != 0) {
        const int error = errno;
        return fail("the file cannot be read: " + Reason(error), error);
    }
    if (!S_ISREG(info.st_mode)) return notRegular(info.st_mode);
    if (info.st_size > limit) return tooLarge();

    try {
        // The size may change while reading: read on to the end, but never past the bound.
        result.text.resize(static_cast<size_t>(info.st_size));
        size_t filled = 0;
        for (;;) {
            if (filled == result.text.size()) {
                if (static_cast<int64_t>(filled) > limit) return tooLarge();
                result.text.resize(
                    filled + std::min<size_t>(64 * 1024, static_cast<size_t>(limit) + 1 - filled));
            }
            const ssize_t n =
                os::Read(fd.get(), result.text.data() + filled, result.text.size() - filled);
            if (n < 0) {
                const int error = errno;
                if (error == EINTR) continue;
                return fail("the file cannot be read: " + Reason(error), error);
            }
            if (n == 0) break;
            filled += static_cast<size_t>(n);
        }
        if (static_cast<int64_t>(filled) > limit) return tooLarge();
        result.text.resize(filled);
        // A UTF-8 byte-order mark, as some editors put in front, is no part of the text.
        if (result.text.starts_with(kByteOrderMark)) result.text.erase(0, kByteOrderMark.size());
    } catch (const std::bad_alloc&) {
        return fail("there is not enough memory to read the file", ENOMEM);
    }
    result.status = TFileStatus::Success(fileName);
    return result;
}
