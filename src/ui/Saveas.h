#pragma once
// The save options dialog: which sections the sequence file gets and its column separator.

#include <QDialog>

#include <cstdint>

class TSaveAsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSaveAsFrm(QWidget* owner);

    // Shows the chosen file name in FileLbl, shortened to the label's width less 4 pixels.
    void SetFileName(const QString& path);
    // 1 for "Electode coordinate" plus 2 for "Quadripole array".
    int32_t Sections() const;
    // ',' for "Comma", ' ' for "Space", a tab for "Tabulation" and any other choice.
    char Separator() const;
};
