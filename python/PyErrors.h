#pragma once
// Turning the session's status values into Python exceptions: a refused argument becomes a
// ValueError carrying the session's text; a file that cannot be read or written becomes an
// OSError whose filename is the file and whose strerror is the session's text, of the subclass
// the cause calls for (FileNotFoundError, PermissionError, IsADirectoryError).
//
// Example: ThrowIfFailed(session.SetChannels(12)) raises
//   ValueError("Nb channel: must be 1 to 10")   (whatever text the session gives)

#include <pybind11/pybind11.h>

#include <string>

#include "io/FileStatus.h"
#include "session/SessionStatus.h"

namespace pyerr {

// Raises ValueError(text).
[[noreturn]] void RaiseValueError(const std::string& text);
// Raises ValueError(status.Text()) when the status is a failure.
void ThrowIfFailed(const TSessionStatus& status);
// Raises OSError(errno, status.Text(), fileName) when the status is a failure: errno is the
// system's own (ENOSPC, EACCES, ...) where a system call failed, else the one that best names
// the cause; writing tells whether the file was being written (the cause is then looked for in
// its folder). A success that carries a warning (an owner that could not be kept) issues it as
// a RuntimeWarning.
void ThrowIfFailed(const TFileStatus& status, const std::string& fileName, bool writing);

// A path argument as Python's open() takes it: str (surrogate escapes included), bytes or
// os.PathLike, turned into the file system's bytes with os.fsencode. ValueError for a path
// holding a NUL byte ("embedded null byte"), which the system would cut short.
std::string FileSystemPath(const pybind11::handle& path);

}  // namespace pyerr
