#include "ui/NodeGridController.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QKeySequence>

#include <algorithm>
#include <optional>
#include <string>

#include "model/NumberFormat.h"
#include "platform/Platform.h"
#include "session/SurveySession.h"
#include "ui/Guarded.h"
#include "ui/Incgrid.h"
#include "ui/NodeGridDelegate.h"
#include "ui/NodeGridModel.h"
#include "ui/NodeGridView.h"

TNodeGridController::TNodeGridController(TSurveySession& session, TNodeGridView* view,
                                         TNodeGridModel* model, QWidget* window,
                                         std::function<void(const QString&, bool)> record,
                                         std::function<void(int32_t)> showCount)
    : QObject(view),
      session_(session),
      view_(view),
      model_(model),
      window_(window),
      record_(std::move(record)),
      showCount_(std::move(showCount)) {
    // The grid's callbacks come from inside its event handlers: each runs guarded.
    view_->Delegate()->beforeOpen = ui::Guarded(
        [this](const QModelIndex& index, const QString& text) -> std::optional<QString> {
            const QString shown = CheckCell(index.column() + 1, index.row() + 1, text);
            if (movedCurrent_) return std::nullopt;
            return shown;
        });
    const auto enter = ui::Guarded([this] { CheckCell(0, 0, QString()); });
    view_->Delegate()->afterEnter = enter;
    view_->onEnterKey = enter;
    view_->onMouseDown = ui::Guarded([this] { MouseDown(); });
    view_->onMouseMove = ui::Guarded([this] { view_->SetCellEditing(false); });
    view_->onClick = ui::Guarded([this] { Click(); });
    view_->onMouseUp = ui::Guarded([this] { MouseUp(); });
    view_->onRowMoved = ui::Guarded([this](int from, int to) {
        model_->MoveRow(from, to);
        RowMoved(from, to);
    });
    view_->onColumnMoved = ui::Guarded([this](int from, int to) {
        model_->MoveColumn(from, to);
        ColumnMoved(from, to);
    });
    // The count label follows every change of the cells: typing, the grid function, Clear.
    const auto countCells = ui::Guarded([this] {
        if (Shown()) showCount_(session_.Grid().CountShown());
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, countCells);
    connect(model_, &QAbstractItemModel::modelReset, this, countCells);
    // The grid function from the keyboard: Shift+arrows select, Ctrl+G numbers or empties.
    auto* gridFunction = new QAction(tr("Grid function..."), view_);
    gridFunction->setObjectName("GridFunction1");
    gridFunction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    gridFunction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(gridFunction, &QAction::triggered, this, [this] { GridFunctionKey(); });
    view_->addAction(gridFunction);
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
}

bool TNodeGridController::Shown() const {
    return view_->isVisibleTo(window_);
}

void TNodeGridController::Forget() {
    lastCol_ = 0;
    lastRow_ = 0;
    checking_ = false;
    lastText_.clear();
    view_->SetCornerText(model_->Text(0, 0));
}

QString TNodeGridController::CheckCell(int32_t col, int32_t row, const QString& text) {
    movedCurrent_ = false;
    const QRect selection = view_->Selection();
    if (selection.width() != 1 || selection.height() != 1 || checking_) return text;

    QString shown = text;
    if (col != lastCol_ || row != lastRow_) {
        const TCellCheck check = session_.CheckCell(lastCol_, lastRow_, lastText_.toStdString());
        if (model_->IsNodeCell(lastCol_, lastRow_))
            model_->SetText(lastCol_, lastRow_,
                            QString::fromStdString(session_.Grid().Text(lastCol_, lastRow_)));
        if (check.outcome == TCellCheck::kDuplicate) {
            checking_ = true;
            view_->SetCurrentCell(lastCol_, lastRow_);
            platform::ShowMessage(check.status.Text());
            // Set after the nested editor opening on the previous cell, which clears it.
            movedCurrent_ = true;
            shown = QString::number(check.replacement);
        } else if (check.outcome == TCellCheck::kRefused) {
            platform::ShowMessage(check.status.Text());
        }
        record_(tr("Edit cell"), false);
    }
    checking_ = false;
    if (shown.isEmpty()) {
        int32_t number = 0;
        const std::string last = model_->Text(lastCol_, lastRow_).toStdString();
        if (!numfmt::ParseInteger(numfmt::Trim(last), number)) number = 0;
        if (const std::optional<int32_t> next = session_.SuggestNumber(std::max(number, 0))) {
            shown = QString::number(*next);
        } else if (model_->IsNodeCell(col, row)) {
            // Every number is in use: say so once, rather than suggest one that is refused.
            platform::ShowMessage(tr("The grid is full: electrode numbers 1 to %1 are all in "
                                     "use. Empty a cell to place another electrode.")
                                      .arg(kMaxElectrodeNumber - 1)
                                      .toStdString());
        }
    }
    lastCol_ = col;
    lastRow_ = row;
    lastText_ = text;
    return shown;
}

bool TNodeGridController::Refresh() {
    // A hidden grid (steps 1 and 2) was collected when it was hidden, and a file opened since
    // has replaced the table: its stale cells must not overwrite the table.
    if (!Shown()) return true;
    view_->EndEdit();
    view_->setVisible(false);
    platform::ProcessEvents();
    view_->setVisible(true);
    if (CheckCell(0, 0, "0") != "0") {
        platform::ProcessEvents();
        return false;
    }
    const TSessionStatus collected = session_.Collect();
    if (!collected.ok) {
        platform::ShowMessage(collected.Text());
        return false;
    }
    record_(tr("Refresh"), true);
    showCount_(session_.Sequence().Cable.NbElectrodes);
    return true;
}

void TNodeGridController::Flush(bool discard) {
    if (!Shown() || !view_->isEnabledTo(window_)) return;
    if (discard)
        view_->DiscardEdit();
    else
        view_->EndEdit();
    if (lastCol_ != 0 || lastRow_ != 0) CheckCell(0, 0, "0");
    record_(tr("Edit cell"), false);
}

void TNodeGridController::Click() {
    const QRect selection = view_->Selection();
    if (selection.width() != 1 || selection.height() != 1) return;
    view_->SetCellEditing(true);
    view_->OpenEditor();
    showCount_(session_.Grid().CountShown());
}

void TNodeGridController::MouseDown() {
    view_->EndEdit();
    view_->SetCellEditing(false);
}

void TNodeGridController::MouseUp() {
    const QRect selection = view_->Selection();
    if (selection.width() == 1 && selection.height() == 1) return;
    RunGridFunction();
}

void TNodeGridController::RunGridFunction() {
    const QRect area = view_->Selection();
    QPoint start = view_->PressedCell();
    if (!area.contains(start) || keyboardGridFunction_) {
        // A keyboard selection (Shift+arrows) grows from its anchor, the corner opposite the
        // current cell: the numbering starts there, as a drag starts where it was pressed.
        const QPoint current = view_->CurrentCell();
        start = QPoint(current.x() == area.left() ? area.right() : area.left(),
                       current.y() == area.top() ? area.bottom() : area.top());
        if (area.width() == 1) start.setX(area.left());
        if (area.height() == 1) start.setY(area.top());
    }
    // The view moves its current cell along with the mouse; a drag moves only the far corner of
    // the range, so the cell where it began becomes current again, the range kept. Editing is
    // off since the mouse moved, so no editor opens here.
    if (model_->IsNodeCell(start.x(), start.y()))
        view_->selectionModel()->setCurrentIndex(model_->index(start.y() - 1, start.x() - 1),
                                                 QItemSelectionModel::NoUpdate);

    TIncGridFrm dialog(window_);
    // Both directions for a rectangle; a single column numbers down, a single row across.
    dialog.SetIncrementIndex(area.width() == 1 ? 1 : 0);
    if (area.width() == 1 || area.height() == 1) dialog.TypeOfIncrementRg->setEnabled(false);

    if (dialog.exec() == QDialog::Accepted) {
        if (dialog.SelectionIndex() == 1) {
            model_->ClearRange(area.left(), area.top(), area.right(), area.bottom(), nullptr);
            record_(tr("Empty cells"), false);
        } else {
            int32_t step = 0;
            if (!numfmt::ParseInteger(numfmt::Trim(dialog.StepTxt->text().toStdString()), step))
                step = 0;
            // Every line of the selection, each going on from the one before.
            const TSessionStatus status =
                session_.NumberRange(area.left(), area.top(), area.right(), area.bottom(),
                                     start.x(), start.y(), dialog.IncrementIndex() == 0, step);
            model_->CellsChanged();
            record_(tr("Grid function"), false);
            if (!status.ok) platform::ShowMessage(status.Text());
        }
    }
    // Back to the node grid, also where no window manager gives the window its activation back.
    window_->activateWindow();
    view_->setFocus(Qt::OtherFocusReason);
    view_->SetCellEditing(true);
    if (!keyboardGridFunction_) view_->OpenEditor();
    showCount_(session_.Grid().CountShown());
}

void TNodeGridController::GridFunctionKey() {
    if (!view_->isVisible() || !view_->isEnabled()) return;
    const QRect selection = view_->Selection();
    if (selection.width() < 1 || selection.height() < 1) return;
    view_->EndEdit();
    keyboardGridFunction_ = true;
    ui::RunGuarded([this] { RunGridFunction(); });
    keyboardGridFunction_ = false;
}

void TNodeGridController::RowMoved(int32_t from, int32_t to) {
    // The headers are computed from their positions, so those between the two rows now show the
    // coordinates of their positions again; only the cells' numbers have moved.
    emit model_->headerDataChanged(Qt::Vertical, std::min(from, to) - 1, std::max(from, to) - 1);
    record_(tr("Move row"), false);
}

void TNodeGridController::ColumnMoved(int32_t from, int32_t to) {
    emit model_->headerDataChanged(Qt::Horizontal, std::min(from, to) - 1,
                                   std::max(from, to) - 1);
    record_(tr("Move column"), false);
}
