// The plot of a full store (16000 quadripoles): building the scene (positions, factors,
// injections, layout, spatial index), painting it offscreen into a 1600 x 1000 picture, and the
// hover lookup through the spatial index against a scan of every marker, side by side. Times are
// CPU time of this thread; the counters give the mean of each in milliseconds or microseconds.
// BM_ChartsScatter builds and paints the same markers as a scatter series of the toolkit's chart
// module, the road not taken: it shows why the plot draws its markers itself.
//
//   rovorad_plot_bench            full store
//   rovorad_plot_bench --smoke    500 quadripoles, one quick run each (a test that it works)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QtCharts/QChart>
#include <QtCharts/QScatterSeries>

#include <time.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "compute/PlotPositions.h"
#include "model/Sequence.h"
#include "plot/PlotScene.h"

namespace {

void BM_PlotBuild(benchmark::State& state) {
    const auto sequence = MixedLine(400, 1);
    double seconds = 0.0;
    int64_t runs = 0;
    int markers = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        TPlotScene scene(*sequence, false, ColorBy::Level);
        seconds += ThreadSeconds() - start;
        ++runs;
        markers = scene.MarkerCount();
    }
    state.counters["build_ms"] = seconds / static_cast<double>(runs) * 1e3;
    state.counters["markers"] = markers;
}

void BM_PlotPaint(benchmark::State& state) {
    const auto sequence = MixedLine(400, 1);
    TPlotScene scene(*sequence, false, ColorBy::Injection);
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    double seconds = 0.0;
    int64_t runs = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        scene.render(&painter, QRectF(image.rect()), scene.sceneRect());
        painter.end();
        seconds += ThreadSeconds() - start;
        ++runs;
    }
    state.counters["paint_ms"] = seconds / static_cast<double>(runs) * 1e3;
    state.counters["markers"] = scene.MarkerCount();
}

void BM_ChartsScatter(benchmark::State& state) {
    const auto sequence = MixedLine(400, 1);
    const TPlotPositions positions = TPlotPositions::Of(*sequence, false);
    QList<QPointF> points;
    for (int32_t i = 0; i < positions.Size(); ++i)
        if (positions.HasDepth(i)) points.append(QPointF(positions.X[i], -positions.Depth[i]));
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    double build = 0.0, paint = 0.0;
    int64_t runs = 0;
    for (auto _ : state) {
        double start = ThreadSeconds();
        QGraphicsScene scene;
        auto* chart = new QChart;  // the scene owns it
        auto* series = new QScatterSeries(chart);
        series->setMarkerSize(7.0);
        series->replace(points);
        chart->addSeries(series);
        chart->createDefaultAxes();
        chart->legend()->hide();
        scene.addItem(chart);
        chart->resize(image.size());
        scene.setSceneRect(QRectF(QPointF(0, 0), image.size()));
        build += ThreadSeconds() - start;
        start = ThreadSeconds();
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        scene.render(&painter, QRectF(image.rect()), scene.sceneRect());
        painter.end();
        paint += ThreadSeconds() - start;
        ++runs;
    }
    state.counters["build_ms"] = build / static_cast<double>(runs) * 1e3;
    state.counters["paint_ms"] = paint / static_cast<double>(runs) * 1e3;
    state.counters["markers"] = static_cast<double>(points.size());
}

void BM_HoverLookup(benchmark::State& state) {
    const auto sequence = MixedLine(400, 1);
    TPlotScene scene(*sequence, false, ColorBy::Level);
    const QRectF area = scene.sceneRect();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> ux(area.left(), area.right());
    std::uniform_real_distribution<double> uy(area.top(), area.bottom());
    std::vector<QPointF> probes(2000);
    for (QPointF& p : probes) p = QPointF(ux(random), uy(random));
    const double radius = 4.0;
    double indexed = 0.0, scanned = 0.0;
    int64_t lookups = 0;
    int64_t mismatches = 0;
    for (auto _ : state) {
        for (const QPointF& p : probes) {
            double start = ThreadSeconds();
            const int found = scene.MarkerAt(p, radius);
            indexed += ThreadSeconds() - start;
            // The plain reference: every marker's distance.
            start = ThreadSeconds();
            int best = -1;
            double bestDistance = radius * radius;
            for (int i = 0; i < scene.QuadripoleCount(); ++i) {
                const QPointF m = scene.MarkerPosition(i);
                const double d =
                    (m.x() - p.x()) * (m.x() - p.x()) + (m.y() - p.y()) * (m.y() - p.y());
                if (d < bestDistance) {
                    best = i;
                    bestDistance = d;
                }
            }
            scanned += ThreadSeconds() - start;
            benchmark::DoNotOptimize(best);
            if ((best < 0) != (found < 0)) ++mismatches;
            ++lookups;
        }
    }
    state.counters["indexed_us"] = indexed / static_cast<double>(lookups) * 1e6;
    state.counters["scan_us"] = scanned / static_cast<double>(lookups) * 1e6;
    state.counters["mismatches"] = static_cast<double>(mismatches);
}

}  // namespace

BENCHMARK(BM_PlotBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartsScatter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverLookup)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Painting needs fonts and a platform, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return RunBenchmarks(argc, argv);
}
