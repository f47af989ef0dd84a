/*
 * Factories for the panels' widgets: each creates one Qt widget under the given parent, sets its
 * object name and a few display properties, and returns it, owned through Qt's parent-child tree.
 * Two further helpers let an event filter hand the undo keys on to the window and switch the
 * enabled state of a container's children.
 */
#include "ui/PanelParts.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace panelparts {

QToolButton* StepButton(const QString& name, const QString& caption, bool next, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The icon comes from the parent's style, so parent must not be null.
    button->setIcon(
        parent->style()->standardIcon(next ? QStyle::SP_ArrowRight : QStyle::SP_ArrowLeft));
    // Right-to-left layout puts the icon after the caption.
    if (next) button->setLayoutDirection(Qt::RightToLeft);
    return button;
}

QLabel* Label(const QString& name, const QString& caption, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* Edit(const QString& name, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

QLabel* ValueDisplay(const QString& name, const QString& text, QWidget* parent) {
    auto* label = Label(name, text, parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QFrame* Panel(const QString& name, QFrame::Shadow shadow, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    // Plain gives no frame at all; any other shadow gets a styled panel.
    panel->setFrameShape(shadow == QFrame::Plain ? QFrame::NoFrame : QFrame::StyledPanel);
    panel->setFrameShadow(shadow);
    return panel;
}

bool UndoKeysToWindow(QEvent* event, bool typing) {
    // Only ShortcutOverride counts: ignoring it lets the key reach the window's shortcuts instead
    // of being consumed by the edit.
    if (typing || event->type() != QEvent::ShortcutOverride) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool undo = key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
                      (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier);
    if (!undo) return false;
    event->ignore();
    return true;
}

void EnableChildren(QWidget* container, bool enabled, bool withGrandchildren) {
    // Direct children only; widgets nested deeper than grandchildren keep their state.
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Separate windows parented to the container, such as dialogs, are skipped.
        if (child->isWindow()) continue;
        if (withGrandchildren)
            for (QWidget* grandchild : child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!grandchild->isWindow()) grandchild->setEnabled(enabled);
        child->setEnabled(enabled);
    }
}

}  // namespace panelparts
