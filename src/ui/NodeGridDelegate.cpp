#include "ui/NodeGridDelegate.h"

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
