/*
 * Builds the plot page: a colour-by list, reset and export buttons, the plot view and a hint line.
 * SetSequence makes a new scene from the sequence with the list's current choice, hands it to the
 * view, then keeps it and frees the previous one. Changing the list recolours the kept scene.
 * Export asks for a file name, completes a missing suffix and renders the kept scene through
 * RenderScene. A marker click on the view is passed on as QuadripoleClicked.
 */
#include "plot/PlotPanel.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "plot/PlotRender.h"
#include "plot/PlotScene.h"
#include "plot/PlotView.h"

namespace {
// Exported pictures are drawn at this multiple of the scene's size.
constexpr double kExportScale = 1.5;
}  // namespace

TPlotPanel::TPlotPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("PlotPanel");
    auto* label = new QLabel(tr("Colour by :"));
    colorByCB_ = new QComboBox;
    colorByCB_->setObjectName("ColorByCB");
    // Each item stores its ColorBy as int data. SetSequence and ColorByChanged read that data back
    // rather than the item position.
    colorByCB_->addItem(tr("Spacing and level"), static_cast<int>(ColorBy::Level));
    colorByCB_->addItem(tr("|k|, log scale"), static_cast<int>(ColorBy::K));
    colorByCB_->addItem(tr("Injection"), static_cast<int>(ColorBy::Injection));
    colorByCB_->addItem(tr("Time (injection order)"), static_cast<int>(ColorBy::Time));
    auto* resetBtn = new QPushButton(tr("Reset view"));
    resetBtn->setObjectName("ResetViewBtn");
    auto* exportBtn = new QPushButton(tr("Export..."));
    exportBtn->setObjectName("ExportBtn");
    // The tooltip names the reason when this build cannot write SVG.
    exportBtn->setToolTip(SvgExportAvailable() ? tr("Write the plot to a PNG or SVG file")
                                               : tr("Write the plot to a PNG file (%1)")
                                                     .arg(SvgExportMissingReason()));
    view_ = new TPlotView;
    auto* hint =
        new QLabel(tr("Wheel: zoom   Drag: pan   Click: the quadripole and its injection"));
    hint->setObjectName("PlotHintLbl");
    hint->setEnabled(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(label);
    bar->addWidget(colorByCB_);
    bar->addStretch();
    bar->addWidget(resetBtn);
    bar->addWidget(exportBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    // Stretch factor 1 gives the view all the height that the bar and the hint leave.
    layout->addWidget(view_, 1);
    layout->addWidget(hint);

    connect(colorByCB_, &QComboBox::currentIndexChanged, this, &TPlotPanel::ColorByChanged);
    connect(resetBtn, &QPushButton::clicked, view_, &TPlotView::ResetView);
    connect(exportBtn, &QPushButton::clicked, this, &TPlotPanel::ExportClicked);
    connect(view_, &TPlotView::QuadripoleClicked, this, &TPlotPanel::QuadripoleClicked);
}

TPlotPanel::~TPlotPanel() {
    // The view must let go of the scene before the scene goes.
    view_->SetPlotScene(nullptr);
}

void TPlotPanel::SetSequence(const TSequence& sequence, bool borehole,
                             const std::vector<std::pair<double, double>>& stations,
                             const std::vector<bool>& bridges) {
    const auto colorBy = static_cast<ColorBy>(colorByCB_->currentData().toInt());
    auto scene = std::make_unique<TPlotScene>(sequence, borehole, colorBy);
    if (!stations.empty()) scene->SetStations(stations);
    if (!bridges.empty()) scene->SetBridges(bridges);
    // The view gets the new scene before scene_ is replaced. The old scene, freed by the
    // assignment below, is then no longer shown when it goes.
    view_->SetPlotScene(scene.get());
    scene_ = std::move(scene);
}

void TPlotPanel::ColorByChanged(int) {
    // Before the first SetSequence there is no scene to recolour; the choice is used by the next
    // SetSequence instead.
    if (scene_ == nullptr) return;
    scene_->SetColorBy(static_cast<ColorBy>(colorByCB_->currentData().toInt()));
}

bool TPlotPanel::ExportTo(const QString& path, QString* error) const {
    if (scene_ == nullptr) {
        if (error != nullptr) *error = tr("There is no plot to export.");
        return false;
    }
    // Example: a 400 by 300 scene exports at 600 by 450 pixels. ceil keeps a fractional size from
    // losing a pixel.
    const QSizeF size = scene_->sceneRect().size() * kExportScale;
    return RenderScene(*scene_,
                       QSize(static_cast<int>(std::ceil(size.width())),
                             static_cast<int>(std::ceil(size.height()))),
                       path, error);
}

void TPlotPanel::ExportClicked() {
    QString selected;
    // Without Qt Svg the SVG entry stays in the list and says why it cannot be chosen.
    const QString svgFilter = SvgExportAvailable()
                                  ? tr("SVG drawing (*.svg)")
                                  : tr("SVG drawing, not available: %1 (*.svg)")
                                        .arg(SvgExportMissingReason());
    QString path = QFileDialog::getSaveFileName(this, tr("Export the plot"), QString(),
                                                tr("PNG image (*.png)") + ";;" + svgFilter,
                                                &selected);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Any other suffix, or none, gets the one that matches the chosen filter: plot.jpg with the
    // PNG filter becomes plot.jpg.png.
    if (suffix != "png" && suffix != "svg") path += selected.contains("svg") ? ".svg" : ".png";
    QString error;
    // Failures from ExportTo are shown in a warning box, including an SVG pick in a build without
    // SVG support.
    if (!ExportTo(path, &error)) QMessageBox::warning(this, tr("Export"), error);
}
