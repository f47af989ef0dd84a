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

bool smoke = false;

// Electrodes 1..n along X, 1 m apart; dipole-dipole and pole-dipole quadripoles of dipole
// lengths 1 to 3 and separations 1 to 40 until the store is full.
std::unique_ptr<TSequence> FullLine() {
    auto s = std::make_unique<TSequence>();
    const int32_t n = 400;
    for (int32_t e = 1; e <= n; ++e)
        s->Cable.Electrodes[e] = Electrode{static_cast<float>(e - 1), 0.0f, 0.0f, e};
    s->Cable.NbElectrodes = n;
    const int32_t target = SmokeRun() ? 500 : kMaxQuadripoles;
    for (int32_t a = 1; a <= 3 && s->NbQuadripoles < target; ++a)
        for (int32_t sep = 1; sep <= 40 && s->NbQuadripoles < target; ++sep)
            for (int32_t first = 1; first + 2 * a + sep <= n && s->NbQuadripoles < target;
                 ++first) {
                const int32_t m = first + a + sep;
                s->Quadripoles[s->NbQuadripoles++] =
                    Quadripole{(first + sep) % 3 == 0 ? 0 : first, first + a, m, m + a};
            }
    return s;
}

void BM_PlotBuild(benchmark::State& state) {
    const auto sequence = FullLine();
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
    const auto sequence = FullLine();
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
    const auto sequence = FullLine();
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
    const auto sequence = FullLine();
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

bool SmokeRun() {
    return smoke;
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

BENCHMARK(BM_PlotBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartsScatter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverLookup)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Painting needs fonts and a platform, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    std::vector<char*> args;
    std::string minTime = "--benchmark_min_time=0.0001";
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            smoke = true;
        else
            args.push_back(argv[i]);
    }
    if (smoke) args.push_back(minTime.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
