#pragma once
// A limit on the characters typed into an edit that an up-down control also writes to.

#include <QValidator>

class TUpDown;

// Lets the user type at most `maxTyped` characters, while the up-down's own number may be longer
// (a length limit on the edit would cut it: "-100" would read "-10"). Shortening the up-down's
// text is allowed too, so that it can be erased character by character.
class TTypingLimit : public QValidator {
    Q_OBJECT
  public:
    // upDown is not owned and must outlive the validator (both belong to the same form).
    TTypingLimit(const TUpDown* upDown, int maxTyped, QObject* parent);

    // Acceptable: at most maxTyped characters, the up-down's number, or shorter than that number.
    // Invalid otherwise, so the edit refuses the keystroke or the paste.
    State validate(QString& text, int& pos) const override;

  private:
    const TUpDown* upDown_;
    int maxTyped_;
};
