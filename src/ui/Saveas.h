#pragma once
// The save options dialog: which sections the sequence file gets and its column separator.

#include <QDialog>

#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QFont;
class QLabel;

class TSaveAsFrm : public QDialog {
    Q_OBJECT
  public:
    explicit TSaveAsFrm(QWidget* owner);

    // Shows the chosen file name in FileLbl, shortened to the label's width less 4 pixels.
    void SetFileName(const QString& path);
    // Leaves out the quadripole section: its box is unchecked and disabled (Save as with a list
    // that was computed for other electrodes).
    void SetElectrodesOnly();
    // 1 for "Electode coordinate" plus 2 for "Quadripole array".
    int32_t Sections() const;
    // ',' for "Comma", ' ' for "Space", a tab for "Tabulation" and any other choice.
    char Separator() const;

    // The path last given to SetFileName, unshortened.
    QString FileName() const { return fileName_; }

    // The path as it fits in `width` pixels of `font`: leading folders are replaced by ".../"
    // (or "...\" for a path written with backslashes) one at a time, then the root or drive is
    // dropped, and at worst the bare file name is returned, even when that is still too wide.
    static QString ShortenPath(const QString& path, const QFont& font, int width);

  private:
    QString fileName_;
    QLabel* fileLbl_;
    QCheckBox* electodeCoordinateCb_;
    QCheckBox* quadripoleArrayCb_;
    QButtonGroup* separatorRg_;
};
