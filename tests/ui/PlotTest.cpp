// The plot of a sequence: the markers of each kind, the hover text, a click selecting the row on
// the quadripole page, and the export to PNG and SVG.

#include <QImage>
#ifdef ROVORAD_HAS_SVG
#include <QSvgRenderer>
#endif
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <cmath>
#include <memory>

#include "model/Sequence.h"
#include "plot/PlotPanel.h"
#include "plot/PlotRender.h"
#include "plot/PlotScene.h"
#include "plot/PlotView.h"
#include "support/UiTestSupport.h"
#include "ui/Editsequence.h"

namespace {

// Electrodes 1..n along X, 2 m apart, at Y (surface) or in two boreholes (borehole).
std::unique_ptr<TSequence> Layout(int n, bool grid, bool borehole) {
    auto s = std::make_unique<TSequence>();
    for (int32_t e = 1; e <= n; ++e) {
        Electrode& slot = s->Cable.Electrodes[e];
        slot = Electrode{2.0f * static_cast<float>(e - 1), 0.0f, 0.0f, e};
        if (grid)
            slot = Electrode{2.0f * static_cast<float>((e - 1) % 4),
                             2.0f * static_cast<float>((e - 1) / 4), 0.0f, e};
        if (borehole)
            slot = Electrode{e <= n / 2 ? 0.0f : 5.0f, 0.0f,
                             static_cast<float>((e - 1) % (n / 2) + 1), e};
    }
    s->Cable.NbElectrodes = n;
    return s;
}

void Add(TSequence& s, std::initializer_list<Quadripole> quads) {
    for (const Quadripole& q : quads) s.Quadripoles[s.NbQuadripoles++] = q;
}

// Viewport point of quadripole index's marker.
QPoint MarkerPoint(TPlotView& view, int index) {
    return view.mapFromScene(view.PlotScene()->MarkerPosition(index));
}

}  // namespace

class PlotTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() {
        QVERIFY(!uitest::ModalTimedOut());
        QCOMPARE(uitest::VisibleTopLevels(), QStringList());
    }

    void markersOfEachKind_data() {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("borehole");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("markers");
        // Five quadripoles: M on N has no depth, so no marker in the pseudosection; the plan
        // view still shows where it lies (grey).
        QTest::newRow("line") << false << false << int(PlotKind::SurfaceLine) << 4;
        QTest::newRow("grid") << true << false << int(PlotKind::SurfaceGrid) << 5;
        QTest::newRow("borehole") << false << true << int(PlotKind::Borehole) << 5;
    }
    void markersOfEachKind() {
        QFETCH(bool, grid);
        QFETCH(bool, borehole);
        QFETCH(int, kind);
        QFETCH(int, markers);
        auto s = Layout(8, grid, borehole);
        Add(*s, {{1, 4, 2, 3}, {1, 2, 3, 4}, {1, 2, 4, 5}, {0, 5, 6, 7}, {1, 4, 2, 2}});
        for (const ColorBy c : {ColorBy::Level, ColorBy::K, ColorBy::Injection, ColorBy::Time}) {
            TPlotScene scene(*s, borehole, c);
            QCOMPARE(int(scene.Kind()), kind);
            QCOMPARE(scene.QuadripoleCount(), 5);
            QCOMPARE(scene.MarkerCount(), markers);
            QVERIFY(scene.sceneRect().contains(scene.MarkerPosition(0)));
        }
    }

    void coloursFollowTheChoice() {
        auto s = Layout(8, false, false);
        // Two injections: the first two chain, the third has other current electrodes. Levels
        // n = 1, 2 and 1: the first and the third lie at the same depth.
        Add(*s, {{1, 2, 3, 4}, {1, 2, 4, 5}, {2, 3, 4, 5}});
        TPlotScene scene(*s, false, ColorBy::Injection);
        QCOMPARE(scene.MarkerColor(0), scene.MarkerColor(1));
        QVERIFY(scene.MarkerColor(1) != scene.MarkerColor(2));
        scene.SetColorBy(ColorBy::Level);
        QCOMPARE(scene.MarkerColor(0), scene.MarkerColor(2));
        QVERIFY(scene.MarkerColor(0) != scene.MarkerColor(1));
        scene.SetColorBy(ColorBy::K);  // k grows with n: 6 pi a for n = 1, 24 pi a for n = 2
        QCOMPARE(scene.MarkerColor(0), scene.MarkerColor(2));
        QVERIFY(scene.MarkerColor(0) != scene.MarkerColor(1));
        QCOMPARE(scene.MarkerCount(), 3);
        // Time: one colour per injection, along the scale from the first to the last.
        ColorBy time = ColorBy::Level;
        QVERIFY(ColorByFromName(" Time ", &time));
        QCOMPARE(int(time), int(ColorBy::Time));
        scene.SetColorBy(ColorBy::Time);
        QCOMPARE(scene.MarkerColor(0), scene.MarkerColor(1));
        QVERIFY(scene.MarkerColor(1) != scene.MarkerColor(2));
        auto three = Layout(8, false, false);
        Add(*three, {{1, 2, 3, 4}, {2, 3, 4, 5}, {3, 4, 5, 6}});
        TPlotScene sweep(*three, false, ColorBy::Time);
        // The middle injection sits between the first and the last on the scale.
        const auto light = [](const QColor& c) { return c.lightnessF(); };
        const double a = light(sweep.MarkerColor(0)), b = light(sweep.MarkerColor(1)),
                     c = light(sweep.MarkerColor(2));
        QVERIFY((a < b && b < c) || (a > b && b > c));
    }

    void hoverShowsTheQuadripole() {
        auto s = Layout(8, false, false);
        Add(*s, {{1, 4, 2, 3}, {5, 8, 6, 7}});  // Wenner a = 2 m: k = 4 pi, depth 1.038 m
        TPlotScene scene(*s, false, ColorBy::Level);
        TPlotView view;
        view.resize(800, 500);
        view.SetPlotScene(&scene);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::mouseMove(view.viewport(), MarkerPoint(view, 0) + QPoint(2, 1));
        QCOMPARE(view.HoverText(),
                 QString("Quadripole 1\nA 1  B 4  M 2  N 3\nk 12.5664\ndepth 1.038 m"));
        QTest::mouseMove(view.viewport(), MarkerPoint(view, 1));
        QVERIFY(view.HoverText().startsWith("Quadripole 2\nA 5  B 8  M 6  N 7\n"));
        QTest::mouseMove(view.viewport(), QPoint(3, 3));
        QCOMPARE(view.HoverText(), QString());

        // Leaving a marker and coming back at once shows its tip every time, and the tip stays.
        for (int round = 0; round < 4; ++round) {
            QTest::mouseMove(view.viewport(), MarkerPoint(view, 0));
            QTest::qWait(120);
            QTest::mouseMove(view.viewport(), QPoint(3, 3));
            QTest::qWait(60);
            QTest::mouseMove(view.viewport(), MarkerPoint(view, 0));
            QTest::qWait(500);
            QVERIFY2(QToolTip::isVisible(), qPrintable(QString("round %1").arg(round)));
            QVERIFY(QToolTip::text().startsWith("Quadripole 1\n"));
        }
        QToolTip::hideText();
    }

    void clickSelectsTheRowAndOutlinesTheInjection() {
        auto s = Layout(8, false, false);
        Add(*s, {{1, 2, 3, 4}, {1, 2, 4, 5}, {1, 2, 5, 6}, {2, 3, 4, 5}, {2, 3, 5, 6}});
        TEditSequenceFrm dialog(nullptr, s.get());
        dialog.SetBorehole(false);
        uitest::OnNextModal([](QWidget* d) {
            auto* pages = uitest::Find<QTabWidget>(d, "PageControl1");
            QCOMPARE(pages->count(), 3);
            QCOMPARE(pages->tabText(2), QString("Plot"));
            pages->setCurrentIndex(2);
            QApplication::processEvents();
            auto* view = uitest::Find<TPlotView>(d, "PlotView");
            QVERIFY(view != nullptr && view->PlotScene() != nullptr);
            QCOMPARE(view->PlotScene()->MarkerCount(), 5);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, MarkerPoint(*view, 1));
            QCOMPARE(view->PlotScene()->Highlighted(), (std::vector<int>{0, 1, 2}));
            auto* grid = uitest::Find<QTableView>(d, "QuadripoleGd");
            const QModelIndexList rows = grid->selectionModel()->selectedRows();
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.front().row(), 1);
            // A click on empty ground clears the outline and leaves the selection.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
            QVERIFY(view->PlotScene()->Highlighted().empty());
            QCOMPARE(grid->selectionModel()->selectedRows().front().row(), 1);
            d->close();
        });
        dialog.exec();
    }

    void exportWritesValidPictures() {
        auto s = Layout(8, false, true);
        Add(*s, {{1, 2, 5, 6}, {1, 2, 6, 7}, {0, 3, 7, 8}});
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TPlotPanel panel;
        panel.SetSequence(*s, true);
        QString error;
        const QString png = dir.filePath("plot.png");
        QVERIFY2(panel.ExportTo(png, &error), qPrintable(error));
        QImage image(png);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() > 300 && image.height() > 300);
        // Not blank: markers of several colours were drawn.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
        QVERIFY(colours.size() > 20);

        const QString svg = dir.filePath("plot.svg");
#ifdef ROVORAD_HAS_SVG
        QVERIFY2(panel.ExportTo(svg, &error), qPrintable(error));
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QFile svgFile(svg);
        QVERIFY(svgFile.open(QIODevice::ReadOnly));
        QVERIFY(svgFile.readAll().contains("<svg"));
#else
        // Without Qt Svg the export says why and writes nothing.
        QVERIFY(!panel.ExportTo(svg, &error));
        QVERIFY2(error.contains("SVG export needs the Qt Svg module"), qPrintable(error));
        QVERIFY(!QFile::exists(svg));
#endif

        QVERIFY(RenderPlot(*s, true, ColorBy::K, QSize(640, 480), png, &error));
        QCOMPARE(QImage(png).size(), QSize(640, 480));
    }

    void exportErrorsAreReported_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown suffix") << "plot.bmp" << QSize(100, 100) << ".png or .svg";
        QTest::newRow("missing folder") << "none/plot.png" << QSize(100, 100) << "Cannot write";
        QTest::newRow("empty size") << "plot.png" << QSize(0, 100) << "Invalid picture size";
    }
    void exportErrorsAreReported() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QString, message);
        auto s = Layout(4, false, false);
        Add(*s, {{1, 4, 2, 3}});
        QTemporaryDir dir;
        QString error;
        const QString path = dir.filePath(name);
        QVERIFY(!RenderPlot(*s, false, ColorBy::Level, size, path, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(PlotTest)
#include "PlotTest.moc"
