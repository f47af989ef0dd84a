#pragma once
// Step 4 of the main window, the array panel: the array type, the three spacings with their
// depth levels, the channel count, the time per injection and the rest, the list options, the
// roll-along box, and the Compute, View and Save as buttons. Each control shows a field of the
// session's settings; a change builds a settings value and applies it through the window (which
// puts it on the undo stack). A refused value puts the last accepted one back and says why, in
// the words of TSurveySettings::Check().
//
// Example: typing "11" in ChannelEdn and leaving it shows "Channel count: goes from 1 to 10" and
// puts back the count the session holds.

#include <QFrame>

#include <cstdint>
#include <functional>

#include "session/SurveySession.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TListOptionsBox;
class TRollAlongBox;
class TUpDown;

class TArrayPanel : public QFrame {
    Q_OBJECT
  public:
    // `apply` applies a settings value to the session and records it; a refused value changes
    // nothing and its status says why.
    TArrayPanel(const TSurveySession& session,
                std::function<TSessionStatus(const TSurveySettings&)> apply, QWidget* parent);

    // The second and third spacings' lists filled with "2 x spacing" .. "12 x spacing".
    void FillSpacingLists();
    // The array type list of the measurement type, and the extra spacings where it may have them.
    void ShowMeasurementType(bool borehole);
    // Every control from the session's settings (undo, redo, a new survey); `typeChosen`: past
    // step 1, where the measurement type decides which lists show.
    void ShowSettings(bool typeChosen);
    // The channel count, the time per injection and the rest from the session.
    void ShowEdits();
    // The array type, levels, spacings and channel count from the session; the roll-along
    // spread from the electrodes.
    void Load();
    // The keyboard goes on in the array type list of the measurement type.
    void FocusArrayType(bool borehole);

    // Each stores what its edit shows when it differs from the session's value, as leaving the
    // edit does, so that a command reached without the edit losing the focus (a menu, a key)
    // still uses it. A refused value puts back the session's and says why; they then answer
    // false, and the command stops.
    bool CommitChannels();
    bool CommitInjectionTime();
    bool CommitRest();
    bool CommitListOptions();
    // All four in turn, up to the first refusal.
    bool CommitEdits();
    // `settings` with what the panel shows for Compute: the list options, the append box and
    // the roll-along plan, in the measurement type given.
    TSurveySettings ComputeRequest(TSurveySettings settings, bool borehole) const;

  signals:
    void ComputeClicked();
    void ViewClicked();
    void SaveClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ArrayTypeChange();
    void BoreholeArrayTypeChange();
    // Spacing index 1 or 2 chosen in its list.
    void SpacingChange(int index);
    // Shows spacing index (1 or 2) as not used: "Not used", level button off, display "0".
    void SetSpacingUnused(int index);
    // Edits the depth levels of spacing k in the depth level dialog.
    void EditLevels(int k);
    void ListOptionsChange();
    // Applies `settings`; refused, shows why and returns false.
    bool Apply(const TSurveySettings& settings);
    // Applies the seconds typed in `edit` as the field `field` of the settings; a text that is
    // no number is refused as the settings value refuses a value out of range.
    bool CommitSeconds(QLineEdit* edit, double TSurveySettings::*field);
    // Whether the edit shows something else than the value in force: typed, not yet stored.
    bool ChannelTyped() const;
    bool SecondsTyped(const QLineEdit* edit, double TSurveySettings::*field) const;
    // The seconds `edit` shows; NaN when its text is no number.
    static double TypedSeconds(const QLineEdit* edit);
    // Applies the value an edit gave; refused, runs `showKept` (the edit shows the session's
    // value again), says why and answers false.
    bool Commit(const TSurveySettings& settings, const std::function<void()>& showKept);
    void ShowSeconds(QLineEdit* edit, double seconds);
    void ShowExtraSpacings(bool shown);

    const TSurveySession& session_;
    std::function<TSessionStatus(const TSurveySettings&)> apply_;
    // Set while an edit's value is being applied: the message of a refusal takes the focus, and
    // the edit's leaving must not apply it a second time.
    bool committing_ = false;

    QComboBox* ArrayTypeList = nullptr;
    QComboBox* BoreholeArrayTypeList = nullptr;
    QGroupBox* SecondSpacingGb = nullptr;
    QGroupBox* ThirdSpacingGb = nullptr;
    QComboBox* SpacingCB[kNbSpacings] = {};
    QLabel* DepthLevelTxt[kNbSpacings] = {};
    QToolButton* DepthLevelBtn[kNbSpacings] = {};
    QLineEdit* ChannelEdn = nullptr;
    QLineEdit* InjectionTimeEdt = nullptr;
    QLineEdit* RestEdit = nullptr;
    TListOptionsBox* ListOptionsGb = nullptr;
    TRollAlongBox* RollAlongGb = nullptr;
    QPushButton* ComputeBtn = nullptr;
    QCheckBox* AppendCb = nullptr;
};
