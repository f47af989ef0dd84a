#pragma once
// Step 2 of the main window, the "Electrode location" box: the spacing, offset and size of the
// node grid along X and along Y (surface) or Z (borehole), with the step's Previous and Next.
// It shows a grid definition and reads one back from what is typed; the window decides what to
// do with it.
//
// Example: after Show(cable) with a 48 x 1 grid at 2 m, typing "2.5" in XGridSpacingLblx makes
// Pending() true, and Read(false) answers {spacingX 2.5, sizeX 48, sizeYZ 1, ...}.

#include <QGroupBox>
#include <QStringList>

#include "session/GridDefinition.h"

class QLabel;
class QLineEdit;
class QToolButton;
class TCable;

class TGridDefinitionBox : public QGroupBox {
    Q_OBJECT
  public:
    explicit TGridDefinitionBox(QWidget* parent);

    // The second row's captions: Z for a borehole, Y for a surface.
    void ShowAxes(bool borehole);
    // The grid definition of `cable` in the edits, as the shown texts.
    void Show(const TCable& cable);
    // The grid definition the edits give. A text that is no number counts as 0, a size is kept
    // within 1..2000 nodes; the edits show what was used.
    TGridDefinition Read(bool borehole);
    // What the edits show is the definition in force (built with Next).
    void MarkShown();
    // Whether the step is open with texts other than the ones last shown or built.
    bool Pending() const;
    // The edits and the step buttons on or off.
    void SetOpen(bool open);
    bool Open() const;
    // The keyboard goes on in the first edit.
    void FocusFirst();

  signals:
    void PreviousClicked();
    void NextClicked();

  private:
    QStringList Texts() const;

    QLineEdit* spacingX_ = nullptr;
    QLineEdit* offsetX_ = nullptr;
    QLineEdit* sizeX_ = nullptr;
    QLineEdit* spacingYZ_ = nullptr;
    QLineEdit* offsetYZ_ = nullptr;
    QLineEdit* sizeYZ_ = nullptr;
    QList<QLabel*> yLabels_;
    QList<QLabel*> zLabels_;
    QToolButton* next_ = nullptr;
    QStringList shown_;
};
