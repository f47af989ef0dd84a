#pragma once
// Reading a whole text file into memory, safely: regular files only (a folder, FIFO or device is
// refused before anything is read, so nothing blocks or runs without end), a size bound checked
// before and while reading, one copy of the bytes, and every failure as a status value with a
// sentence of its own (never the text of an exception).

#include <cstdint>
#include <string>

#include "io/FileStatus.h"

// Example:
//   const TTextFile::Result r = TTextFile::Read("survey.txt", "Coordinate file error");
//   if (r.status.ok) Parse(r.text);
//   else if (r.missing) ...   // no such file: the caller decides whether that is an error
//   else Show(r.status.Text());  // "Coordinate file error\nthe file is larger than ..."
class TTextFile {
  public:
    // The default bound: a sequence file holds at most 2001 electrode lines and 16000
    // quadripole lines, well under a megabyte; 16 MB leaves room for comments and long numbers.
    static constexpr int64_t kDefaultLimit = int64_t{16} * 1024 * 1024;

    struct Result {
        // Failure: message = failureMessage, detail says why ("the file does not exist", "it is
        // a folder, not a regular file", "the file is larger than the 16 MB bound (...)", "the
        // file cannot be read: Permission denied").
        TFileStatus status;
        // The whole file, bytes as they are except a UTF-8 byte-order mark at the start, which is
        // dropped; empty on failure.
        std::string text;
        // True when the name leads to nothing (the file or a folder on its way does not exist).
        bool missing = false;
    };

    // Reads fileName (symbolic links followed) when it is a regular file of at most `limit`
    // bytes.
    static Result Read(const std::string& fileName, const std::string& failureMessage,
                       int64_t limit = kDefaultLimit);

    // "16 MB" for kDefaultLimit; bytes, KB or MB, as the bound is said to the user.
    static std::string SizeText(int64_t bytes);
};
