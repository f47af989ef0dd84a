/*
 * Checks typed text against a character limit while still letting in the paired up-down's own
 * number.
 */
#include "ui/TypingLimit.h"

#include "ui/UpDown.h"

TTypingLimit::TTypingLimit(const TUpDown* upDown, int maxTyped, QObject* parent)
    : QValidator(parent), upDown_(upDown), maxTyped_(maxTyped) {}

QValidator::State TTypingLimit::validate(QString& text, int& /*pos*/) const {
    if (text.size() <= maxTyped_) return Acceptable;
    const QString written = QString::number(upDown_->Position());
    // Example: maxTyped 3 at position -100: "-100" and "-10" pass, "12345" is refused.
    return text == written || text.size() < written.size() ? Acceptable : Invalid;
}
