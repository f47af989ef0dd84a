#pragma once
// A file operation's failure as the window shows it: the fixed message, then on a line of its
// own the file's name, the line when there is one, and what was wrong, so that every message
// about a file says which file (and where in it) without the full folder path.
//
// Example: FileMessage(TFileStatus::Failure("Coordinate file error", "/data/bad.txt", 3,
//                                           "the Y coordinate \"1;2\" is not a number"))
// gives "Coordinate file error\nbad.txt, line 3: the Y coordinate \"1;2\" is not a number".

#include <string>

#include "io/FileStatus.h"

namespace ui {

// `fileName` names the file when the status does not (the one the user chose). A message that
// already quotes the file ("Cannot create file \"...\".") is not given it twice.
std::string FileMessage(const TFileStatus& status, const std::string& fileName = {});

}  // namespace ui
