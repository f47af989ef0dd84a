#pragma once
// What the main window remembers between runs, kept with QSettings (organisation and application
// "RovoradIDE"): the folder of the last file opened, saved, imported or exported, the window's
// geometry, the channel count and the time per injection.
//
// Tests point QSettings at a scratch folder (QSettings::setDefaultFormat and setPath) so that a
// run never reads or changes the user's own settings.
//
// Example:
//   TWindowMemory memory;
//   const QString folder = memory.LastFolder();   // the home folder on a first run
//   memory.SetLastFolder("/data/survey/line.txt"); // remembers "/data/survey/"

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

class TWindowMemory {
  public:
    TWindowMemory();

    // The folder file dialogs start in, ending with '/': the one last remembered while it still
    // exists, else the user's home folder.
    QString LastFolder() const;
    // Remembers the folder of a file just chosen (or a folder itself).
    void SetLastFolder(const QString& fileOrFolder);

    // The channel count and the time per injection last used; nothing on a first run or when
    // the stored value is not a valid one (1..10 channels; seconds above 0 and up to 3600).
    std::optional<int32_t> Channels() const;
    void SetChannels(int32_t channels);
    std::optional<double> TimePerInjection() const;
    void SetTimePerInjection(double seconds);

    // Restores the window's last geometry when it still fits the free area of a screen; answers
    // false (nothing changed) otherwise.
    bool RestoreGeometry(QWidget* window) const;
    void SaveGeometry(const QWidget* window);

    // Writes what is pending to the settings file.
    void Sync();

  private:
    QSettings settings_;
};
