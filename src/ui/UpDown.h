#pragma once
// An up-down control paired with a line edit: two small arrow buttons that step the number in
// the edit within a range, wrapping at the ends or stopping there.

#include <QToolButton>
#include <QWidget>

#include <functional>

class QLineEdit;

class TUpDown : public QWidget {
    Q_OBJECT
  public:
    // Steps `buddy` (not owned) between min and max, starting at position.
    TUpDown(QLineEdit* buddy, int min, int max, int position, bool wrap, QWidget* parent);

    // Runs before each step (the arrow was pressed, the edit's text is not changed yet).
    std::function<void()> onChanging;

    int Position() const { return position_; }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

    // One step up (+1) or down (-1) from the number in the edit (the last position when the
    // edit holds no number; clamped into the range), then writes the new position into it.
    void Step(int delta);

  private:
    QLineEdit* buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int min_;
    int max_;
    int position_;
    bool wrap_;
};
