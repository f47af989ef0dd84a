// Times the node grid on its largest layout: building a 2000 x 2000 grid, filling it from an
// electrode table of 1999 electrodes, and collecting it back into the table; prints each time and
// the peak memory of the process.
// Usage: rovorad_gridtiming   (run with QT_QPA_PLATFORM=offscreen)

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QToolButton>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "compute/PositionIndex.h"
#include "platform/OperatingSystem.h"
#include "ui/Main.h"
#include "ui/NodeGridModel.h"
#include "ui/NodeGridView.h"

namespace {

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long PeakMegabytes() {
    return static_cast<long>(os::PeakMemoryBytes() / (1024 * 1024));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    constexpr int32_t kNodes = 2000;
    constexpr int32_t kElectrodes = 1999;

    TMainFrm frm;
    frm.show();
    QApplication::processEvents();
    // 1999 electrodes spread over the grid (spacing 1, origin 0): electrode n at column
    // (n * 7) mod 2000 and row (n * 13) mod 2000.
    std::vector<int32_t> numbers;
    std::vector<double> x, y, z;
    for (int32_t n = 1; n <= kElectrodes; ++n) {
        numbers.push_back(n);
        x.push_back((n * 7) % kNodes);
        y.push_back((n * 13) % kNodes);
        z.push_back(0.0);
    }
    // Read from a sequence file with File > Open, as a user brings such a layout in.
    const QTemporaryDir scratch;
    const QString file = scratch.filePath("layout.txt");
    {
        TSurveySession layout;
        if (!layout.SetElectrodes(numbers, x, y, z).ok ||
            !layout.Save(file.toStdString(), 1, '\t', '.').ok)
            return 1;
    }
    frm.ChooseOpenFile = [file](const QString&) { return file; };
    frm.findChild<QAction*>("Open1")->trigger();

    frm.findChild<QToolButton*>("Next1Btn")->click();
    frm.findChild<QLineEdit*>("LineGridXTxt")->setText(QString::number(kNodes));
    frm.findChild<QLineEdit*>("LineGridYZTxt")->setText(QString::number(kNodes));
    frm.findChild<QLineEdit*>("XGridSpacingLblx")->setText("1");
    frm.findChild<QLineEdit*>("YZGridSpacingLblx")->setText("1");
    frm.findChild<QLineEdit*>("XGridOffsetLblx")->setText("0");
    frm.findChild<QLineEdit*>("YZGridOffsetLblx")->setText("0");

    auto& model = *qobject_cast<TNodeGridModel*>(frm.findChild<TNodeGridView*>("StringGrid")->model());
    const double build = Seconds([&] {
        model.Reset(kNodes, kNodes, 0.0f, 1.0f, 0.0f, 1.0f, false);
        QApplication::processEvents();
    });
    const double fill = Seconds([&] {
        const TPositionIndex index(frm.Session().Sequence().Cable, false);
        model.Fill([&index](float x, float yz) { return index.Find(x, yz); });
        QApplication::processEvents();
    });
    const double step = Seconds([&] {
        frm.findChild<QToolButton*>("Next2Btn")->click();
        QApplication::processEvents();
    });
    bool collected = false;
    const double collect = Seconds([&] {
        frm.findChild<QToolButton*>("VerifGridBtn")->click();
        collected = frm.Session().Sequence().Cable.NbElectrodes == kElectrodes;
    });

    std::printf("grid %d x %d nodes, %d electrodes\n", kNodes, kNodes, kElectrodes);
    std::printf("build (empty cells):           %.3f s\n", build);
    std::printf("fill from the electrode table: %.3f s\n", fill);
    std::printf("Next of the grid step (both):  %.3f s\n", step);
    std::printf("collect (RefreshGrid):         %.3f s, %d electrodes counted%s\n", collect,
                frm.Session().Sequence().Cable.NbElectrodes, collected ? "" : " (refused)");
    std::printf("peak memory:                   %ld MB\n", PeakMegabytes());
    return collected && frm.Session().Sequence().Cable.NbElectrodes == kElectrodes ? 0 : 1;
}
