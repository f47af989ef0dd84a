#include "ui/NodeGridDelegate.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Editor property holding the text chosen when the editor opened, until it is shown.
constexpr const char* kOpeningText = "rovoradOpeningText";
}  // namespace

TNodeGridDelegate::TNodeGridDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* TNodeGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    const QString cellText = index.data(Qt::EditRole).toString();
    std::optional<QString> text = cellText;
    if (beforeOpen) text = beforeOpen(index, cellText);
    if (!text) return nullptr;
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) {
        editor->setProperty(kOpeningText, *text);
        editor_ = editor;
    }
    return editor;
}

void TNodeGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QVariant opening = editor->property(kOpeningText);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && opening.isValid()) {
        editor->setProperty(kOpeningText, QVariant());
        line->setText(opening.toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TNodeGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (editor_ == editor) editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool TNodeGridDelegate::eventFilter(QObject* object, QEvent* event) {
    // Shift with an arrow key selects cells, as in the grid itself: the editor's text is kept,
    // the editor closes and the key goes on to the grid.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                           key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
        auto* editor = qobject_cast<QWidget*>(object);
        auto* view = qobject_cast<QWidget*>(parent());
        if (arrow && (key->modifiers() & Qt::ShiftModifier) && editor && view) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers());
            QCoreApplication::sendEvent(view, &forwarded);
            return true;
        }
    }
    const bool enter = event->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    const bool handled = QStyledItemDelegate::eventFilter(object, event);
    // The editor is committed and closed by a queued call; run the Enter check after it.
    if (enter && afterEnter)
        QMetaObject::invokeMethod(
            this, [this] { afterEnter(); }, Qt::QueuedConnection);
    return handled;
}
