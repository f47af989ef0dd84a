/*
 * A QTableView that acts as a string grid. It converts Qt indices into grid numbering (+1 on both
 * axes) and hands mouse, Enter and section-move events to the window through its std::function
 * callbacks. When a row or column is dragged, the headers stay put and the model moves the data.
 * Editing is controlled by the triggers set in SetCellEditing and by the delegate, whose open
 * editor is queried to commit or close it. Column widths follow the widest horizontal header text
 * and are refitted on model reset, on a horizontal header change and on a font change.
 */
#include "ui/NodeGridView.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionHeader>

#include <algorithm>

#include "ui/NodeGridDelegate.h"

namespace {
// Serves both as the initial section width and as the floor in FitColumnsToHeaders.
constexpr int kDefaultColumnWidth = 44;
}  // namespace

// The delegate and the corner label are children of the view, so Qt deletes them with it.
TNodeGridView::TNodeGridView(QWidget* parent)
    : QTableView(parent), delegate_(new TNodeGridDelegate(this)), corner_(new QLabel(this)) {
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    horizontalHeader()->setDefaultSectionSize(kDefaultColumnWidth);
    horizontalHeader()->setMinimumSectionSize(20);
    verticalHeader()->setDefaultSectionSize(22);
    // Sections can be dragged; SectionMoved then puts them back and lets the model move the data.
    horizontalHeader()->setSectionsMovable(true);
    verticalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    // The corner button is off; corner_ is painted over that spot by updateGeometries.
    setCornerButtonEnabled(false);
    corner_->setObjectName("StringGridCorner");
    corner_->setAutoFillBackground(true);
    corner_->setFrameShape(QFrame::Panel);
    corner_->setFrameShadow(QFrame::Raised);
    corner_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // Sets the triggers to match cellEditing_'s initial true.
    SetCellEditing(true);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int oldVisual, int newVisual) {
                SectionMoved(Qt::Horizontal, oldVisual, newVisual);
            });
    connect(verticalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int oldVisual, int newVisual) {
                SectionMoved(Qt::Vertical, oldVisual, newVisual);
            });
}

void TNodeGridView::setModel(QAbstractItemModel* model) {
    // Drops every connection from the previous model, so its resets no longer refit this view.
    if (QAbstractItemModel* previous = this->model()) disconnect(previous, nullptr, this, nullptr);
    QTableView::setModel(model);
    if (model == nullptr) return;
    connect(model, &QAbstractItemModel::modelReset, this, &TNodeGridView::FitColumnsToHeaders);
    connect(model, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation) {
                if (orientation == Qt::Horizontal) FitColumnsToHeaders();
            });
    // Fits once for the headers the new model already has.
    FitColumnsToHeaders();
}

void TNodeGridView::FitColumnsToHeaders() {
    const QAbstractItemModel* const grid = model();
    if (grid == nullptr) return;
    QHeaderView* const header = horizontalHeader();
    const QFontMetrics metrics(header->font());
    QString widest;
    int widestAdvance = -1;
    for (int column = 0; column < grid->columnCount(); ++column) {
        const QString text = grid->headerData(column, Qt::Horizontal).toString();
        const int advance = metrics.horizontalAdvance(text);
        // Strict comparison: on a tie, the first header measured stays the widest.
        if (advance > widestAdvance) {
            widestAdvance = advance;
            widest = text;
        }
    }
    // The size the style gives a header section holding that text, as the header measures it.
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = Qt::Horizontal;
    option.text = widest;
    option.fontMetrics = metrics;
    const QSize needed =
        header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
    // Example: a needed width of 60 gives 60, while 30 gives the floor of 44.
    const int width = std::max(kDefaultColumnWidth, needed.width());
    // Skips the call when nothing changed, avoiding a needless relayout.
    if (width != header->defaultSectionSize()) header->setDefaultSectionSize(width);
}

void TNodeGridView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitColumnsToHeaders();
}

void TNodeGridView::SetCellEditing(bool on) {
    cellEditing_ = on;
    // CurrentChanged opens the editor whenever the current cell moves, and AnyKeyPressed lets
    // typing start an edit.
    setEditTriggers(on ? (QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed)
                       : QAbstractItemView::NoEditTriggers);
}

void TNodeGridView::OpenEditor() {
    // The Editor() check keeps a second editor from opening over one already open.
    if (cellEditing_ && currentIndex().isValid() && !delegate_->Editor()) edit(currentIndex());
}

void TNodeGridView::EndEdit() {
    if (QWidget* editor = delegate_->Editor()) {
        // commitData writes through the delegate into the model. NoHint keeps the current cell
        // where it is.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QPoint TNodeGridView::CurrentCell() const {
    const QModelIndex current = currentIndex();
    // With no current cell the result is (0, 0), which in grid numbering is the corner, never a
    // node cell.
    return current.isValid() ? QPoint(current.column() + 1, current.row() + 1) : QPoint(0, 0);
}

void TNodeGridView::SetCurrentCell(int col, int row) {
    if (!model()) return;
    // Header coordinates map to a negative Qt row or column, which gives an invalid index, so a
    // header never becomes current.
    const QModelIndex target = model()->index(row - 1, col - 1);
    if (!target.isValid()) return;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
}

QRect TNodeGridView::Selection() const {
    const QItemSelection selection =
        selectionModel() ? selectionModel()->selection() : QItemSelection();
    if (selection.isEmpty()) {
        const QPoint current = CurrentCell();
        return QRect(current, current);
    }
    // The bounding box of all ranges. Qt column ranges 0–1 and 3–4 give grid columns 1 to 5. QRect
    // built from two points keeps right() and bottom() inclusive.
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    for (const QItemSelectionRange& range : selection) {
        left = std::min(left, range.left() + 1);
        top = std::min(top, range.top() + 1);
        right = std::max(right, range.right() + 1);
        bottom = std::max(bottom, range.bottom() + 1);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void TNodeGridView::SetCornerText(const QString& text) {
    corner_->setText(text);
    // corner_ spans the vertical header's width, so the header is widened to fit the text plus 10
    // pixels.
    verticalHeader()->setMinimumWidth(corner_->fontMetrics().horizontalAdvance(text) + 10);
    // Repositions the corner at once for the new width.
    updateGeometries();
}

bool TNodeGridView::AtEnd(bool next) const {
    if (!model()) return true;
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return true;
    // The last cell is the bottom-right node cell; the first is the top-left one.
    return next ? current.row() == model()->rowCount() - 1 &&
                      current.column() == model()->columnCount() - 1
                : current.row() == 0 && current.column() == 0;
}

void TNodeGridView::LeaveGrid(bool next) {
    EndEdit();
    // The plain widget's chain, not the item view's, which moves between cells.
    QWidget::focusNextPrevChild(next);
}

void TNodeGridView::keyPressEvent(QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab) {
        // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift; both mean previous.
        const bool next = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
        // Otherwise Tab falls through to QTableView, which moves between cells.
        if ((event->modifiers() & Qt::ControlModifier) || AtEnd(next)) {
            LeaveGrid(next);
            event->accept();
            return;
        }
    }
    const bool shiftArrow = (event->modifiers() & Qt::ShiftModifier) &&
                            (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
                             event->key() == Qt::Key_Up || event->key() == Qt::Key_Down);
    if (shiftArrow && cellEditing_) {
        // Extending a selection opens no editor on the cells it passes.
        const EditTriggers triggers = editTriggers();
        // Only these two triggers are removed, and only for this one key; restoring them keeps
        // later moves opening editors.
        setEditTriggers(triggers &
                        ~(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed));
        QTableView::keyPressEvent(event);
        setEditTriggers(triggers);
        return;
    }
    QTableView::keyPressEvent(event);
}

void TNodeGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Tab in the editor asks for the next cell: at the last cell, or with Ctrl held, the focus
    // leaves the grid instead.
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    if (next || hint == QAbstractItemDelegate::EditPreviousItem) {
        // The hint carries no modifiers, so the live keyboard state is read.
        const bool control = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
        if (control || AtEnd(next)) {
            // NoHint keeps QTableView from moving the current cell before the focus leaves.
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
            QWidget::focusNextPrevChild(next);
            return;
        }
    }
    QTableView::closeEditor(editor, hint);
}

void TNodeGridView::mousePressEvent(QMouseEvent* event) {
    if (onMouseDown) onMouseDown();
    const QModelIndex pressed = indexAt(event->position().toPoint());
    // Taken before the base handler runs; a press outside the cells records (0, 0).
    pressedCell_ =
        pressed.isValid() ? QPoint(pressed.column() + 1, pressed.row() + 1) : QPoint(0, 0);
    QTableView::mousePressEvent(event);
}

void TNodeGridView::mouseMoveEvent(QMouseEvent* event) {
    // Only drags are reported; a plain hover is not.
    if (event->buttons() != Qt::NoButton && onMouseMove) onMouseMove();
    QTableView::mouseMoveEvent(event);
}

void TNodeGridView::mouseReleaseEvent(QMouseEvent* event) {
    // The base handler runs first, so the selection and the current cell are up to date when
    // onClick runs.
    QTableView::mouseReleaseEvent(event);
    if (onClick) onClick();
    if (onMouseUp) onMouseUp();
}

void TNodeGridView::keyReleaseEvent(QKeyEvent* event) {
    // The base handler runs before onEnterKey.
    QTableView::keyReleaseEvent(event);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnterKey)
        onEnterKey();
}

void TNodeGridView::updateGeometries() {
    QTableView::updateGeometries();
    const int frame = frameWidth();
    // Covers the gap where the two headers meet; raise keeps the label above the header widgets
    // the base class has just repositioned.
    corner_->setGeometry(frame, frame, verticalHeader()->width(), horizontalHeader()->height());
    corner_->raise();
}

void TNodeGridView::SectionMoved(Qt::Orientation orientation, int oldVisual, int newVisual) {
    // moveSection below emits sectionMoved again; this guard keeps that second call from acting.
    if (undoingMove_) return;
    // The header keeps its sections in place; the model moves the data instead, so that the
    // headers stay bound to positions and the cells carry the moved numbers.
    QHeaderView* header = orientation == Qt::Horizontal ? horizontalHeader() : verticalHeader();
    undoingMove_ = true;
    header->moveSection(newVisual, oldVisual);
    undoingMove_ = false;
    const auto& handler = orientation == Qt::Horizontal ? onColumnMoved : onRowMoved;
    // Visual positions become 1-based grid positions: dragging visual column 2 to 0 gives
    // handler(3, 1), matching MoveColumn's numbering.
    if (handler) handler(oldVisual + 1, newVisual + 1);
}
