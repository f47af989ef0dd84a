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

#include <QGraphicsSimpleTextItem>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "model/Sequence.h"
#include "plot/PlotPanel.h"
#include "plot/PlotRender.h"
#include "plot/PlotScene.h"
#include "plot/PlotView.h"
#include "plot/ResolutionPicture.h"
#include "session/SurveySession.h"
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

// The texts drawn for one part of the scene, in scene order of their items.
std::vector<QGraphicsSimpleTextItem*> TextsOf(const TPlotScene& scene, TPlotScene::Part part) {
    std::vector<QGraphicsSimpleTextItem*> texts;
    for (QGraphicsItem* item : scene.items())
        if (item->data(TPlotScene::kPartKey).toInt() == part)
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item)) texts.push_back(text);
    return texts;
}

// Whether anything but white lies within `margin` pixels of the picture's edge.
bool TouchesTheEdge(const QImage& image, int margin) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool edge = x < margin || y < margin || x >= image.width() - margin ||
                              y >= image.height() - margin;
            if (edge && (image.pixel(x, y) & 0xffffff) != 0xffffff) return true;
        }
    return false;
}

// A session computed for 8 channels, levels 1 to 6: two boreholes of 16 electrodes in the
// equatorial array, or a line of 32 in complete pole-pole; both optimized lists hold bridges.
std::unique_ptr<TSurveySession> Computed(bool borehole, bool optimize) {
    auto session = std::make_unique<TSurveySession>();
    if (borehole) {
        session->SetBoreholes(2, 16, 4.0, 1.0);
        session->SetArrayType(kBoreholeEquatorial);
    } else {
        session->SetLine(32, 1.0);
        session->SetArrayType(kCompletePolePole);
    }
    session->SetSpacing(0, 1, {1, 2, 3, 4, 5, 6});
    session->SetChannels(8);
    session->Compute(optimize);
    return session;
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
        // Leaving the plot from a marker and coming back onto it at once: the tip again.
        for (int round = 0; round < 2; ++round) {
            QTest::mouseMove(view.viewport(), MarkerPoint(view, 0));
            QTest::qWait(120);
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(view.viewport(), &leave);
            QTest::qWait(60);
            QTest::mouseMove(view.viewport(), MarkerPoint(view, 0) + QPoint(1, 1));
            QTest::qWait(500);
            QVERIFY2(QToolTip::isVisible(), qPrintable(QString("leave, round %1").arg(round)));
        }
        QToolTip::hideText();
    }

    void bridgesAreNoLevels_data() {
        QTest::addColumn<bool>("borehole");
        QTest::newRow("boreholes") << true;
        QTest::newRow("line") << false;
    }
    void bridgesAreNoLevels() {
        QFETCH(bool, borehole);
        // The levels asked for: the colours of the list as the settings made it.
        const auto asked = Computed(borehole, false);
        const TPlotScene plain(asked->Sequence(), borehole, ColorBy::Level);
        QSet<QRgb> levels;
        for (int i = 0; i < plain.QuadripoleCount(); ++i)
            levels.insert(plain.MarkerColor(i).rgb());

        const auto optimized = Computed(borehole, true);
        const std::vector<bool> bridges = optimized->Bridges();
        const auto count = std::count(bridges.begin(), bridges.end(), true);
        QVERIFY(count > 0);
        TPlotScene scene(optimized->Sequence(), borehole, ColorBy::Level);
        // Without the flags the bridges' separations pass for levels of their own.
        QSet<QRgb> unflagged;
        for (int i = 0; i < scene.QuadripoleCount(); ++i)
            unflagged.insert(scene.MarkerColor(i).rgb());
        QVERIFY(unflagged.size() > levels.size());

        scene.SetBridges(bridges);
        QSet<QRgb> asLevels;
        for (int i = 0; i < scene.QuadripoleCount(); ++i) {
            if (bridges[i]) {
                QVERIFY(!levels.contains(scene.MarkerColor(i).rgb()));
                QVERIFY(scene.MarkerText(i).endsWith("\nbridge added for the channels"));
            } else {
                asLevels.insert(scene.MarkerColor(i).rgb());
            }
        }
        QCOMPARE(asLevels, levels);
        QStringList legend;
        for (const QGraphicsSimpleTextItem* text : TextsOf(scene, TPlotScene::kLegendPart))
            legend << text->text();
        QVERIFY2(legend.contains(QString("bridges added: %1").arg(count)),
                 qPrintable(legend.join(" | ")));
        // Other colourings keep the bridges' own colours and say nothing of them.
        scene.SetColorBy(ColorBy::Injection);
        const auto injectionLegend = TextsOf(scene, TPlotScene::kLegendPart);
        QVERIFY(!injectionLegend.empty());
        for (const QGraphicsSimpleTextItem* text : injectionLegend)
            QVERIFY(!text->text().startsWith("bridges"));
    }

    // Every colouring of every kind, drawn as the window's export and the command line draw it
    // at sizes from small to large: nothing of the legend or the axes reaches the picture's edge.
    void legendsStayInsideThePicture() {
        auto line = Layout(48, false, false);
        auto grid = Layout(24, true, false);
        for (int a = 1; a + 3 <= 48; ++a) Add(*line, {{a, a + 3, a + 1, a + 2}});
        for (int a = 1; a + 5 <= 24; ++a) Add(*grid, {{a, a + 1, a + 4, a + 5}});
        // Two lines of 12, 1 m apart: a plan view much wider than high.
        auto flat = Layout(24, false, false);
        for (int32_t e = 1; e <= 24; ++e)
            flat->Cable.Electrodes[e] = Electrode{10.0f + 2.5f * static_cast<float>((e - 1) % 12),
                                                  static_cast<float>((e - 1) / 12), 0.0f, e};
        for (int a = 1; a + 3 <= 24; ++a) Add(*flat, {{a, a + 3, a + 1, a + 2}});
        const auto holes = Computed(true, true);
        struct Kind {
            const TSequence* sequence;
            bool borehole;
            std::vector<bool> bridges;
        };
        const Kind kinds[] = {{line.get(), false, {}},
                              {grid.get(), false, {}},
                              {flat.get(), false, {}},
                              {&holes->Sequence(), true, holes->Bridges()}};
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString png = dir.filePath("plot.png");
        for (const Kind& kind : kinds)
            for (const ColorBy c :
                 {ColorBy::Level, ColorBy::K, ColorBy::Injection, ColorBy::Time}) {
                TPlotScene scene(*kind.sequence, kind.borehole, c);
                scene.SetBridges(kind.bridges);
                const QRectF legend = scene.PartRect(TPlotScene::kLegendPart);
                QVERIFY(!legend.isEmpty());
                QVERIFY(scene.sceneRect().contains(legend));
                for (const QSize size :
                     {QSize(480, 300), QSize(626, 636), QSize(1000, 640), QSize(1600, 900)}) {
                    const QString what = QString("kind %1, colour %2, %3x%4")
                                             .arg(int(scene.Kind()))
                                             .arg(int(c))
                                             .arg(size.width())
                                             .arg(size.height());
                    QString error;
                    QVERIFY2(RenderScene(scene, size, png, &error), qPrintable(error));
                    QVERIFY2(!TouchesTheEdge(QImage(png), 2), qPrintable(what));
                    // The window's view, fitted to the whole plot.
                    TPlotView view;
                    view.resize(size);
                    view.SetPlotScene(&scene);
                    view.show();
                    QVERIFY(QTest::qWaitForWindowExposed(&view));
                    QVERIFY2(!TouchesTheEdge(view.viewport()->grab().toImage(), 1),
                             qPrintable("view, " + what));
                }
            }
        // The resolution picture: its colour bar and labels inside as well.
        TResolutionImage image;
        for (int i = 0; i < 20; ++i) {
            image.x.push_back(i % 10);
            image.y.push_back(0.0);
            image.depth.push_back(0.5 + i / 10);
            image.sizeX.push_back(1.0);
            image.sizeY.push_back(0.0);
            image.sizeDepth.push_back(1.0);
            image.value.push_back(i / 19.0);
        }
        for (const QSize size : {QSize(240, 160), QSize(640, 400)}) {
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(Qt::white);
            {
                QPainter painter(&picture);
                PaintResolution(painter, picture.rect(), image);
            }
            QVERIFY2(!TouchesTheEdge(picture, 2), qPrintable(QString::number(size.width())));
        }
    }

    // "every": each electrode is labelled whatever the fonts; "as fits": each is labelled exactly
    // when every number keeps apart from its neighbour's with the fonts at hand (so on Linux's
    // usual fonts, not always with Windows' wider metrics); "thinned": round numbers only.
    void rulerThinsItsLabelsToWhatFits_data() {
        QTest::addColumn<int>("electrodes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("12") << 12 << "every";
        QTest::newRow("48") << 48 << "as fits";
        QTest::newRow("1999") << 1999 << "thinned";
    }
    void rulerThinsItsLabelsToWhatFits() {
        QFETCH(int, electrodes);
        QFETCH(QString, expected);
        auto s = Layout(electrodes, false, false);
        TPlotScene scene(*s, false, ColorBy::Level);
        std::vector<QRectF> labels;
        QSet<QString> numbers;
        std::map<int, double> centres;
        QFont font;
        for (const QGraphicsSimpleTextItem* text :
             TextsOf(scene, TPlotScene::kElectrodeLabelPart)) {
            labels.push_back(text->sceneBoundingRect());
            numbers.insert(text->text());
            centres[text->text().toInt()] = text->sceneBoundingRect().center().x();
            font = text->font();
        }
        QVERIFY(centres.size() >= 2);
        // The electrodes' spacing along the ruler, and whether every number keeps the ruler's
        // gap of 4 from its neighbour's at that spacing.
        const double pitch = (centres.rbegin()->second - centres.begin()->second) /
                             (centres.rbegin()->first - centres.begin()->first);
        const QFontMetricsF metrics(font);
        bool everyOneFits = true;
        for (int n = 1; n < electrodes; ++n)
            if (metrics.horizontalAdvance(QString::number(n)) / 2.0 +
                    metrics.horizontalAdvance(QString::number(n + 1)) / 2.0 + 4.0 >
                pitch)
                everyOneFits = false;
        std::sort(labels.begin(), labels.end(),
                  [](const QRectF& l, const QRectF& r) { return l.left() < r.left(); });
        for (size_t i = 1; i < labels.size(); ++i)
            QVERIFY2(labels[i - 1].right() < labels[i].left(), qPrintable(QString::number(i)));
        QVERIFY(numbers.contains("1"));
        if (expected == "every") {
            QVERIFY(everyOneFits);
            QCOMPARE(int(numbers.size()), electrodes);
        } else if (expected == "as fits") {
            QCOMPARE(int(numbers.size()) == electrodes, everyOneFits);
        } else {
            // Round numbers, spread along the whole line.
            QVERIFY(numbers.size() >= 10);
            for (const QString& n : numbers) QVERIFY2(n == "1" || n.endsWith("0"), qPrintable(n));
            int last = 0;
            for (const QString& n : numbers) last = std::max(last, n.toInt());
            QVERIFY2(last >= 1900, qPrintable(QString::number(last)));
        }
    }

    // A spread of 24 moved by 6: four stations cover one position; no two bars of a row
    // overlap, and the title stays clear of them.
    void stationBarsKeepApart() {
        auto s = Layout(42, false, false);
        Add(*s, {{1, 4, 2, 3}});
        TPlotScene scene(*s, false, ColorBy::Level);
        std::vector<std::pair<double, double>> spans;
        for (int k = 0; k < 6; ++k) spans.emplace_back(12.0 * k, 12.0 * k + 46.0);
        scene.SetStations(spans);
        std::vector<QRectF> bars;
        QRectF title;
        for (QGraphicsItem* item : scene.items()) {
            if (item->toolTip().startsWith("Station")) bars.push_back(item->sceneBoundingRect());
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
                text != nullptr && text->text().startsWith("Pseudosection"))
                title = text->sceneBoundingRect();
        }
        QCOMPARE(int(bars.size()), 6);
        for (size_t i = 0; i < bars.size(); ++i) {
            QVERIFY(!bars[i].intersects(title));
            for (size_t j = i + 1; j < bars.size(); ++j)
                QVERIFY2(!bars[i].intersects(bars[j]), qPrintable(QString("%1 %2").arg(i).arg(j)));
        }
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
