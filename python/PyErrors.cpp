#include "PyErrors.h"

#include <pybind11/pybind11.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace py = pybind11;

namespace {

// The errno that best names why the file could not be used, so that Python picks the OSError
// subclass a script expects; EINVAL for a file that was read but is not a sequence file.
int Cause(const std::string& fileName, bool writing) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path(fileName);
    if (fs::is_directory(path, error)) return EISDIR;
    if (!writing) {
        if (!fs::exists(path, error)) return ENOENT;
        if (::access(fileName.c_str(), R_OK) != 0) return EACCES;
        return EINVAL;
    }
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, error)) return ENOENT;
    if (::access(folder.c_str(), W_OK) != 0) return EACCES;
    if (fs::exists(path, error) && ::access(fileName.c_str(), W_OK) != 0) return EACCES;
    return EIO;
}

}  // namespace

namespace pyerr {

void RaiseValueError(const std::string& text) {
    throw py::value_error(text);
}

void ThrowIfFailed(const TSessionStatus& status) {
    if (!status.ok) RaiseValueError(status.Text());
}

void ThrowIfFailed(const TFileStatus& status, const std::string& fileName, bool writing) {
    if (status.ok) {
        if (!status.warning.empty() &&
            PyErr_WarnEx(PyExc_RuntimeWarning, status.warning.c_str(), 1) != 0)
            throw py::error_already_set();  // warnings turned into errors
        return;
    }
    const std::string text = status.Text().empty() ? "File error" : status.Text();
    const int cause = status.systemError != 0 ? status.systemError : Cause(fileName, writing);
    // The file name as Python gave it: bytes back to str with surrogate escapes, as os does.
    const py::object name = py::module_::import("os").attr("fsdecode")(py::bytes(fileName));
    const py::object error = py::module_::import("builtins").attr("OSError")(cause, text, name);
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
    throw py::error_already_set();
}

std::string FileSystemPath(const py::handle& path) {
    const py::bytes encoded = py::module_::import("os").attr("fsencode")(path);
    std::string bytes = encoded;
    if (bytes.find('\0') != std::string::npos)
        RaiseValueError("path: embedded null byte (the system would read the name only up to it)");
    return bytes;
}

}  // namespace pyerr
