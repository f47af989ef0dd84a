// The Windows form of the operating-system seam. File names are UTF-8 throughout the program and
// reach the system through its wide-character calls, so that any name works whatever the code
// page; the program's manifest sets UTF-8 as the code page for the C runtime's own calls too.
#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/OperatingSystem.h"

namespace os {

namespace {

std::wstring Wide(const std::string& text) {
    if (text.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n,
                          nullptr, nullptr);
    return narrow;
}

// The C library's error number for a failed Windows call, so that the callers' messages give
// the same reasons as on POSIX systems.
int ErrorNumber(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_CURRENT_DIRECTORY:
            return EACCES;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return EEXIST;
        case ERROR_BAD_EXE_FORMAT:
            return ENOEXEC;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        default:
            return EIO;
    }
}

int Failed() {
    errno = ErrorNumber(::GetLastError());
    return -1;
}

// The status of a file by the 64-bit calls, in the C library's struct stat: sizes past its
// range are held at its largest value, far beyond any bound the readers set.
void Copy(const struct _stat64& from, struct stat& to) {
    to = {};
    to.st_mode = from.st_mode;
    to.st_nlink = from.st_nlink;
    to.st_size = from.st_size > LONG_MAX ? LONG_MAX : static_cast<_off_t>(from.st_size);
    to.st_mtime = static_cast<time_t>(from.st_mtime);
}

}  // namespace

int OpenForReading(const std::string& name) {
    return ::_wopen(Wide(name).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int CreateExclusive(const std::string& name) {
    return ::_wopen(Wide(name).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

ssize_t Write(int fd, const void* data, size_t size) {
    return ::_write(fd, data, static_cast<unsigned>(size > INT_MAX ? INT_MAX : size));
}

ssize_t Read(int fd, void* data, size_t size) {
    return ::_read(fd, data, static_cast<unsigned>(size > INT_MAX ? INT_MAX : size));
}

int Sync(int fd) { return ::_commit(fd); }

int Close(int fd) { return ::_close(fd); }

int Remove(const std::string& name) { return ::_wunlink(Wide(name).c_str()); }

int ReplaceName(const char* from, const char* to) {
    if (::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return Failed();
}

int Status(const std::string& name, struct stat& info) {
    struct _stat64 wide {};
    if (::_wstat64(Wide(name).c_str(), &wide) != 0) return -1;
    Copy(wide, info);
    return 0;
}

int FileStatus(int fd, struct stat& info) {
    struct _stat64 wide {};
    if (::_fstat64(fd, &wide) != 0) return -1;
    Copy(wide, info);
    return 0;
}

int LinkStatus(const std::string& name, struct stat& info) { return Status(name, info); }

int MayWrite(const std::string& name) { return ::_waccess(Wide(name).c_str(), 2); }

bool FollowLinks(const std::string& name, std::string& target, int&) {
    target = name;
    return true;
}

// Files carry no owner or group of the POSIX kind here, and the permission bit that matters
// (read-only) the new file gets from the rename's target being writable.
std::string KeepOwnerAndMode(int, const struct stat&) { return {}; }

bool StickyRefusesRename(const std::string&, const struct stat&) { return false; }

int OpenForRewriting(const std::string& name) {
    return ::_wopen(Wide(name).c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT);
}

int Rewind(int fd) { return ::_lseeki64(fd, 0, SEEK_SET) == 0 ? 0 : -1; }

int Truncate(int fd, long long size) {
    const errno_t error = ::_chsize_s(fd, size);
    if (error == 0) return 0;
    errno = error;
    return -1;
}

int HardLink(const std::string& from, const std::string& to) {
    if (::CreateHardLinkW(Wide(to).c_str(), Wide(from).c_str(), nullptr)) return 0;
    return Failed();
}

int LockName(const std::string& name) {
    const std::wstring wide = Wide(name);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // Every handle lets the others delete the name, so that the holder removes it at the end.
        const HANDLE handle =
            ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            // A lock file being removed cannot be opened until its last handle closes.
            if (::GetLastError() == ERROR_ACCESS_DENIED && attempt + 1 < 1000) {
                ::Sleep(10);
                continue;
            }
            return Failed();
        }
        OVERLAPPED whole{};
        if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
            const int error = ErrorNumber(::GetLastError());
            ::CloseHandle(handle);
            errno = error;
            return -1;
        }
        // Removed while this process waited: not the lock any more.
        FILE_STANDARD_INFO info{};
        if (::GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info) &&
            info.DeletePending) {
            ::CloseHandle(handle);
            continue;
        }
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY);
        if (fd < 0) {
            ::CloseHandle(handle);
            errno = EMFILE;
            return -1;
        }
        return fd;
    }
    errno = EBUSY;
    return -1;
}

void Unlock(int fd, const std::string& name) {
    (void)Remove(name);  // deleted once the handle below closes
    ::_close(fd);        // ends the lock
}

void SyncFolder(const std::string&) {}

bool OwnedByThisUser(const struct stat&) { return true; }

std::filesystem::path PathOf(const std::string& name) { return Wide(name); }

std::string NameOf(const std::filesystem::path& path) { return Narrow(path.native()); }

long ProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

std::string HostName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(name, &size)) return {};
    return Narrow(std::wstring(name, size));
}

bool ProcessEnded(long pid) {
    if (pid <= 0) return false;
    const HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                         static_cast<DWORD>(pid));
    if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

size_t PeakMemoryBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    if (!::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return counters.PeakWorkingSetSize;
}

void BinaryStandardOutput() {
    std::fflush(stdout);
    ::_setmode(::_fileno(stdout), _O_BINARY);
}

std::string ProgramFolder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size())
            return NameOf(std::filesystem::path(std::wstring(buffer.data(), n)).parent_path());
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string ProgramFileName(const std::string& name) { return name + ".exe"; }

void SetEnvironmentDefault(const std::string& name, const std::string& value) {
    const std::wstring wideName = Wide(name);
    if (::_wgetenv(wideName.c_str()) != nullptr) return;
    ::_wputenv_s(wideName.c_str(), Wide(value).c_str());
}

std::string SystemFontFolder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    const UINT n = ::GetWindowsDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
    if (n == 0 || n >= buffer.size()) return {};
    return NameOf(std::filesystem::path(std::wstring(buffer.data(), n)) / L"Fonts");
}

int RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {NameOf(PathOf(program).filename())};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::wstring line = Wide(QuoteWindowsArguments(words));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    std::fflush(nullptr);
    if (!::CreateProcessW(Wide(program).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          nullptr, &startup, &child))
        return Failed();
    ::CloseHandle(child.hThread);
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(child.hProcess, &status);
    ::CloseHandle(child.hProcess);
    return static_cast<int>(status);
}

int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments) {
    // Windows starts a child and waits for it in either case.
    return RunProgram(program, arguments);
}

}  // namespace os

#endif
