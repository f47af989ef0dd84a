#include "ui/NodeGridView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

#include "ui/NodeGridDelegate.h"

TNodeGridView::TNodeGridView(QWidget* parent)
    : QTableView(parent), delegate_(new TNodeGridDelegate(this)), corner_(new QLabel(this)) {
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    horizontalHeader()->setDefaultSectionSize(44);
    horizontalHeader()->setMinimumSectionSize(20);
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setSectionsMovable(true);
    verticalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    setCornerButtonEnabled(false);
    corner_->setObjectName("StringGridCorner");
    corner_->setAutoFillBackground(true);
    corner_->setFrameShape(QFrame::Panel);
    corner_->setFrameShadow(QFrame::Raised);
    corner_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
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

void TNodeGridView::SetCellEditing(bool on) {
    cellEditing_ = on;
    setEditTriggers(on ? (QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed)
                       : QAbstractItemView::NoEditTriggers);
}

void TNodeGridView::OpenEditor() {
    if (cellEditing_ && currentIndex().isValid() && !delegate_->Editor()) edit(currentIndex());
}

void TNodeGridView::EndEdit() {
    if (QWidget* editor = delegate_->Editor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QPoint TNodeGridView::CurrentCell() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? QPoint(current.column() + 1, current.row() + 1) : QPoint(0, 0);
}

void TNodeGridView::SetCurrentCell(int col, int row) {
    if (!model()) return;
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
    verticalHeader()->setMinimumWidth(corner_->fontMetrics().horizontalAdvance(text) + 10);
    updateGeometries();
}

void TNodeGridView::mousePressEvent(QMouseEvent* event) {
    if (onMouseDown) onMouseDown();
    const QModelIndex pressed = indexAt(event->position().toPoint());
    pressedCell_ =
        pressed.isValid() ? QPoint(pressed.column() + 1, pressed.row() + 1) : QPoint(0, 0);
    QTableView::mousePressEvent(event);
}

void TNodeGridView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() != Qt::NoButton && onMouseMove) onMouseMove();
    QTableView::mouseMoveEvent(event);
}

void TNodeGridView::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    if (onClick) onClick();
    if (onMouseUp) onMouseUp();
}

void TNodeGridView::keyReleaseEvent(QKeyEvent* event) {
    QTableView::keyReleaseEvent(event);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnterKey)
        onEnterKey();
}

void TNodeGridView::updateGeometries() {
    QTableView::updateGeometries();
    const int frame = frameWidth();
    corner_->setGeometry(frame, frame, verticalHeader()->width(), horizontalHeader()->height());
    corner_->raise();
}

void TNodeGridView::SectionMoved(Qt::Orientation orientation, int oldVisual, int newVisual) {
    if (undoingMove_) return;
    // The header keeps its sections in place; the model moves the data instead, so that the
    // headers stay bound to positions and the cells carry the moved numbers.
    QHeaderView* header = orientation == Qt::Horizontal ? horizontalHeader() : verticalHeader();
    undoingMove_ = true;
    header->moveSection(newVisual, oldVisual);
    undoingMove_ = false;
    const auto& handler = orientation == Qt::Horizontal ? onColumnMoved : onRowMoved;
    if (handler) handler(oldVisual + 1, newVisual + 1);
}
