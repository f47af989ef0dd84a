// The POSIX form of the operating-system seam.
#ifndef _WIN32

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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

int OpenForReading(const std::string& name) {
    return ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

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
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
        if (n < 0 || static_cast<size_t>(n) >= buffer.size()) {
            error = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const fs::path link(std::string(buffer.data(), static_cast<size_t>(n)));
        current =
            link.is_absolute() ? link.string() : (fs::path(current).parent_path() / link).string();
    }
    error = ELOOP;
    return false;
}

void KeepOwnerAndMode(int fd, const struct stat& previous) {
    // Owner and group first: a change of owner may clear the set-id bits the mode restores.
    if (::fchown(fd, previous.st_uid, previous.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), previous.st_gid);
    (void)::fchmod(fd, previous.st_mode & 07777);
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool OwnedByThisUser(const struct stat& info) {
    const uid_t user = ::geteuid();
    return user == 0 || info.st_uid == user;
}

fs::path PathOf(const std::string& name) { return fs::path(name); }

std::string NameOf(const fs::path& path) { return path.string(); }

long ProcessId() { return static_cast<long>(::getpid()); }

bool ProcessEnded(long pid) {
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
    std::fflush(nullptr);
    pid_t child = 0;
    if (const int failed =
            ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
        failed != 0) {
        errno = failed;
        return -1;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return 1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace os

#endif
