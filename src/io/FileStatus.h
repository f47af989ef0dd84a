#pragma once
// The outcome of reading or writing a file, as a value: what went wrong and where, for the caller
// to show in its own way (a message box, a line on standard error, a Python exception).

#include <cstdint>
#include <string>

// Example: a reader that meets a bad coordinate on line 7 returns
//   TFileStatus::Failure("Coordinate file error", "survey.txt", 7,
//                        "the Y coordinate \"1,2,3\" is not a number")
// whose Text() is "Coordinate file error\nline 7: the Y coordinate \"1,2,3\" is not a number".
struct TFileStatus {
    bool ok = true;
    // The fixed text the desktop program shows first ("Coordinate file error", ...); empty on
    // success.
    std::string message;
    // The file concerned, as the caller named it.
    std::string fileName;
    // 1-based line of a read file where the fault was found; 0 when no line is concerned.
    int64_t line = 0;
    // What was wrong, in one sentence without the line number; may be empty.
    std::string detail;
    // The system's error number when a system call failed (ENOSPC, EACCES, ...); 0 when the
    // fault lies in the file's content or the system gave no number.
    int systemError = 0;
    // On success: what the write could not keep although the file was written whole ("the file
    // now belongs to ..."); empty when nothing is to be said.
    std::string warning;

    static TFileStatus Success(std::string fileName = {});
    static TFileStatus Failure(std::string message, std::string fileName, int64_t line = 0,
                               std::string detail = {});

    // "line N: detail" (or the detail alone when no line is concerned); empty when both are.
    std::string Where() const;
    // The message, then Where() on a line of its own when there is one.
    std::string Text() const;
};
