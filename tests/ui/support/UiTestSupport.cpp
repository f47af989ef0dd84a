#include "support/UiTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTimer>

namespace uitest {
namespace {
bool timedOut = false;

platform::Hooks RecordingHooks(MessageRecorder* recorder) {
    platform::Hooks hooks;
    hooks.message = [recorder](const std::string& text) {
        const QString message = QString::fromStdString(text);
        recorder->messages << message;
        if (recorder->onMessage) recorder->onMessage(message);
    };
    hooks.beep = [recorder] { ++recorder->beeps; };
    hooks.processEvents = [] { QApplication::processEvents(); };
    return hooks;
}

void Poll(const std::function<void(QWidget*)>& act, QElapsedTimer clock, int timeoutMs) {
    if (QWidget* dialog = QApplication::activeModalWidget(); dialog && dialog->isVisible()) {
        act(dialog);
        return;
    }
    if (clock.elapsed() > timeoutMs) {
        timedOut = true;
        qWarning("uitest::OnNextModal: no modal dialog appeared");
        return;
    }
    QTimer::singleShot(10, [act, clock, timeoutMs] { Poll(act, clock, timeoutMs); });
}
}  // namespace

void OnModalNamed(const QString& name, std::function<void(QWidget*)> act) {
    OnNextModal([name, act](QWidget* dialog) {
        if (dialog->objectName() == name)
            act(dialog);
        else
            OnModalNamed(name, act);
    });
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

MessageRecorder::MessageRecorder() : scope_(RecordingHooks(this)) {}

void OnNextModal(std::function<void(QWidget*)> act, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(0, [act = std::move(act), clock, timeoutMs] { Poll(act, clock, timeoutMs); });
}

bool ModalTimedOut() {
    const bool was = timedOut;
    timedOut = false;
    return was;
}

QString LabelText(QObject* parent, const char* name) {
    const QLabel* label = Find<QLabel>(parent, name);
    return label ? label->text() : QString("<missing %1>").arg(name);
}

QStringList VisibleTopLevels() {
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) names << (w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName());
    return names;
}

}  // namespace uitest

// Every test program keeps the window's memory in a scratch folder of its own (XDG_CONFIG_HOME,
// which CTest sets), never in the user's settings, and never sees another program's. QSettings
// reads that variable itself on Linux; on Windows settings live in the registry, which all the
// programs of one wine prefix share, so the tests keep them as INI files in that folder instead.
static void KeepSettingsInTheTestFolder() {
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty()) return;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}
Q_COREAPP_STARTUP_FUNCTION(KeepSettingsInTheTestFolder)
