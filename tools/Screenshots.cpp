// Renders the main window in each of its four steps, and the grid function dialog, to PNG files.
// Usage: rovorad_screenshots <output folder>   (run with QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QToolButton>

#include <cstdio>

#include "platform/Platform.h"
#include "ui/Incgrid.h"
#include "ui/Main.h"
#include "ui/QtPlatform.h"

namespace {

bool Save(QWidget& widget, const QDir& folder, const QString& name) {
    QApplication::processEvents();
    const QString path = folder.filePath(name);
    const bool saved = widget.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

void Click(TMainFrm& frm, const char* button) {
    frm.findChild<QToolButton*>(button)->click();
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("RovoradIDE");
    qtplatform::InstallHooks();
    const QDir folder(argc > 1 ? argv[1] : "build/screenshots");
    if (!QDir().mkpath(folder.path())) return 1;

    TMainFrm frm;
    // A few electrodes on a 12 x 4 surface grid of 2.5 m by 1 m, starting at X = 10.
    TCable& cable = frm.Sequence->Cable;
    int32_t count = 0;
    for (int32_t n = 1; n <= 12; ++n) {
        cable.Electrodes[n] = Electrode{10.0f + 2.5f * static_cast<float>(n - 1),
                                        static_cast<float>((n - 1) % 4), 0.0f, n};
        ++count;
    }
    cable.NbElectrodes = count;
    frm.show();
    QApplication::processEvents();
    bool ok = Save(frm, folder, "step1-type-of-measurement.png");
    Click(frm, "Next1Btn");
    ok &= Save(frm, folder, "step2-electrode-location.png");
    Click(frm, "Next2Btn");
    ok &= Save(frm, folder, "step3-node-grid.png");
    Click(frm, "New3Btn");
    ok &= Save(frm, folder, "step4-array-settings.png");

    TIncGridFrm dialog(&frm);
    dialog.show();
    ok &= Save(dialog, folder, "grid-function.png");
    dialog.SetSelectionIndex(1);
    ok &= Save(dialog, folder, "grid-function-delete.png");
    dialog.close();
    frm.close();
    return ok ? 0 : 1;
}
