/*
 * Builds the save dialog and keeps its controls in step with the chosen format through
 * FormatChange. FormatChange runs at construction, on every format change and after each setter.
 * It enables the sections and separator only for the native format, shows the companion-file note
 * or the electrodes-only refusal, and shows the remote-electrode fields for pole lists in r2 or
 * r3t. On OK, done() checks those choices and then calls Write if it is set, keeping the dialog
 * open on any refusal. ExportOptions hands the caller the separator and the parsed remote
 * positions.
 */
#include "ui/Saveas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

#include "model/NumberFormat.h"
#include "platform/Platform.h"
#include "ui/FileMessage.h"

namespace {
constexpr int kFileLabelWidth = 530;
// This is the button id of "Tabulation". The ids are the positions in the items array built below.
constexpr int kTabulationItem = 2;

// These are the formats for which the dialog asks where the remote electrode goes.
bool HasNoRemoteCode(TInteropFormat format) {
    return format == TInteropFormat::R2 || format == TInteropFormat::R3t;
}
// These are the formats whose electrode positions go to a companion file named by
// TSurveyExport::CompanionName.
bool HasCompanion(TInteropFormat format) {
    return format == TInteropFormat::Csv || HasNoRemoteCode(format);
}
QString FormatName(TInteropFormat format) {
    return QString::fromUtf8(TInteropFormats::Name(format));
}
}  // namespace

TSaveAsFrm::TSaveAsFrm(QWidget* owner) : QDialog(owner) {
    setObjectName("SaveAsFrm");
    setWindowTitle(tr("Save as "));
    // This is the starting size. FormatChange only ever grows the height from here.
    resize(558, 240);

    fileLbl_ = new QLabel;
    fileLbl_->setObjectName("FileLbl");
    fileLbl_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A fixed width, so that the shortening knows the room before the dialog is laid out.
    fileLbl_->setFixedWidth(kFileLabelWidth);
    fileLbl_->setTextFormat(Qt::PlainText);

    auto* saveInFileRg = new QGroupBox(tr("Save in file "));
    saveInFileRg_ = saveInFileRg;
    saveInFileRg->setObjectName("SaveInFileRg");
    electodeCoordinateCb_ = new QCheckBox(tr("Electrode coordinate"));
    electodeCoordinateCb_->setObjectName("ElectodeCoordinateCb");
    electodeCoordinateCb_->setChecked(true);
    quadripoleArrayCb_ = new QCheckBox(tr("Quadripole array"));
    quadripoleArrayCb_->setObjectName("QuadripoleArrayCb");
    quadripoleArrayCb_->setChecked(true);
    auto* sections = new QVBoxLayout(saveInFileRg);
    sections->addWidget(electodeCoordinateCb_);
    sections->addWidget(quadripoleArrayCb_);
    sections->addStretch();

    auto* separatorBox = new QGroupBox(tr("Separator"));
    separatorBox_ = separatorBox;
    separatorBox->setObjectName("SeparatorRg");
    // The button ids 0 to 2 are what Separator switches on.
    separatorRg_ = new QButtonGroup(separatorBox);
    auto* separators = new QVBoxLayout(separatorBox);
    const char* items[] = {QT_TR_NOOP("Comma"), QT_TR_NOOP("Space"), QT_TR_NOOP("Tabulation")};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(tr(items[i]));
        button->setObjectName(QString("SeparatorRb%1").arg(i));
        separatorRg_->addButton(button, i);
        separators->addWidget(button);
    }
    // Tab is the default. Separator also returns tab when no button is checked, where checkedId
    // gives -1.
    separatorRg_->button(kTabulationItem)->setChecked(true);
    separators->addStretch();

    // The format, and for r2 and r3t (no remote code) where a remote pole is written. The ohmpi
    // file has no remote at all: a pole list is refused when written.
    auto* formatGb = new QGroupBox(tr("Format"));
    formatGb->setObjectName("FormatGb");
    formatCb_ = new QComboBox;
    formatCb_->setObjectName("FormatCb");
    const std::pair<TInteropFormat, QString> formats[] = {
        {TInteropFormat::Native, tr("Sequence text file")},
        {TInteropFormat::Pygimli, tr("pyGIMLi / BERT unified data (pygimli)")},
        {TInteropFormat::R2, tr("R2 protocol (r2)")},
        {TInteropFormat::R3t, tr("R3t protocol (r3t)")},
        {TInteropFormat::Csv, tr("a,b,m,n table (csv)")},
        {TInteropFormat::Ohmpi, tr("OhmPi sequence, A B M N (ohmpi)")},
    };
    for (const auto& [format, caption] : formats)
        formatCb_->addItem(caption, static_cast<int>(format));
    companionLbl_ = new QLabel;
    companionLbl_->setObjectName("CompanionLbl");
    companionLbl_->setTextFormat(Qt::PlainText);
    companionLbl_->setWordWrap(true);
    remoteGb_ = new QGroupBox(tr("Remote electrode"));
    remoteGb_->setObjectName("RemoteGb");
    remoteLbl_ = new QLabel;
    remoteLbl_->setObjectName("RemoteLbl");
    remoteLbl_->setWordWrap(true);
    remoteXEdt_ = new QLineEdit;
    remoteXEdt_->setObjectName("RemoteXEdt");
    remoteZEdt_ = new QLineEdit;
    remoteZEdt_->setObjectName("RemoteZEdt");
    remotePotentialXEdt_ = new QLineEdit;
    remotePotentialXEdt_->setObjectName("RemotePotentialXEdt");
    remotePotentialZEdt_ = new QLineEdit;
    remotePotentialZEdt_->setObjectName("RemotePotentialZEdt");
    auto* remotes = new QVBoxLayout(remoteGb_);
    remotes->setContentsMargins(0, 0, 0, 0);
    auto* currentRow = new QWidget;
    auto* remote = new QHBoxLayout(currentRow);
    remote->addWidget(remoteLbl_, 1);
    remote->addWidget(new QLabel(tr("X (m) :")));
    remote->addWidget(remoteXEdt_);
    remote->addWidget(new QLabel(tr("Z (m) :")));
    remote->addWidget(remoteZEdt_);
    // Pole-pole: the potential remote, at a place of its own.
    potentialRow_ = new QWidget;
    potentialRow_->setObjectName("RemotePotentialRow");
    auto* potential = new QHBoxLayout(potentialRow_);
    potential->addWidget(new QLabel(tr("Potential remote electrode (pole-pole):")), 1);
    potential->addWidget(new QLabel(tr("X (m) :")));
    potential->addWidget(remotePotentialXEdt_);
    potential->addWidget(new QLabel(tr("Z (m) :")));
    potential->addWidget(remotePotentialZEdt_);
    remotes->addWidget(currentRow);
    remotes->addWidget(potentialRow_);
    // The row stays hidden until FormatChange sees potential_ together with r2 or r3t.
    potentialRow_->setVisible(false);
    for (QLineEdit* edit : {remoteXEdt_, remoteZEdt_, remotePotentialXEdt_, remotePotentialZEdt_})
        edit->setFixedWidth(70);
    auto* formatLayout = new QVBoxLayout(formatGb);
    formatLayout->addWidget(formatCb_);
    formatLayout->addWidget(companionLbl_);
    formatLayout->addStretch();
    // The signal's index is ignored because FormatChange reads Format itself.
    connect(formatCb_, &QComboBox::currentIndexChanged, this, &TSaveAsFrm::FormatChange);

    auto* bitBtn1 = new QPushButton(tr("OK"));
    bitBtn1->setObjectName("BitBtn1");
    bitBtn1->setDefault(true);
    // accept and reject both go through the overridden done(), where the checks and Write happen.
    connect(bitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    auto* bitBtn2 = new QPushButton(tr("Cancel"));
    bitBtn2->setObjectName("BitBtn2");
    connect(bitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* choices = new QHBoxLayout;
    choices->addWidget(saveInFileRg);
    choices->addWidget(separatorBox);
    choices->addWidget(formatGb, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitBtn1);
    buttons->addWidget(bitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileLbl_);
    layout->addLayout(choices);
    layout->addWidget(remoteGb_);
    layout->addLayout(buttons);
    // This first sync selects the native format, so the sections and separator are enabled and the
    // remote box is hidden.
    FormatChange();
}

QString TSaveAsFrm::ShortenPath(const QString& path, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
    if (fits(path)) return path;

    // A backslash is used only when the path has no forward slash. A mixed path, or one with no
    // separator, splits on '/'.
    const QChar sep = path.contains('\\') && !path.contains('/') ? QChar('\\') : QChar('/');
    QStringList parts = path.split(sep);
    const QString name = parts.takeLast();
    // A path with no separator returns the bare name, even when it is too wide.
    if (parts.isEmpty()) return name;
    // The root: empty for "/home/...", a drive for "C:\...", else the first folder is dropped
    // like the others.
    QString root;
    // The root is a leading empty part or a drive. For example, "/home/u/docs/f.txt" gives root
    // "/" and leaves home, u and docs to drop.
    if (parts.first().isEmpty() || parts.first().endsWith(':')) root = parts.takeFirst() + sep;
    const QString dots = QString("...") + sep;
    // One folder is dropped per pass. The example tries "/.../u/docs/f.txt", then
    // "/.../docs/f.txt", then "/.../f.txt", then ".../f.txt" below without the root, and finally
    // the name.
    while (!parts.isEmpty()) {
        parts.removeFirst();
        QString text = root + dots;
        for (const QString& folder : parts) text += folder + sep;
        text += name;
        if (fits(text)) return text;
    }
    if (const QString text = dots + name; fits(text)) return text;
    return name;
}

void TSaveAsFrm::SetFileName(const QString& path) {
    fileName_ = path;
    // The label shows the shortened path, while the tooltip and FileName keep the whole one.
    fileLbl_->setText(ShortenPath(path, font(), fileLbl_->width() - 4));
    fileLbl_->setToolTip(path);
    // Suffixes that only one format uses choose it; any other keeps the sequence text file.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Any other suffix leaves the current selection as it is. setCurrentIndex runs FormatChange
    // only when the index actually changes.
    if (suffix == "shm")
        formatCb_->setCurrentIndex(formatCb_->findData(int(TInteropFormat::Pygimli)));
    if (suffix == "csv") formatCb_->setCurrentIndex(formatCb_->findData(int(TInteropFormat::Csv)));
    // FormatChange is called again because the companion name depends on the file name even when
    // the format stayed the same.
    FormatChange();
}

void TSaveAsFrm::SetElectrodesOnly() {
    // Both FormatChange and done() read this flag.
    electrodesOnly_ = true;
    quadripoleArrayCb_->setChecked(false);
    // The box is disabled so the quadripole section cannot be checked again.
    quadripoleArrayCb_->setEnabled(false);
    // The format chosen from the file name stays: OK says why it cannot hold electrodes alone.
    FormatChange();
}

int32_t TSaveAsFrm::Sections() const {
    // Each section adds its own flag: both boxes give 3, coordinates alone give 1, and neither
    // gives 0.
    return (electodeCoordinateCb_->isChecked() ? 1 : 0) + (quadripoleArrayCb_->isChecked() ? 2 : 0);
}

char TSaveAsFrm::Separator() const {
    switch (separatorRg_->checkedId()) {
        case 0:
            return ',';
        case 1:
            return ' ';
        default:
            return '\t';
    }
}

TInteropFormat TSaveAsFrm::Format() const {
    return static_cast<TInteropFormat>(formatCb_->currentData().toInt());
}

void TSaveAsFrm::SetPoleQuadripoles(bool poles) {
    poles_ = poles;
    FormatChange();
}

void TSaveAsFrm::SetPotentialRemote(bool potential) {
    potential_ = potential;
    FormatChange();
}

void TSaveAsFrm::FormatChange() {
    const TInteropFormat format = Format();
    const bool native = format == TInteropFormat::Native;
    saveInFileRg_->setEnabled(native);
    separatorBox_->setEnabled(native);
    companionLbl_->setVisible(HasCompanion(format));
    // Without a file name, "survey" stands in as the base, so the note names a file before a path
    // is set.
    if (HasCompanion(format)) {
        const QString companion = QString::fromStdString(
            TSurveyExport::CompanionName(fileName_.isEmpty() ? "survey" : fileName_.toStdString(),
                                         format));
        companionLbl_->setText(
            tr("Electrode positions go to %1").arg(QFileInfo(companion).fileName()));
    }
    // The refusal replaces the companion note in the same label.
    if (electrodesOnly_ && !native) {
        companionLbl_->setVisible(true);
        companionLbl_->setText(ElectrodesOnlyRefusal());
    }
    // The potential row sits inside remoteGb_, so it shows only when poles_ is set as well.
    remoteGb_->setVisible(poles_ && HasNoRemoteCode(format));
    potentialRow_->setVisible(potential_ && HasNoRemoteCode(format));
    // The text is set even while the box is hidden, so it names the right format once the box
    // appears.
    remoteLbl_->setText(tr("The %1 format has no remote electrode: give its position to write it "
                           "as an extra electrode; left empty, the pole quadripoles are refused.")
                            .arg(FormatName(format)));
    // The remote's row needs room below the choices: the window grows, never shrinks.
    layout()->activate();
    // activate() recomputes the layout, so sizeHint counts the rows just shown or hidden. Taking
    // the larger height keeps any bigger current height.
    resize(width(), std::max(height(), sizeHint().height()));
}

bool TSaveAsFrm::ReadCoordinate(const QLineEdit* edit, double& value) {
    // The text is trimmed and parsed with the platform's decimal separator. Infinite and NaN
    // results are rejected.
    return numfmt::ParseReal(numfmt::Trim(edit->text().toStdString()), platform::DecimalSeparator(),
                             value) &&
           std::isfinite(value);
}

TExportOptions TSaveAsFrm::ExportOptions() const {
    TExportOptions options;
    options.nativeSeparator = Separator();
    // x and z are reused for both remotes. Each remote is set only when both of its coordinates
    // parse, so a half-filled pair leaves it unset.
    double x = 0.0, z = 0.0;
    if (poles_ && HasNoRemoteCode(Format()) && ReadCoordinate(remoteXEdt_, x) &&
        ReadCoordinate(remoteZEdt_, z))
        options.remote = TSurveyElectrode{0, x, 0.0, z};
    if (potential_ && HasNoRemoteCode(Format()) && ReadCoordinate(remotePotentialXEdt_, x) &&
        ReadCoordinate(remotePotentialZEdt_, z))
        options.remotePotential = TSurveyElectrode{0, x, 0.0, z};
    return options;
}

QString TSaveAsFrm::ElectrodesOnlyRefusal() const {
    return tr("The %1 format has no place for electrodes without quadripoles: choose the "
              "sequence text file to save the electrodes alone.")
        .arg(FormatName(Format()));
}

void TSaveAsFrm::done(int result) {
    // The electrodes-only refusal is checked first. Returning without calling QDialog::done keeps
    // the dialog open.
    if (result == QDialog::Accepted && electrodesOnly_ && Format() != TInteropFormat::Native) {
        platform::ShowMessage(ElectrodesOnlyRefusal().toStdString());
        formatCb_->setFocus();
        return;
    }
    // OK with a remote half given, or not a number, stays open: both or neither.
    if (result == QDialog::Accepted && remoteGb_->isVisibleTo(this)) {
        // Text made only of spaces counts as empty.
        const bool xEmpty = remoteXEdt_->text().trimmed().isEmpty();
        const bool zEmpty = remoteZEdt_->text().trimmed().isEmpty();
        double value = 0.0;
        // value is scratch space: only whether parsing succeeds matters here.
        const bool usable = (xEmpty && zEmpty) || (ReadCoordinate(remoteXEdt_, value) &&
                                                   ReadCoordinate(remoteZEdt_, value));
        const bool potentialEmpty = remotePotentialXEdt_->text().trimmed().isEmpty() &&
                                    remotePotentialZEdt_->text().trimmed().isEmpty();
        // The potential remote is checked only for pole-pole lists, that is, when potential_ is
        // set.
        const bool potentialUsable =
            !potential_ || potentialEmpty ||
            (ReadCoordinate(remotePotentialXEdt_, value) &&
             ReadCoordinate(remotePotentialZEdt_, value));
        // A problem with the current remote is reported first. The potential message appears only
        // once the current remote is usable.
        if (usable && !potentialUsable) {
            platform::ShowMessage(tr("Give both X and Z of the potential remote electrode as "
                                     "numbers, or leave both empty")
                                      .toStdString());
            remotePotentialXEdt_->setFocus();
            return;
        }
        if (!usable) {
            platform::ShowMessage(
                tr("Give both X and Z of the remote electrode as numbers, or leave both empty")
                    .toStdString());
            (xEmpty || !ReadCoordinate(remoteXEdt_, value) ? remoteXEdt_ : remoteZEdt_)->setFocus();
            return;
        }
    }
    // Write is optional. When it is unset, OK passes straight through to QDialog::done.
    if (result == QDialog::Accepted && Write) {
        const TFileStatus written = Write(*this);
        if (!written.ok) {
            // Refused: the dialog stays, with the field to change selected.
            platform::ShowMessage(ui::FileMessage(written, fileName_.toStdString()));
            if (remoteGb_->isVisibleTo(this)) {
                remoteXEdt_->setFocus();
                remoteXEdt_->selectAll();
            } else {
                formatCb_->setFocus();
            }
            return;
        }
    }
    // Cancel skips every check and reaches this line directly.
    QDialog::done(result);
}
