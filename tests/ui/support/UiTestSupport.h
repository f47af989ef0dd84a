#pragma once
// Helpers shared by the desktop tests.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "platform/Platform.h"

namespace uitest {

// Records the messages the program shows through the platform seam instead of opening message
// boxes, and the beeps. Optionally runs `onMessage` while the "message box" is up, as a user
// would act before pressing OK. Restores the previous hooks when it goes.
class MessageRecorder {
public:
    MessageRecorder();
    QStringList messages;
    int beeps = 0;
    std::function<void(const QString&)> onMessage;

private:
    platform::ScopedHooks scope_;
};

// Schedules `act` to run on the next modal dialog once it is shown (found with
// QApplication::activeModalWidget); the act usually sets controls and accepts or rejects it.
// Fails the current test (QFAIL-style message through qWarning and a flag) when no modal dialog
// appears within `timeoutMs`.
void OnNextModal(std::function<void(QWidget* dialog)> act, int timeoutMs = 5000);

// True when OnNextModal timed out at least once since the last call; resets the flag.
bool ModalTimedOut();

// Runs `act` on the modal dialog named `name` once it is the active one: a box just answered may
// still be the active modal widget for a moment.
void OnModalNamed(const QString& name, std::function<void(QWidget* dialog)> act);

// A file's bytes, or a marker that no file compares equal to.
QByteArray Read(const QString& path);

// Finds a child of `parent` by object name and type, or nullptr.
template <typename T>
T* Find(QObject* parent, const QString& name) {
    return parent->findChild<T*>(name);
}

// The text of the label `name` below `parent`, or "<missing name>" so that a comparison fails
// with a readable message when the label does not exist.
QString LabelText(QObject* parent, const char* name);

// Names of the top-level widgets that are still visible (a leaked dialog shows here).
QStringList VisibleTopLevels();

}  // namespace uitest
