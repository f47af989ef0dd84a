/*
 * Undoes and redoes one change by handing the before or after snapshot to the show callback.
 */
#include "ui/SurveyCommand.h"

#include <utility>

TSurveyCommand::TSurveyCommand(const QString& text, TSurveySnapshot before, TSurveySnapshot after,
                               Show show, bool follows)
    : QUndoCommand(text),
      before_(std::move(before)),
      after_(std::move(after)),
      show_(std::move(show)),
      follows_(follows) {}

void TSurveyCommand::undo() {
    show_(before_);
    // Cleared so that the next redo shows the after snapshot again.
    done_ = false;
}

void TSurveyCommand::redo() {
    // Pushed after the change was made: the first redo finds it done.
    if (!done_) show_(after_);
    done_ = true;
}

// The same id for every one of these commands, so the stack asks its top command to merge each
// newly pushed one.
int TSurveyCommand::id() const {
    return 1;
}

bool TSurveyCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const TSurveyCommand*>(other);
    // When merged, this command keeps its own before snapshot, so one undo goes back past both
    // changes.
    if (!next->follows_) return false;
    after_ = next->after_;
    return true;
}
