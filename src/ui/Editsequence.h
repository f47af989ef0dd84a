#pragma once
// The sequence view: the quadripoles with their geometric factors, and the electrodes.

#include <QDialog>

class TSequence;

class TEditSequenceFrm : public QDialog {
    Q_OBJECT
public:
    // Keeps a non-owning reference to the sequence; the grids are filled when the dialog shows.
    TEditSequenceFrm(QWidget* owner, const TSequence* sequence);
};
