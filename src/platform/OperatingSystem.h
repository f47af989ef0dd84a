#pragma once
// The seam between the core and the operating system: the few file, process and program calls
// whose form differs between POSIX systems and Windows. The core calls these and stays free of
// conditional code; OperatingSystemPosix.cpp and OperatingSystemWindows.cpp hold the two forms.
//
// Every call that can fail says so the POSIX way (-1 or false, with the error number in errno),
// so that the callers word their failure once: the program's own words and the system's reason.
//
// Example (what the sequence file writer does):
//   const int fd = os::CreateExclusive(temp);       // binary mode, not inherited by children
//   ... os::Write(fd, text.data(), text.size()) ... os::Sync(fd) ... os::Close(fd) ...
//   if (os::ReplaceName(temp.c_str(), target.c_str()) != 0) ... std::strerror(errno) ...

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// Names POSIX has and Windows lacks; a mode of this kind never occurs there.
#ifndef S_ISLNK
#define S_ISLNK(m) 0
#endif
#ifndef S_ISSOCK
#define S_ISSOCK(m) 0
#endif

namespace os {

// ---- Files ----

// Opens an existing file for reading in binary mode, without waiting should it be a FIFO and
// without making a terminal the controlling one. -1 with errno on failure.
int OpenForReading(const std::string& name);
// Creates a new file for writing in binary mode, failing with EEXIST if the name exists (a link
// too: it is not followed). -1 with errno on failure.
int CreateExclusive(const std::string& name);
ssize_t Write(int fd, const void* data, size_t size);
ssize_t Read(int fd, void* data, size_t size);
// Puts the file's bytes on disk.
int Sync(int fd);
int Close(int fd);
// Removes a file; -1 with errno on failure.
int Remove(const std::string& name);
// Gives `from` the name `to`, replacing a file of that name in one step, and puts the change on
// disk before returning (Windows' own rename refuses to replace). -1 with errno on failure.
int ReplaceName(const char* from, const char* to);
// The status of a named file and of an open one; -1 with errno on failure.
int Status(const std::string& name, struct stat& info);
int FileStatus(int fd, struct stat& info);
// The status of the file itself, a symbolic link not followed (where the system has links).
int LinkStatus(const std::string& name, struct stat& info);
// 0 when the user may write to the file, -1 with errno otherwise.
int MayWrite(const std::string& name);

// Follows symbolic links from `name` to the name that is really written, which may not exist
// yet (a dangling link's target). False with the error number on a loop or an unreadable link.
// Where the system has no links to follow, the name itself.
bool FollowLinks(const std::string& name, std::string& target, int& error);

// Gives the file open as `fd` the owner, group and permission bits of `previous`, as far as the
// user may, and says what could not be kept ("its owner ann could not be kept; it now belongs to
// bob"); empty when all was, and where files carry no such bits.
std::string KeepOwnerAndMode(int fd, const struct stat& previous);
// True when a rename over the file `previous` in `folder` would be refused: a sticky folder
// (a shared one such as /tmp) and the file another user's. Never where folders have no such bit.
bool StickyRefusesRename(const std::string& folder, const struct stat& previous);
// Opens an existing file for reading and writing in place, binary, a link not followed.
int OpenForRewriting(const std::string& name);
// Moves an open file's position back to its start; cuts it to `size` bytes. -1 with errno.
int Rewind(int fd);
int Truncate(int fd, long long size);
// Gives the file `from` the second name `to` (a hard link). -1 with errno on failure.
int HardLink(const std::string& from, const std::string& to);
// Takes an exclusive lock on the lock file `name`, made when missing, waiting while another
// process holds it; a lock file removed while waiting is not the lock any more and is taken
// again. The descriptor holding the lock, or -1 with errno.
int LockName(const std::string& name);
// Removes the lock file (kept where the system refuses, the lock still ends) and ends the lock.
void Unlock(int fd, const std::string& name);
// Puts a folder's entries (a new name) on disk where the system asks for it separately.
void SyncFolder(const std::string& folder);
// Whether this user may clear away a file of `info` left by another process of theirs.
bool OwnedByThisUser(const struct stat& info);

// The path of a file name of the program's (UTF-8 on every system) and back: the conversions
// std::filesystem makes by itself follow the code page, not UTF-8, on Windows.
std::filesystem::path PathOf(const std::string& name);
std::string NameOf(const std::filesystem::path& path);

// ---- Processes ----

long ProcessId();
// This computer's name as the system gives it; empty when it gives none.
std::string HostName();
// True when no process of this id runs any more; false when it runs or cannot be told.
bool ProcessEnded(long pid);
// The most memory this process has held at once, in bytes; 0 when the system does not say.
size_t PeakMemoryBytes();

// ---- Standard output and programs ----

// Standard output written byte for byte: no line-end translation where the C runtime does it.
void BinaryStandardOutput();
// The folder of the running program file, empty when the system does not say.
std::string ProgramFolder();
// The file name of a program called `name` ("rovorad-plot" -> "rovorad-plot.exe" on Windows).
std::string ProgramFileName(const std::string& name);
// Sets an environment variable unless it is set already.
void SetEnvironmentDefault(const std::string& name, const std::string& value);
// The folder of the fonts every program may use where the system keeps one apart (Windows'
// Fonts folder); empty where the font configuration finds them itself.
std::string SystemFontFolder();
// Runs `program` with `arguments` (the program's own name not included) with this process's
// standard streams, and returns its exit status. The POSIX form replaces this process and only
// returns on failure. On failure: -1 with errno.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments);
// The same, but this process goes on: waits for the program and returns its exit status (-1
// with errno when it cannot be started, 1 when it did not exit normally).
int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments);
// The command line Windows hands a program for `arguments`, each quoted as the C runtime's
// argument parser splits it back: blanks and quotes kept, backslashes doubled before a quote.
std::string QuoteWindowsArguments(const std::vector<std::string>& arguments);

}  // namespace os
