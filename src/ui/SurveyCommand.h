#pragma once
// One change of the survey on the window's undo stack.

#include <QUndoCommand>

#include <functional>

#include "session/SurveySession.h"

// Holds the session's snapshots before and after a change the user made; undo and redo hand one
// of them to `show`, which restores it in the session and brings the views up to it. The change
// itself was made before the command was pushed, so its first redo does nothing.
//
// A change of the electrode table alone (the grid collected by Refresh, Next or Save as) is no
// step of its own for the user: pushed as `follows`, it joins the command before it, so that
// undoing the cell edits also undoes their collection.
//
// Example: stack->push(new TSurveyCommand(tr("Clear"), before, session.Snapshot(), show));
class TSurveyCommand : public QUndoCommand {
  public:
    using Show = std::function<void(const TSurveySnapshot&)>;
    TSurveyCommand(const QString& text, TSurveySnapshot before, TSurveySnapshot after, Show show,
                   bool follows = false);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    const TSurveySnapshot& After() const { return after_; }

  private:
    TSurveySnapshot before_;
    TSurveySnapshot after_;
    Show show_;
    bool follows_;
    bool done_ = true;
};
