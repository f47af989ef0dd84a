#include "ui/Editsequence.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QShortcut>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <string>

#include "compute/GeometricFactor.h"
#include "model/Sequence.h"
#include "model/Survey.h"
#include "platform/Platform.h"
#include "plot/PlotOptions.h"
#include "plot/PlotPanel.h"
#include "ui/Guarded.h"
#include "ui/ScreenFit.h"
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
// The shortest text that reads back as `value`, with the regional decimal separator.
std::string ShortestText(double value, char separator) {
    if (value == 0.0) return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}
}  // namespace

TEditSequenceFrm::TEditSequenceFrm(QWidget* owner, const TSequence* sequence)
    : QDialog(owner), sequence_(sequence) {
    setObjectName("EditSequenceFrm");
    setWindowTitle(tr("Sequence view"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    // Room for the five columns with a full-precision factor and some thirty rows, within the
    // screen's free area.
    resize(screenfit::Bounded(owner, QSize(640, 720)));
    // Escape closes a dialog already; Ctrl+W closes it as it closes the help window.
    auto* closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(closeKey, &QShortcut::activated, this, &QDialog::reject);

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
        // One k everywhere: the factor the exports write, from the measured positions, shown
        // as the shortest text that reads back as the same number (the exports' own digits).
        const std::vector<std::optional<double>> factors =
            TGeometricFactor::All(TSurvey::FromSequence(*sequence_, borehole_));
        sequence_->FillGrids(*quadripoleModel_, *electrodeModel_, &factors);
        const char separator = platform::DecimalSeparator();
        const int rows = std::min(static_cast<int>(factors.size()), quadripoleModel_->RowCount() - 1);
        for (int i = 0; i < rows; ++i)
            if (factors[static_cast<size_t>(i)])
                quadripoleModel_->SetCell(5, i + 1,
                                          ShortestText(*factors[static_cast<size_t>(i)], separator));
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
    if (plotBuilt_ && sequence_ != nullptr)
        plotPanel_->SetSequence(*sequence_, borehole_, stations_, bridges_);
}

void TEditSequenceFrm::ShowPlotPage() {
    pages_->setCurrentWidget(plotPanel_);
}

// The plot of a long list takes a moment to build: it is built when its page is first shown.
void TEditSequenceFrm::PageChanged(int page) {
    if (pages_->widget(page) != plotPanel_ || plotBuilt_ || sequence_ == nullptr) return;
    plotBuilt_ = true;
    plotPanel_->SetSequence(*sequence_, borehole_, stations_, bridges_);
}

void TEditSequenceFrm::SelectQuadripole(int index) {
    if (index < 0 || index >= quadripoleModel_->rowCount()) return;
    quadripoleGd_->selectRow(index);
    quadripoleGd_->scrollTo(quadripoleModel_->index(index, 0), QAbstractItemView::PositionAtCenter);
}
