// The POSIX form of the operating-system seam.
#ifndef _WIN32

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <filesystem>
#include <vector>

#include "platform/OperatingSystem.h"

namespace os {

namespace fs = std::filesystem;

// O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO, and O_CLOEXEC
// closes the descriptor in any program that RunProgram's execv puts in this process's place.
int OpenForReading(const std::string& name) {
    return ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// With O_CREAT, O_EXCL fails with EEXIST for any existing name, a symbolic link included; the 0666
// mode is narrowed by the process's umask.
int CreateExclusive(const std::string& name) {
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
}

ssize_t Write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }

ssize_t Read(int fd, void* data, size_t size) { return ::read(fd, data, size); }

int Sync(int fd) { return ::fsync(fd); }

int Close(int fd) { return ::close(fd); }

int Remove(const std::string& name) { return ::unlink(name.c_str()); }

int ReplaceName(const char* from, const char* to) { return ::rename(from, to); }

int Status(const std::string& name, struct stat& info) { return ::stat(name.c_str(), &info); }

int FileStatus(int fd, struct stat& info) { return ::fstat(fd, &info); }

int LinkStatus(const std::string& name, struct stat& info) { return ::lstat(name.c_str(), &info); }

int MayWrite(const std::string& name) { return ::access(name.c_str(), W_OK); }

// Walks at most 40 links, taking each name's own status with lstat. A missing name ends the walk
// as the target; any other status failure is returned as the error.
bool FollowLinks(const std::string& name, std::string& target, int& error) {
    std::string current = name;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT) {
                error = errno;
                return false;
            }
            target = current;
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            target = current;
            return true;
        }
        // One byte more than PATH_MAX: a reply that fills the whole buffer may be cut short, so it
        // is reported as ENAMETOOLONG.
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
        if (n < 0 || static_cast<size_t>(n) >= buffer.size()) {
            error = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const fs::path link(std::string(buffer.data(), static_cast<size_t>(n)));
        // A relative link is read from the folder of the link itself: "/a/b" pointing to "c" gives
        // "/a/c".
        current =
            link.is_absolute() ? link.string() : (fs::path(current).parent_path() / link).string();
    }
    // Still on a link after 40 hops: taken as a loop.
    error = ELOOP;
    return false;
}

namespace {

// A user's or group's name for messages, the number when the system knows no name.
std::string UserName(uid_t uid) {
    // A fixed 16384-byte buffer; a failed lookup or a uid with no entry gives the number as text,
    // such as "1001".
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->pw_name;
    return std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    struct group entry {};
    struct group* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->gr_name;
    return std::to_string(gid);
}

}  // namespace

std::string KeepOwnerAndMode(int fd, const struct stat& previous) {
    // Owner and group first: a change of owner may clear the set-id bits the mode restores.
    struct stat now {};
    // Only when owner or group differ. When the full change is refused, the group alone is tried:
    // uid -1 leaves the owner as it is.
    if (::fstat(fd, &now) == 0 && (now.st_uid != previous.st_uid || now.st_gid != previous.st_gid))
        if (::fchown(fd, previous.st_uid, previous.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), previous.st_gid);
    (void)::fchmod(fd, previous.st_mode & 07777);
    // Reads back what actually stuck; when that read fails, nothing is reported as lost.
    if (::fstat(fd, &now) != 0) return {};
    std::string lost;
    if (now.st_uid != previous.st_uid)
        lost = "its owner " + UserName(previous.st_uid) + " could not be kept; it now belongs to " +
               UserName(now.st_uid);
    // Joined to an owner message: "its owner ann could not be kept; it now belongs to bob, and its
    // group staff could not be kept; it is now bob".
    if (now.st_gid != previous.st_gid)
        lost += std::string(lost.empty() ? "its" : ", and its") + " group " +
                GroupName(previous.st_gid) + " could not be kept; it is now " +
                GroupName(now.st_gid);
    return lost;
}

bool StickyRefusesRename(const std::string& folder, const struct stat& previous) {
    struct stat info {};
    // A folder whose status cannot be read counts as not refusing.
    if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return false;
    const uid_t user = ::geteuid();
    // Root, the folder's owner and the file's owner may rename. Example: /tmp with mode 1777 owned
    // by root, the file of uid 1001, this user 1000: true.
    return (info.st_mode & S_ISVTX) != 0 && user != 0 && previous.st_uid != user &&
           info.st_uid != user;
}

int OpenForRewriting(const std::string& name) {
    return ::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
}

// lseek returns the new offset; any result other than 0 becomes -1.
int Rewind(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0 ? 0 : -1; }

int Truncate(int fd, long long size) { return ::ftruncate(fd, static_cast<off_t>(size)); }

int HardLink(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str());
}

// Each of the up to 1000 attempts opens or creates the name, waits for the lock, then checks that
// the name still leads to the locked file (same device and inode). A mismatch means the file was
// removed or replaced while waiting, so it is closed and the loop tries again.
int LockName(const std::string& name) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // Read-only is enough for the lock, and opens another user's lock file too.
        int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            // O_EXCL lets only one racing creator succeed; the loser loops back and opens the
            // winner's file.
            if (fd < 0 && errno == EEXIST) continue;  // another program made it meanwhile
        }
        if (fd < 0) return -1;
        int locked = -1;
        // flock blocks until the lock is free; a signal's EINTR resumes the wait.
        do locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            // close may change errno, so the lock's error is kept and put back.
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
    errno = EBUSY;
    return -1;
}

void Unlock(int fd, const std::string& name) {
    ::unlink(name.c_str());  // refused in a shared folder for another user's: kept then
    ::close(fd);             // ends the lock
}

void SyncFolder(const std::string& folder) {
    // A folder that cannot be opened is left unsynced, without an error.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool OwnedByThisUser(const struct stat& info) {
    const uid_t user = ::geteuid();
    // Root counts as the owner of every file.
    return user == 0 || info.st_uid == user;
}

fs::path PathOf(const std::string& name) { return fs::path(name); }

std::string NameOf(const fs::path& path) { return path.string(); }

long ProcessId() { return static_cast<long>(::getpid()); }

std::string HostName() {
    char name[256] = {};
    // One byte is held back so the name stays zero-terminated even when it is cut short.
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

bool ProcessEnded(long pid) {
    // Signal 0 only checks that the process exists. Only ESRCH counts as ended; EPERM (it runs
    // under another user) gives false, and pid 0 or below is refused, since kill would address
    // process groups.
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

size_t PeakMemoryBytes() {
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<size_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

void BinaryStandardOutput() {}

std::string ProgramFolder() {
    std::error_code error;
    // Where /proc/self/exe cannot be read, the error gives an empty folder.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

std::string ProgramFileName(const std::string& name) { return name; }

void SetEnvironmentDefault(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 0);
}

std::string SystemFontFolder() { return {}; }

int RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    // The program's name as the first argument, as a shell would give it.
    const std::string name = fs::path(program).filename().string();
    std::vector<char*> argv;
    // The pointers point into `name` and `arguments`, which outlive the call; execv returns only
    // on failure, with errno set.
    argv.push_back(const_cast<char*>(name.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    return -1;
}

int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments) {
    const std::string name = fs::path(program).filename().string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(name.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Flushes every stream first, so that output buffered here is written before the child's and
    // is not duplicated in it.
    std::fflush(nullptr);
    pid_t child = 0;
    if (const int failed =
            ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
        failed != 0) {
        // posix_spawn returns its error number instead of setting errno.
        errno = failed;
        return -1;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        // A wait failing for a reason other than EINTR is reported as exit status 1.
        if (errno != EINTR) return 1;
    }
    // exit(3) gives 3; a child ended by a signal gives 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace os

#endif
