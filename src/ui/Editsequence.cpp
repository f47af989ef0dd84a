#include "ui/Editsequence.h"

#include <QHeaderView>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "compute/GeometricFactor.h"
#include "model/Sequence.h"
#include "model/Survey.h"
#include "plot/PlotOptions.h"
#include "plot/PlotPanel.h"
#include "ui/Guarded.h"
#include "ui/StringGridModel.h"

namespace {
constexpr int kDefaultColumnWidth = 48;
constexpr int kRowHeight = 21;

// A read-only grid with a header row and a header column of fixed sizes. Fixed section sizes
// keep opening a long list immediate: nothing is measured per row.
QTableView* MakeGrid(QWidget* page, const QString& name, StringGridModel* model) {
    auto* grid = new QTableView(page);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setTabKeyNavigation(false);
    grid->setShowGrid(true);
    grid->setWordWrap(false);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QHeaderView* top = grid->horizontalHeader();
    top->setSectionResizeMode(QHeaderView::Fixed);
    top->setDefaultSectionSize(kDefaultColumnWidth);
    top->setHighlightSections(false);
    QHeaderView* side = grid->verticalHeader();
    side->setSectionResizeMode(QHeaderView::Fixed);
    side->setDefaultSectionSize(kRowHeight);
    side->setMinimumSectionSize(kRowHeight);
    side->setFixedWidth(kDefaultColumnWidth);
    side->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    side->setHighlightSections(false);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    return grid;
}
}  // namespace

TEditSequenceFrm::TEditSequenceFrm(QWidget* owner, const TSequence* sequence)
    : QDialog(owner), sequence_(sequence) {
    setObjectName("EditSequenceFrm");
    // The caption stays blank: an empty title would make the window system fall back to the
    // application name, so a single space is set instead.
    setWindowTitle(" ");
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(602, 597);

    quadripoleModel_ = new StringGridModel(6, 2, this);
    electrodeModel_ = new StringGridModel(4, 2, this);

    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl1");
    auto* quadripolePage = new QWidget(pages_);
    quadripolePage->setObjectName("QuadripoleTS");
    auto* electrodePage = new QWidget(pages_);
    electrodePage->setObjectName("ElectrodeTS");
    quadripoleGd_ = MakeGrid(quadripolePage, "QuadripoleGd", quadripoleModel_);
    electrodeGd_ = MakeGrid(electrodePage, "ElectrodeGd", electrodeModel_);
    pages_->addTab(quadripolePage, tr("Quadripole"));
    pages_->addTab(electrodePage, tr("Electrode"));
    plotPanel_ = new TPlotPanel(pages_);
    plotPanel_->setObjectName("PlotTS");
    pages_->addTab(plotPanel_, tr("Plot"));
    pages_->setCurrentIndex(0);
    if (sequence_ != nullptr) borehole_ = LooksLikeBorehole(*sequence_);
    connect(pages_, &QTabWidget::currentChanged, this,
            ui::Guarded([this](int page) { PageChanged(page); }));
    connect(plotPanel_, &TPlotPanel::QuadripoleClicked, this,
            ui::Guarded([this](int index) { SelectQuadripole(index); }));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);
}

void TEditSequenceFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    ui::RunGuarded([this] { FormShow(); });
}

void TEditSequenceFrm::FormShow() {
    // The electrode page has not been laid out while hidden; both pages share the same size.
    electrodeGd_->parentWidget()->resize(quadripoleGd_->parentWidget()->size());
    electrodeGd_->resize(electrodeGd_->parentWidget()->size());

    const char* quadHeaders[] = {QT_TR_NOOP("# Ca"), QT_TR_NOOP("# Cb"), QT_TR_NOOP("# Pm"),
                                 QT_TR_NOOP("# Pn"), QT_TR_NOOP("K factor")};
    for (int col = 1; col <= 5; ++col)
        quadripoleModel_->SetCell(col, 0, tr(quadHeaders[col - 1]).toStdString());
    const char* electrodeHeaders[] = {QT_TR_NOOP("X (m)"), QT_TR_NOOP("Y (m)"),
                                      QT_TR_NOOP("Z (m)")};
    for (int col = 1; col <= 3; ++col)
        electrodeModel_->SetCell(col, 0, tr(electrodeHeaders[col - 1]).toStdString());

    if (sequence_ != nullptr) {
        quadripoleModel_->BeginFill();
        electrodeModel_->BeginFill();
        // One k everywhere: the factor the exports write, from the measured positions.
        const std::vector<std::optional<double>> factors =
            TGeometricFactor::All(TSurvey::FromSequence(*sequence_, borehole_));
        sequence_->FillGrids(*quadripoleModel_, *electrodeModel_, &factors);
        electrodeModel_->EndFill();
        quadripoleModel_->EndFill();
    }

    // Column widths from the widths at this first showing; a model reset would put them back to
    // the default, so they are set after filling. Resizing the window later keeps them.
    const int w = quadripoleGd_->width();
    QHeaderView* quadTop = quadripoleGd_->horizontalHeader();
    for (int col = 1; col <= 4; ++col) quadTop->resizeSection(col - 1, (w - 73) / 6);
    quadTop->resizeSection(4, (2 * w - 146) / 6);

    const int ew = electrodeGd_->width();
    QHeaderView* electrodeTop = electrodeGd_->horizontalHeader();
    for (int col = 1; col <= 3; ++col) electrodeTop->resizeSection(col - 1, (ew - 71) / 3);
}

void TEditSequenceFrm::SetBorehole(bool borehole) {
    borehole_ = borehole;
    if (plotBuilt_ && sequence_ != nullptr) plotPanel_->SetSequence(*sequence_, borehole_, stations_);
}

void TEditSequenceFrm::ShowPlotPage() {
    pages_->setCurrentWidget(plotPanel_);
}

// The plot of a long list takes a moment to build: it is built when its page is first shown.
void TEditSequenceFrm::PageChanged(int page) {
    if (pages_->widget(page) != plotPanel_ || plotBuilt_ || sequence_ == nullptr) return;
    plotBuilt_ = true;
    plotPanel_->SetSequence(*sequence_, borehole_, stations_);
}

void TEditSequenceFrm::SelectQuadripole(int index) {
    if (index < 0 || index >= quadripoleModel_->rowCount()) return;
    quadripoleGd_->selectRow(index);
    quadripoleGd_->scrollTo(quadripoleModel_->index(index, 0), QAbstractItemView::PositionAtCenter);
}
