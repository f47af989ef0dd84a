// Writes the program's icon as PNG files for the hicolor icon theme:
// <folder>/<size>x<size>/apps/rovoradide.png for every size the icon is drawn at.

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <cstdio>

#include "ui/ApplicationIcon.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: rovorad_iconexport FOLDER\n");
        return 2;
    }
    const QIcon icon = appicon::ApplicationIcon();
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        const QString folder = QString("%1/%2x%2/apps").arg(argv[1]).arg(size);
        if (!QDir().mkpath(folder) ||
            !icon.pixmap(size, size).save(folder + "/rovoradide.png", "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
