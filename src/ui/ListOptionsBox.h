#pragma once
// The array panel's "Quadripole list" box: reciprocals and the |k| limit that Compute applies to
// the list it makes (the "Append to list" box stands beside Compute, the window reads it).
//
// Example: ReciprocalsCb checked and MaxKEdt "5000" give Options() == {append false,
// reciprocals true, maxK 5000}; MaxKEdt left empty means no limit (maxK 0).

#include <QGroupBox>

#include "session/SurveySession.h"

class QCheckBox;
class QLineEdit;

class TListOptionsBox : public QGroupBox {
    Q_OBJECT
  public:
    explicit TListOptionsBox(QWidget* parent);

    // Validates MaxKEdt (run when it loses the focus, and by Compute before it reads Options):
    // empty or 0 (no limit), or a positive finite number with the regional decimal separator or
    // a point, is kept; anything else puts back the last text kept and says why in the words of
    // TListOptions::Check(), then answers false.
    bool Commit();
    // The reciprocals and the limit last kept; append is left false.
    TListOptions Options() const;
    // Shows the reciprocals and the limit of `options` (append aside) as kept, without
    // signalling a change (undo and redo).
    void Show(const TListOptions& options);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  signals:
    // The reciprocals box was toggled, or a new limit was kept.
    void OptionsChanged();

  private:
    QCheckBox* reciprocalsCb_;
    QLineEdit* maxKEdt_;
    QString keptText_;
    double maxK_ = 0.0;
};
