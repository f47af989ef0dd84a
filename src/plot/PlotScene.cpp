#include "plot/PlotScene.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPen>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

#include "compute/InjectionGroups.h"
#include "compute/PlotPositions.h"
#include "plot/MarkerItem.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kAreaWidth = 1000.0;
constexpr double kAreaHeight = 520.0;
constexpr double kFontSize = 11.0;
constexpr double kRulerFontSize = 9.0;
// Bridges stand apart from the sequential palette of the levels.
const QColor kBridgeColor(214, 39, 40);

// A colour of the sequential palette for t in [0, 1]: dark blue through teal and green to
// yellow, readable on white and for most colour-blind readers.
QColor Sequential(double t) {
    static const QColor stops[] = {QColor(68, 1, 84), QColor(59, 82, 139), QColor(33, 145, 140),
                                   QColor(94, 201, 98), QColor(253, 231, 37)};
    t = std::clamp(std::isnan(t) ? 0.0 : t, 0.0, 1.0) * 4.0;
    const int i = std::min(3, static_cast<int>(t));
    const double f = t - i;
    const QColor& a = stops[i];
    const QColor& b = stops[i + 1];
    return QColor::fromRgbF(a.redF() + f * (b.redF() - a.redF()),
                            a.greenF() + f * (b.greenF() - a.greenF()),
                            a.blueF() + f * (b.blueF() - a.blueF()));
}

// Distinct colours for neighbouring injections: hues a golden ratio apart.
QColor Categorical(int32_t group) {
    const double hue = std::fmod(0.11 + group * 0.618033988749895, 1.0);
    const double value = group % 2 == 0 ? 0.92 : 0.72;
    return QColor::fromHsvF(hue, 0.78, value);
}

// A round tick step giving about `count` ticks over `range`.
double NiceStep(double range, int count) {
    if (!(range > 0.0)) return 1.0;
    const double raw = range / count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * magnitude) return m * magnitude;
    return 10.0 * magnitude;
}

QString Number(double v, int digits = 6) {
    if (std::abs(v) < 1e-12) v = 0.0;
    return QString::number(v, 'g', digits);
}

QGraphicsSimpleTextItem* AddText(QGraphicsScene* scene, const QString& text, QPointF at,
                                 Qt::Alignment align, double size = kFontSize) {
    auto* item = scene->addSimpleText(text);
    QFont font = item->font();
    font.setPointSizeF(size);
    item->setFont(font);
    const QRectF r = item->boundingRect();
    double x = at.x(), y = at.y();
    if (align & Qt::AlignHCenter) x -= r.width() / 2;
    if (align & Qt::AlignRight) x -= r.width();
    if (align & Qt::AlignVCenter) y -= r.height() / 2;
    if (align & Qt::AlignBottom) y -= r.height();
    item->setPos(x, y);
    return item;
}

}  // namespace

TPlotScene::TPlotScene(const TSequence& sequence, bool borehole, ColorBy colorBy, QObject* parent)
    : QGraphicsScene(parent), kind_(PlotKindFor(sequence, borehole)), colorBy_(colorBy) {
    const int32_t count = std::clamp(sequence.NbQuadripoles, int32_t{0}, kMaxQuadripoles);
    quads_.assign(sequence.Quadripoles, sequence.Quadripoles + count);
    const TPlotPositions p = TPlotPositions::Of(sequence, borehole);
    x_ = p.X;
    y_ = p.Y;
    depth_ = p.Depth;
    k_.resize(count);
    for (int32_t i = 0; i < count; ++i) k_[i] = static_cast<double>(sequence.KFactor(i));
    injection_ = InjectionGroups(sequence);
    separation_.assign(count, kNaN);
    if (kind_ == PlotKind::Borehole) {
        const TCable& cable = sequence.Cable;
        auto centre = [&](int32_t a, int32_t b, double* cx, double* cz) {
            int present = 0;
            *cx = *cz = 0.0;
            for (const int32_t n : {a, b}) {
                if (n <= 0 || n >= kElectrodeSlots) continue;
                *cx += cable.Electrodes[n].X;
                *cz += cable.Electrodes[n].Z;
                ++present;
            }
            if (present > 0) *cx /= present, *cz /= present;
            return present > 0;
        };
        for (int32_t i = 0; i < count; ++i) {
            const Quadripole& q = quads_[i];
            double ax, az, mx, mz;
            if (centre(q.A, q.B, &ax, &az) && centre(q.M, q.N, &mx, &mz))
                separation_[i] = std::hypot(ax - mx, az - mz);
        }
    }
    for (int32_t n = 1; n < kElectrodeSlots; ++n) {
        const Electrode& e = sequence.Cable.Electrodes[n];
        if (e.Defined == 0) continue;
        electrodeNumbers_.push_back(n);
        electrodeData_.emplace_back(e.X, kind_ == PlotKind::Borehole ? e.Z : e.Y);
    }
    Layout(sequence);
    Build();
}

TPlotScene::~TPlotScene() = default;

// Chooses the data window and the plot area, and places every marker in scene coordinates.
void TPlotScene::Layout(const TSequence&) {
    double left = kNaN, right = kNaN, top = kNaN, bottom = kNaN;
    auto grow = [&](double x, double y) {
        if (std::isnan(x) || std::isnan(y)) return;
        left = std::isnan(left) ? x : std::min(left, x);
        right = std::isnan(right) ? x : std::max(right, x);
        top = std::isnan(top) ? y : std::min(top, y);
        bottom = std::isnan(bottom) ? y : std::max(bottom, y);
    };
    const int count = QuadripoleCount();
    for (const QPointF& e : electrodeData_)
        grow(e.x(), kind_ == PlotKind::SurfaceLine ? 0.0 : e.y());
    for (int i = 0; i < count; ++i) {
        if (kind_ == PlotKind::SurfaceGrid)
            grow(x_[i], y_[i]);
        else
            grow(x_[i], depth_[i]);
    }
    if (std::isnan(left)) left = right = top = bottom = 0.0;
    if (kind_ == PlotKind::SurfaceLine) top = 0.0;  // depth is measured from the surface
    // A margin of 4 % on every side, at least half a metre when everything is on one point.
    const double padX = std::max((right - left) * 0.04, 0.5);
    const double padY = std::max((bottom - top) * 0.04, 0.5);
    dataLeft_ = left - padX;
    dataRight_ = right + padX;
    dataTop_ = kind_ == PlotKind::SurfaceLine ? 0.0 : top - padY;
    dataBottom_ = bottom + padY;

    double width = kAreaWidth, height = kAreaHeight;
    if (kind_ != PlotKind::SurfaceLine) {
        // Plans and sections keep metres equal in both directions.
        const double aspect = (dataRight_ - dataLeft_) / (dataBottom_ - dataTop_);
        height = kAreaHeight * 1.15;
        width = std::clamp(aspect * height, 260.0, kAreaWidth);
        height = std::min(height, width / aspect);
    }
    area_ = QRectF(70.0, kind_ == PlotKind::SurfaceLine ? 80.0 : 50.0, width, height);
    yUp_ = kind_ == PlotKind::SurfaceGrid;

    markers_.resize(count);
    for (int i = 0; i < count; ++i)
        markers_[i] =
            kind_ == PlotKind::SurfaceGrid ? ToScene(x_[i], y_[i]) : ToScene(x_[i], depth_[i]);
    index_.Build(markers_);
}

QPointF TPlotScene::ToScene(double x, double y) const {
    if (std::isnan(x) || std::isnan(y)) return {kNaN, kNaN};
    const double fx = (x - dataLeft_) / (dataRight_ - dataLeft_);
    double fy = (y - dataTop_) / (dataBottom_ - dataTop_);
    if (yUp_) fy = 1.0 - fy;
    return {area_.left() + fx * area_.width(), area_.top() + fy * area_.height()};
}

void TPlotScene::Build() {
    clear();
    markerItem_ = nullptr;
    setBackgroundBrush(Qt::white);
    AddAxes();
    AddElectrodes();
    if (!stations_.empty()) AddStations();
    // Marker radius from the density of the electrodes along the plot's width.
    const double columns = std::max<double>(
        1.0, std::sqrt(static_cast<double>(std::max<size_t>(1, markers_.size()))) * 2.0);
    const double radius = std::clamp(area_.width() / columns * 0.5, 1.5, 5.0);
    auto item = std::make_unique<TMarkerItem>(markers_, Colors(), radius);
    markerItem_ = item.get();
    markerItem_->setZValue(2.0);
    addItem(item.release());
    const QList<QGraphicsItem*> before = items();
    const QSet<QGraphicsItem*> drawn(before.begin(), before.end());
    AddLegend();
    for (QGraphicsItem* added : items())
        if (!drawn.contains(added)) added->setData(kPartKey, kLegendPart);
    if (highlightedFrom_ >= 0) HighlightInjectionOf(highlightedFrom_);
    // Drawn small, a label comes out wider than its metrics say (hinting rounds every glyph's
    // advance up to whole pixels), and a text grows to the right of where it starts: the
    // picture leaves each text room for a third more width, so that the legend at the right is
    // never cut at the picture's edge.
    QRectF bounds = itemsBoundingRect();
    for (const QGraphicsItem* item : items())
        if (const auto* text = qgraphicsitem_cast<const QGraphicsSimpleTextItem*>(item)) {
            const QRectF r = text->sceneBoundingRect();
            bounds.setRight(std::max(bounds.right(), r.right() + r.width() / 3.0));
        }
    setSceneRect(bounds.adjusted(-12, -12, 12, 12));
}

void TPlotScene::SetStations(const std::vector<std::pair<double, double>>& spans) {
    stations_ = spans;
    Build();
}

namespace {
constexpr double kStationRowGap = 9.0;
}  // namespace

// Each station's row: the lowest whose bars all end before the station begins, so that no two
// bars of a row overlap however many stations cover one position.
std::vector<int> TPlotScene::StationRows() const {
    std::vector<int> rows;
    std::vector<double> rowEnds;
    for (const auto& [firstX, lastX] : stations_) {
        // In scene units, with room for the station's number before its bar.
        const double first = ToScene(firstX, 0.0).x() - 16.0;
        const double last = ToScene(lastX, 0.0).x();
        size_t row = 0;
        while (row < rowEnds.size() && rowEnds[row] >= first) ++row;
        if (row == rowEnds.size()) rowEnds.push_back(last);
        rowEnds[row] = last;
        rows.push_back(static_cast<int>(row));
    }
    return rows;
}

void TPlotScene::AddStations() {
    const std::vector<int> rows = StationRows();
    for (size_t k = 0; k < stations_.size(); ++k) {
        const double left = ToScene(stations_[k].first, 0.0).x();
        const double right = ToScene(stations_[k].second, 0.0).x();
        const double y = area_.top() - 30.0 - rows[k] * kStationRowGap;
        QPen pen(Categorical(static_cast<int32_t>(k)), 3.0);
        pen.setCapStyle(Qt::FlatCap);
        auto* bar = addLine(left, y, right, y, pen);
        bar->setZValue(1.5);
        bar->setToolTip(tr("Station %1").arg(k + 1));
        AddText(this, QString::number(k + 1), QPointF(left - 3, y), Qt::AlignRight | Qt::AlignVCenter,
                8.0);
    }
}

void TPlotScene::SetBridges(const std::vector<bool>& bridges) {
    bridges_ = bridges;
    Build();
}

bool TPlotScene::IsBridge(int index) const {
    return index >= 0 && static_cast<size_t>(index) < bridges_.size() &&
           bridges_[static_cast<size_t>(index)];
}

QRectF TPlotScene::PartRect(Part part) const {
    QRectF united;
    for (const QGraphicsItem* item : items())
        if (item->data(kPartKey).toInt() == part) united |= item->sceneBoundingRect();
    return united;
}

void TPlotScene::SetColorBy(ColorBy colorBy) {
    colorBy_ = colorBy;
    Build();
}

void TPlotScene::AddAxes() {
    const QPen framePen(QColor(60, 60, 60), 1.0);
    addRect(area_, framePen)->setZValue(1.0);
    const QPen tickPen(QColor(60, 60, 60), 1.0);
    const QPen gridPen(QColor(225, 225, 225), 0.8);

    const char* titles[] = {QT_TR_NOOP("Pseudosection"), QT_TR_NOOP("Plan view"),
                            QT_TR_NOOP("Borehole section")};
    const QString title =
        tr("%1: %2 quadripoles").arg(tr(titles[static_cast<int>(kind_)])).arg(QuadripoleCount());
    // Above the stations' bars of a roll-along line, however many rows they take.
    int stationRows = 0;
    for (const int row : StationRows()) stationRows = std::max(stationRows, row + 1);
    const double titleTop =
        std::min(8.0, area_.top() - 30.0 - stationRows * kStationRowGap - 24.0);
    AddText(this, title, QPointF(area_.left(), titleTop), Qt::AlignLeft, 13.0);

    // X axis along the bottom; as many ticks as their labels leave room for, at most 10.
    const double stepX = NiceStep(dataRight_ - dataLeft_,
                                  std::clamp(static_cast<int>(area_.width() / 60.0), 2, 10));
    for (double v = std::ceil(dataLeft_ / stepX) * stepX; v <= dataRight_ + 1e-9; v += stepX) {
        const double sx = ToScene(v, dataTop_).x();
        addLine(sx, area_.top(), sx, area_.bottom(), gridPen)->setZValue(0.5);
        addLine(sx, area_.bottom(), sx, area_.bottom() + 5, tickPen);
        AddText(this, Number(v), QPointF(sx, area_.bottom() + 7), Qt::AlignHCenter);
    }
    const QString xTitle = kind_ == PlotKind::SurfaceLine ? tr("Distance X (m)") : tr("X (m)");
    AddText(this, xTitle, QPointF(area_.center().x(), area_.bottom() + 26), Qt::AlignHCenter);

    // Second axis along the left: depth down, Y up (plan) or Z down (borehole).
    const double stepY = NiceStep(dataBottom_ - dataTop_,
                                  std::clamp(static_cast<int>(area_.height() / 24.0), 1, 8));
    for (double v = std::ceil(dataTop_ / stepY) * stepY; v <= dataBottom_ + 1e-9; v += stepY) {
        const double sy = ToScene(dataLeft_, v).y();
        addLine(area_.left(), sy, area_.right(), sy, gridPen)->setZValue(0.5);
        addLine(area_.left() - 5, sy, area_.left(), sy, tickPen);
        AddText(this, Number(v), QPointF(area_.left() - 8, sy), Qt::AlignRight | Qt::AlignVCenter);
    }
    const char* yTitles[] = {QT_TR_NOOP("Depth (m)"), QT_TR_NOOP("Y (m)"), QT_TR_NOOP("Z (m)")};
    auto* yTitle = AddText(this, tr(yTitles[static_cast<int>(kind_)]),
                           QPointF(area_.left() - 56, area_.center().y()), Qt::AlignLeft);
    yTitle->setRotation(-90);
    yTitle->setPos(area_.left() - 62, area_.center().y() + yTitle->boundingRect().width() / 2);
}

void TPlotScene::AddElectrodes() {
    const size_t count = electrodeNumbers_.size();
    const QPen pen(QColor(30, 30, 30), 1.2);
    if (kind_ == PlotKind::SurfaceLine) {
        AddRuler();
        return;
    }
    if (kind_ == PlotKind::Borehole) {
        // One line per borehole (electrodes sharing an X) from its top to its bottom electrode.
        std::map<long long, std::pair<double, double>> holes;
        for (const QPointF& e : electrodeData_) {
            const long long key = std::llround(e.x() * 1000.0);
            auto [it, added] = holes.try_emplace(key, e.y(), e.y());
            if (!added) {
                it->second.first = std::min(it->second.first, e.y());
                it->second.second = std::max(it->second.second, e.y());
            }
        }
        const QPen holePen(QColor(150, 110, 70), 3.0, Qt::SolidLine, Qt::RoundCap);
        for (const auto& [key, span] : holes) {
            const QPointF a = ToScene(key / 1000.0, span.first);
            const QPointF b = ToScene(key / 1000.0, span.second);
            addLine(a.x(), a.y(), b.x(), b.y(), holePen)->setZValue(1.2);
        }
    }
    // Electrodes as small squares (borehole) or crosses (plan), numbered when few.
    QPainterPath marks;
    for (const QPointF& e : electrodeData_) {
        const QPointF s = ToScene(e.x(), e.y());
        if (kind_ == PlotKind::Borehole) {
            marks.addRect(s.x() - 2.5, s.y() - 2.5, 5, 5);
        } else {
            marks.moveTo(s.x() - 3, s.y());
            marks.lineTo(s.x() + 3, s.y());
            marks.moveTo(s.x(), s.y() - 3);
            marks.lineTo(s.x(), s.y() + 3);
        }
    }
    auto* path = addPath(marks, pen, kind_ == PlotKind::Borehole ? QBrush(Qt::white) : QBrush());
    path->setZValue(1.5);
    if (count <= 120) {
        for (size_t i = 0; i < count; ++i) {
            const QPointF s = ToScene(electrodeData_[i].x(), electrodeData_[i].y());
            AddText(this, QString::number(electrodeNumbers_[i]), QPointF(s.x() - 5, s.y()),
                    Qt::AlignRight | Qt::AlignVCenter, 8.0)
                ->setZValue(1.6);
        }
    }
}

// The electrodes of a line as a ruler along the top: a tick for each and its number above,
// thinned to what fits. The numbers labelled are the multiples of the smallest round step
// (1, 2, 5, 10, 20, 25, 50, ...) whose labels keep apart, and the first electrode along the
// line; where the electrodes stand closer than a tick can show, only the ticks of a round step
// are drawn, so that the ruler stays a ruler instead of a black band.
void TPlotScene::AddRuler() {
    const QPen pen(QColor(30, 30, 30), 1.2);
    std::vector<std::pair<double, int32_t>> along;
    for (size_t i = 0; i < electrodeNumbers_.size(); ++i)
        along.emplace_back(ToScene(electrodeData_[i].x(), 0.0).x(), electrodeNumbers_[i]);
    std::sort(along.begin(), along.end());
    if (along.empty()) return;
    QFont font;
    font.setPointSizeF(kRulerFontSize);
    const QFontMetricsF metrics(font);
    constexpr double kLabelGap = 4.0;
    const auto halfWidth = [&](int32_t number) {
        return metrics.horizontalAdvance(QString::number(number)) / 2.0;
    };
    const int32_t first = along.front().second;
    const auto labelled = [&](int32_t number, int32_t step) {
        return number == first || number % step == 0;
    };
    // Whether the labels of `step` keep apart along the line.
    const auto fits = [&](int32_t step) {
        double lastRight = -1e300;
        for (const auto& [sx, number] : along) {
            if (!labelled(number, step)) continue;
            if (sx - halfWidth(number) < lastRight + kLabelGap) return false;
            lastRight = sx + halfWidth(number);
        }
        return true;
    };
    const double span = std::max(1.0, along.back().first - along.front().first);
    static constexpr int32_t roundSteps[] = {1,   2,   5,   10,  20,   25,   50,
                                             100, 200, 250, 500, 1000, 2000};
    int32_t step = 0;
    for (const int32_t candidate : roundSteps)
        if (fits(candidate)) {
            step = candidate;
            break;
        }
    // Ticks: every electrode's when they stand at least kTickGap apart on average, otherwise
    // those of the finest round step that does, the labelled ones longer.
    constexpr double kTickGap = 2.5;
    int32_t tickStep = 1;
    for (const int32_t candidate : roundSteps) {
        tickStep = candidate;
        if (span / std::max<double>(1.0, static_cast<double>(along.size()) / candidate) >=
            kTickGap)
            break;
    }
    if (step > 0) tickStep = std::min(tickStep, step);
    QPainterPath ticks;
    for (const auto& [sx, number] : along) {
        const bool major = step > 0 && labelled(number, step);
        if (!major && number % tickStep != 0) continue;
        ticks.moveTo(sx, area_.top());
        ticks.lineTo(sx, area_.top() - (major ? 7.0 : 4.0));
    }
    addPath(ticks, pen)->setZValue(1.5);
    // Labels: the step's; without any round step that fits (electrodes bunched along a line),
    // each that keeps apart from the one before.
    double lastRight = -1e300;
    for (const auto& [sx, number] : along) {
        if (step > 0 && !labelled(number, step)) continue;
        if (sx - halfWidth(number) < lastRight + kLabelGap) continue;
        AddText(this, QString::number(number), QPointF(sx, area_.top() - 9),
                Qt::AlignHCenter | Qt::AlignBottom, kRulerFontSize)
            ->setData(kPartKey, kElectrodeLabelPart);
        lastRight = sx + halfWidth(number);
    }
}

// The level of a quadripole: its depth of investigation on the surface, its separation (the
// distance between the current and the potential centre) in boreholes.
double TPlotScene::LevelKey(int index) const {
    return kind_ == PlotKind::Borehole ? separation_[index] : depth_[index];
}

std::vector<QColor> TPlotScene::Colors() const {
    const int count = QuadripoleCount();
    std::vector<QColor> colors(count, QColor(160, 160, 160));
    if (colorBy_ == ColorBy::Injection) {
        for (int i = 0; i < count; ++i) colors[i] = Categorical(injection_[i]);
        return colors;
    }
    if (colorBy_ == ColorBy::Time) {
        // First injection at the low end of the scale, last at the high end: the sweep shows.
        const int injections = injection_.empty() ? 0 : injection_.back() + 1;
        for (int i = 0; i < count; ++i)
            colors[i] = Sequential(injections > 1 ? static_cast<double>(injection_[i]) /
                                                        (injections - 1)
                                                  : 0.5);
        return colors;
    }
    if (colorBy_ == ColorBy::K) {
        double lo = kNaN, hi = kNaN;
        for (const double k : k_) {
            const double a = std::abs(k);
            if (!(a > 0.0)) continue;
            lo = std::isnan(lo) ? a : std::min(lo, a);
            hi = std::isnan(hi) ? a : std::max(hi, a);
        }
        const double span = std::log10(hi) - std::log10(lo);
        for (int i = 0; i < count; ++i) {
            const double a = std::abs(k_[i]);
            if (!(a > 0.0)) continue;
            colors[i] = Sequential(span > 0.0 ? (std::log10(a) - std::log10(lo)) / span : 0.5);
        }
        return colors;
    }
    // Levels: each distinct value (to a tenth of a millimetre) of the quadripoles asked for is a
    // level; colours by rank. Bridges have a colour of their own.
    std::map<long long, int> ranks;
    for (int i = 0; i < count; ++i) {
        const double v = LevelKey(i);
        if (!std::isnan(v) && !IsBridge(i)) ranks.emplace(std::llround(v * 1e4), 0);
    }
    int rank = 0;
    for (auto& entry : ranks) entry.second = rank++;
    for (int i = 0; i < count; ++i) {
        const double v = LevelKey(i);
        if (IsBridge(i)) colors[i] = kBridgeColor;
        if (std::isnan(v) || IsBridge(i)) continue;
        const int r = ranks[std::llround(v * 1e4)];
        colors[i] = Sequential(rank > 1 ? static_cast<double>(r) / (rank - 1) : 0.5);
    }
    return colors;
}

void TPlotScene::AddLegend() {
    const double x = area_.right() + 36;
    double y = area_.top();
    const int count = QuadripoleCount();
    if (colorBy_ == ColorBy::Injection) {
        AddText(this, tr("Colour: current injection"), QPointF(x, y), Qt::AlignLeft);
        const int injections = injection_.empty() ? 0 : injection_.back() + 1;
        AddText(this, tr("%1 injections").arg(injections), QPointF(x, y + 18), Qt::AlignLeft);
        AddText(this, tr("(one colour each; click a"), QPointF(x, y + 36), Qt::AlignLeft, 9.0);
        AddText(this, tr("marker to outline its injection)"), QPointF(x, y + 50), Qt::AlignLeft,
                9.0);
        for (int g = 0; g < std::min(injections, 8); ++g) {
            addEllipse(x + 4 + g * 16, y + 72, 10, 10, QPen(Qt::NoPen), Categorical(g));
        }
        return;
    }
    // Value range of the colour scale.
    double lo = kNaN, hi = kNaN;
    std::map<long long, double> levels;
    for (int i = 0; i < count; ++i) {
        double v;
        if (colorBy_ == ColorBy::Time) {
            v = injection_[i] + 1;
        } else if (colorBy_ == ColorBy::K) {
            v = std::abs(k_[i]);
            if (!(v > 0.0)) continue;
        } else {
            v = LevelKey(i);
            if (std::isnan(v) || IsBridge(i)) continue;
            levels.emplace(std::llround(v * 1e4), v);
        }
        lo = std::isnan(lo) ? v : std::min(lo, v);
        hi = std::isnan(hi) ? v : std::max(hi, v);
    }
    const QString levelTitle =
        kind_ == PlotKind::Borehole ? tr("Level (separation, m)") : tr("Level (depth, m)");
    const QString title = colorBy_ == ColorBy::K      ? tr("|k| (m), log scale")
                          : colorBy_ == ColorBy::Time ? tr("Time: injection number")
                                                      : levelTitle;
    AddText(this, title, QPointF(x, y), Qt::AlignLeft);
    y += 22;
    if (std::isnan(lo)) {
        AddText(this, tr("no value"), QPointF(x, y), Qt::AlignLeft);
        return;
    }
    int bridges = 0;
    if (colorBy_ == ColorBy::Level)
        for (int i = 0; i < count; ++i) bridges += IsBridge(i) ? 1 : 0;
    // The bridges' swatch at y: they join two dipoles of one injection, on no level asked for.
    const auto bridgeLine = [&](double at) {
        if (bridges == 0) return;
        addEllipse(x, at + 3, 10, 10, QPen(Qt::NoPen), kBridgeColor);
        AddText(this, tr("bridges added: %1").arg(bridges), QPointF(x + 16, at), Qt::AlignLeft);
    };
    if (colorBy_ == ColorBy::Level && levels.size() <= 14) {
        // Few levels: one swatch each.
        int r = 0;
        const int n = static_cast<int>(levels.size());
        for (const auto& entry : levels) {
            const QColor c = Sequential(n > 1 ? static_cast<double>(r) / (n - 1) : 0.5);
            addEllipse(x, y + 3, 10, 10, QPen(Qt::NoPen), c);
            AddText(this, QString("%1: %2").arg(r + 1).arg(Number(entry.second, 4)),
                    QPointF(x + 16, y), Qt::AlignLeft);
            y += 18;
            ++r;
        }
        bridgeLine(y + 6);
        return;
    }
    // Many values: a colour bar, low at the bottom; its top value clear of the title.
    y += 10;
    const double barHeight = std::min(260.0, area_.height() - 30);
    QLinearGradient gradient(0, y + barHeight, 0, y);
    for (int s = 0; s <= 8; ++s) gradient.setColorAt(s / 8.0, Sequential(s / 8.0));
    addRect(x, y, 18, barHeight, QPen(QColor(60, 60, 60)), QBrush(gradient));
    AddText(this, Number(hi, 4), QPointF(x + 24, y), Qt::AlignLeft | Qt::AlignVCenter);
    AddText(this, Number(lo, 4), QPointF(x + 24, y + barHeight), Qt::AlignLeft | Qt::AlignVCenter);
    if (colorBy_ == ColorBy::K && hi > lo) {
        const double mid = std::sqrt(lo * hi);
        AddText(this, Number(mid, 3), QPointF(x + 24, y + barHeight / 2),
                Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (colorBy_ == ColorBy::Level)
        AddText(this, tr("%1 levels").arg(levels.size()), QPointF(x, y + barHeight + 8),
                Qt::AlignLeft);
    bridgeLine(y + barHeight + 44);
    int undefined = 0;
    for (int i = 0; i < count; ++i)
        if (std::isnan(markers_[i].x()) || (colorBy_ == ColorBy::Level && std::isnan(LevelKey(i))))
            ++undefined;
    if (undefined > 0)
        AddText(this, tr("grey: %1 without depth").arg(undefined), QPointF(x, y + barHeight + 26),
                Qt::AlignLeft, 9.0);
}

int TPlotScene::MarkerCount() const {
    return markerItem_ != nullptr ? markerItem_->DrawnCount() : 0;
}

QPointF TPlotScene::MarkerPosition(int index) const {
    if (index < 0 || index >= QuadripoleCount()) return {kNaN, kNaN};
    return markers_[index];
}

int TPlotScene::MarkerAt(QPointF scenePos, double radius) const {
    return index_.Nearest(scenePos, radius);
}

QString TPlotScene::MarkerText(int index) const {
    if (index < 0 || index >= QuadripoleCount()) return {};
    const Quadripole& q = quads_[index];
    const QString depth =
        std::isnan(depth_[index]) ? tr("undefined") : tr("%1 m").arg(Number(depth_[index], 4));
    const QString bridge = IsBridge(index) ? tr("\nbridge added for the channels") : QString();
    return tr("Quadripole %1\nA %2  B %3  M %4  N %5\nk %6\n%7 %8%9")
        .arg(index + 1)
        .arg(q.A)
        .arg(q.B)
        .arg(q.M)
        .arg(q.N)
        .arg(Number(k_[index]))
        .arg(kind_ == PlotKind::Borehole ? tr("Z") : tr("depth"))
        .arg(depth)
        .arg(bridge);
}

void TPlotScene::HighlightInjectionOf(int index) {
    std::vector<int> group;
    if (index >= 0 && index < QuadripoleCount()) {
        const int32_t g = injection_[index];
        // Groups are runs of consecutive quadripoles: walk out from index.
        int first = index, last = index;
        while (first > 0 && injection_[first - 1] == g) --first;
        while (last + 1 < QuadripoleCount() && injection_[last + 1] == g) ++last;
        for (int i = first; i <= last; ++i) group.push_back(i);
    }
    highlightedFrom_ = group.empty() ? -1 : index;
    if (markerItem_ != nullptr) markerItem_->SetHighlighted(std::move(group));
}

const std::vector<int>& TPlotScene::Highlighted() const {
    static const std::vector<int> none;
    return markerItem_ != nullptr ? markerItem_->Highlighted() : none;
}

QColor TPlotScene::MarkerColor(int index) const {
    const std::vector<QColor> colors = Colors();
    return index >= 0 && index < static_cast<int>(colors.size()) ? colors[index] : QColor();
}
