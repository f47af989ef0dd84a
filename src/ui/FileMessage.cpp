/*
 * Builds a file failure's text: the message, then on its own line the bare file name, any positive
 * line number, and the detail.
 */
#include "ui/FileMessage.h"

#include <QFileInfo>
#include <QString>

namespace ui {

std::string FileMessage(const TFileStatus& status, const std::string& fileName) {
    const std::string& path = status.fileName.empty() ? fileName : status.fileName;
    const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    // With no name to add, or one the message already quotes, the status's own Text() is used.
    if (name.empty() || status.message.find(name) != std::string::npos) return status.Text();
    std::string where = name;
    if (status.line > 0) where += ", line " + std::to_string(status.line);
    if (!status.detail.empty()) where += ": " + status.detail;
    return status.message + "\n" + where;
}

}  // namespace ui
