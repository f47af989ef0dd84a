/*
 * Builds two stacked arrow buttons beside a line edit; each click reads the edit's number, steps
 * it within the range and writes it back.
 */
#include "ui/UpDown.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

TUpDown::TUpDown(QLineEdit* buddy, int min, int max, int position, bool wrap, QWidget* parent)
    : QWidget(parent),
      buddy_(buddy),
      up_(new QToolButton(this)),
      down_(new QToolButton(this)),
      min_(min),
      max_(max),
      position_(position),
      wrap_(wrap) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : {up_, down_}) {
        button->setArrowType(button == up_ ? Qt::UpArrow : Qt::DownArrow);
        // Clicking an arrow leaves keyboard focus in the edit.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        button->setFixedWidth(16);
        // Holding an arrow down repeats clicked, one step per repeat.
        button->setAutoRepeat(true);
        layout->addWidget(button);
    }
    up_->setObjectName("Up");
    down_->setObjectName("Down");
    setFixedWidth(16);
    connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::Step(int delta) {
    if (onChanging) onChanging();
    bool ok = false;
    // A number typed into the edit overrides the last position; text that is no number keeps it.
    const int typed = buddy_->text().trimmed().toInt(&ok);
    if (ok) position_ = std::clamp(typed, min_, max_);
    int next = position_ + delta;
    // Example: range 1..10 at 10, a step of +1 gives 1 when wrapping and stays at 10 otherwise.
    if (next > max_) next = wrap_ ? min_ : max_;
    if (next < min_) next = wrap_ ? max_ : min_;
    position_ = next;
    buddy_->setText(QString::number(position_));
}
