/*
 * Remembers main-window state between runs in per-user QSettings under fixed keys. Each reader
 * checks what it finds (a folder that still exists, a channel count in range, a finite positive
 * time, a geometry that fits a screen) and falls back to a default, to nothing or to false. The
 * setters store values without checks, and Sync writes out what is pending.
 */
#include "ui/WindowMemory.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {
constexpr const char* kOrganisation = "RovoradIDE";
constexpr const char* kApplication = "RovoradIDE";
constexpr const char* kFolderKey = "files/lastFolder";
constexpr const char* kGeometryKey = "window/geometry";
constexpr const char* kChannelsKey = "survey/channels";
constexpr const char* kTimeKey = "survey/timePerInjection";
// Upper bound for a stored channel count; values from 1 up to this are accepted.
constexpr int32_t kMaxChannelCount = 10;
// Longest accepted time per injection, in seconds.
constexpr double kLongestInjection = 3600.0;
}  // namespace

// The default format is the platform's own (the registry on Windows) unless a test has chosen
// files in a scratch folder.
TWindowMemory::TWindowMemory()
    : settings_(QSettings::defaultFormat(), QSettings::UserScope, kOrganisation, kApplication) {}

QString TWindowMemory::LastFolder() const {
    const QString folder = settings_.value(kFolderKey).toString();
    // A stored folder that has been removed since falls back to the home folder.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder.endsWith('/') ? folder : folder + '/';
    return QDir::homePath() + '/';
}

void TWindowMemory::SetLastFolder(const QString& fileOrFolder) {
    const QFileInfo info(fileOrFolder);
    // A folder is kept as given, made absolute; a file gives its parent, so "notes/a.txt" gives
    // the absolute path of notes.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    settings_.setValue(kFolderKey, folder.endsWith('/') ? folder : folder + '/');
}

std::optional<int32_t> TWindowMemory::Channels() const {
    bool ok = false;
    const int value = settings_.value(kChannelsKey).toInt(&ok);
    // A missing or non-numeric value fails toInt, so a first run also gives nothing.
    if (!ok || value < 1 || value > kMaxChannelCount) return std::nullopt;
    return value;
}

void TWindowMemory::SetChannels(int32_t channels) {
    settings_.setValue(kChannelsKey, channels);
}

std::optional<double> TWindowMemory::TimePerInjection() const {
    bool ok = false;
    const double value = settings_.value(kTimeKey).toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0.0 || value > kLongestInjection)
        return std::nullopt;
    return value;
}

void TWindowMemory::SetTimePerInjection(double seconds) {
    settings_.setValue(kTimeKey, seconds);
}

bool TWindowMemory::RestoreGeometry(QWidget* window) const {
    const QByteArray saved = settings_.value(kGeometryKey).toByteArray();
    if (saved.isEmpty()) return false;
    // Tried on a scratch widget first: a geometry from a larger or another screen is not used.
    QWidget probe;
    // A saved value that the widget cannot decode is dropped.
    if (!probe.restoreGeometry(saved)) return false;
    const QRect frame = probe.frameGeometry();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(probe.geometry()) &&
            frame.width() <= screen->availableGeometry().width() &&
            frame.height() <= screen->availableGeometry().height())
            return window->restoreGeometry(saved);
    return false;
}

void TWindowMemory::SaveGeometry(const QWidget* window) {
    settings_.setValue(kGeometryKey, window->saveGeometry());
}

void TWindowMemory::Sync() {
    settings_.sync();
}
