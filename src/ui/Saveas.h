#pragma once
// The save options dialog: the file format and, for the sequence text file, which sections it
// gets and its column separator; for the protocol formats, where a remote electrode goes.
//
// Example: a list with pole quadripoles saved as "protocol.dat" in the r2 format:
//   TSaveAsFrm dialog(this);
//   dialog.SetFileName(path);
//   dialog.SetPoleQuadripoles(true);   // RemoteGb appears once r2 or r3t is chosen
//   if (dialog.exec() == QDialog::Accepted)
//       session.Export(path, dialog.Format(), dialog.ExportOptions(), &remoteNumber);
//   // with RemoteXEdt "100" and RemoteZEdt "0": the remote is written as an extra electrode

#include <QDialog>

#include <cstdint>
#include <functional>

#include "io/FileStatus.h"

#include "io/InteropFormat.h"
#include "io/SurveyExport.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFont;
class QGroupBox;
class QLabel;
class QLineEdit;

class TSaveAsFrm : public QDialog {
    Q_OBJECT
  public:
    explicit TSaveAsFrm(QWidget* owner);

    // Shows the chosen file name in FileLbl, shortened to the label's width less 4 pixels.
    void SetFileName(const QString& path);
    // Leaves out the quadripole section: its box is unchecked and disabled (Save as with a list
    // that was computed for other electrodes). The format stays as chosen; the sequence text
    // file being the only one without quadripoles, OK with another format says so and the
    // dialog stays open on the format list.
    void SetElectrodesOnly();
    // 1 for "Electrode coordinate" plus 2 for "Quadripole array".
    int32_t Sections() const;
    // ',' for "Comma", ' ' for "Space", a tab for "Tabulation" and any other choice.
    char Separator() const;

    // FormatCb's choice: "Sequence text file" (native, the default), then pygimli, r2, r3t, csv, ohmpi.
    // The sections and separator apply to the native format only and are disabled for the others.
    TInteropFormat Format() const;
    // Tells whether the list holds pole quadripoles: the r2 and r3t formats then offer RemoteGb,
    // the X and Z where the remote electrode is written as an extra electrode.
    void SetPoleQuadripoles(bool poles);
    // Tells whether the list holds pole-pole quadripoles, whose potential remote stands at a
    // place of its own: RemoteGb then also asks for it (RemotePotentialXEdt, RemotePotentialZEdt).
    void SetPotentialRemote(bool potential);
    // The separator, and the remote electrodes' positions when r2 or r3t is chosen and both X
    // and Z of one are given (left empty: none, and the export refuses the quadripoles that
    // need it): the current remote's, and for pole-pole the potential remote's.
    TExportOptions ExportOptions() const;

    // Writes the file once OK is pressed and the choices are consistent; a refusal (a format
    // that cannot take the survey, a file that cannot be written) is shown and the dialog
    // stays open with the field to change focused: the remote electrode's X when it is shown,
    // else the format list. Unset, OK simply closes the dialog.
    std::function<TFileStatus(const TSaveAsFrm& dialog)> Write;

    void done(int result) override;

    // The path last given to SetFileName, unshortened.
    QString FileName() const { return fileName_; }

    // The path as it fits in `width` pixels of `font`: leading folders are replaced by ".../"
    // (or "...\" for a path written with backslashes) one at a time, then the root or drive is
    // dropped, and at worst the bare file name is returned, even when that is still too wide.
    static QString ShortenPath(const QString& path, const QFont& font, int width);

  private:
    void FormatChange();
    QString ElectrodesOnlyRefusal() const;
    // The remote's coordinate typed in `edit`: the regional decimal separator or a point.
    static bool ReadCoordinate(const QLineEdit* edit, double& value);

    bool poles_ = false;
    bool electrodesOnly_ = false;
    bool potential_ = false;
    QString fileName_;
    QLabel* fileLbl_;
    QCheckBox* electodeCoordinateCb_;
    QCheckBox* quadripoleArrayCb_;
    QButtonGroup* separatorRg_;
    QGroupBox* saveInFileRg_;
    QGroupBox* separatorBox_;
    QComboBox* formatCb_;
    QLabel* companionLbl_;
    QGroupBox* remoteGb_;
    QLabel* remoteLbl_;
    QLineEdit* remoteXEdt_;
    QLineEdit* remoteZEdt_;
    QWidget* potentialRow_;
    QLineEdit* remotePotentialXEdt_;
    QLineEdit* remotePotentialZEdt_;
};
