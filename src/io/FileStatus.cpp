#include "io/FileStatus.h"

#include <utility>

TFileStatus TFileStatus::Success(std::string fileName) {
    TFileStatus status;
    status.fileName = std::move(fileName);
    return status;
}

TFileStatus TFileStatus::Failure(std::string message, std::string fileName, int64_t line,
                                 std::string detail) {
    TFileStatus status;
    status.ok = false;
    status.message = std::move(message);
    status.fileName = std::move(fileName);
    status.line = line;
    status.detail = std::move(detail);
    return status;
}

std::string TFileStatus::Where() const {
    if (line <= 0) return detail;
    std::string where = "line " + std::to_string(line);
    if (!detail.empty()) where += ": " + detail;
    return where;
}

std::string TFileStatus::Text() const {
    const std::string where = Where();
    return where.empty() ? message : message + "\n" + where;
}
