#pragma once
// The small widgets the main window's panels are built of, each named for the tests and for
// outside automation.

#include <QFrame>
#include <QString>

class QEvent;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace panelparts {

// A flat step button; "Next" buttons carry their arrow to the right of the caption.
QToolButton* StepButton(const QString& name, const QString& caption, bool next, QWidget* parent);
QLabel* Label(const QString& name, const QString& caption, QWidget* parent);
QLineEdit* Edit(const QString& name, const QString& text, QWidget* parent);
// A sunken, centred value display.
QLabel* ValueDisplay(const QString& name, const QString& text, QWidget* parent);
QFrame* Panel(const QString& name, QFrame::Shadow shadow, QWidget* parent);
// For an event filter on a settings edit: the undo and redo keys (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y)
// go to the window's Edit menu, not to the edit's own undo, while the edit holds no typed text
// of its own (`typing` false: it shows the value in force). Returns true when the event was
// handed on so, and the filter should stop it.
bool UndoKeysToWindow(QEvent* event, bool typing);
// Sets the enabled state of every direct child widget of container; with grandchildren, the
// children of each child are set first. The container's own state is left alone.
void EnableChildren(QWidget* container, bool enabled, bool withGrandchildren);

}  // namespace panelparts
