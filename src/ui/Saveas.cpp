#include "ui/Saveas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {
constexpr int kFileLabelWidth = 530;
constexpr int kTabulationItem = 2;
}  // namespace

TSaveAsFrm::TSaveAsFrm(QWidget* owner) : QDialog(owner) {
    setObjectName("SaveAsFrm");
    setWindowTitle("Save as ");
    resize(558, 240);

    fileLbl_ = new QLabel;
    fileLbl_->setObjectName("FileLbl");
    fileLbl_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A fixed width, so that the shortening knows the room before the dialog is laid out.
    fileLbl_->setFixedWidth(kFileLabelWidth);
    fileLbl_->setTextFormat(Qt::PlainText);

    auto* saveInFileRg = new QGroupBox("Save in file ");
    saveInFileRg->setObjectName("SaveInFileRg");
    electodeCoordinateCb_ = new QCheckBox("Electode coordinate");
    electodeCoordinateCb_->setObjectName("ElectodeCoordinateCb");
    electodeCoordinateCb_->setChecked(true);
    quadripoleArrayCb_ = new QCheckBox("Quadripole array");
    quadripoleArrayCb_->setObjectName("QuadripoleArrayCb");
    quadripoleArrayCb_->setChecked(true);
    auto* sections = new QVBoxLayout(saveInFileRg);
    sections->addWidget(electodeCoordinateCb_);
    sections->addWidget(quadripoleArrayCb_);
    sections->addStretch();

    auto* separatorBox = new QGroupBox("Separator");
    separatorBox->setObjectName("SeparatorRg");
    separatorRg_ = new QButtonGroup(separatorBox);
    auto* separators = new QVBoxLayout(separatorBox);
    const char* items[] = {"Comma", "Space", "Tabulation"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(items[i]);
        button->setObjectName(QString("SeparatorRb%1").arg(i));
        separatorRg_->addButton(button, i);
        separators->addWidget(button);
    }
    separatorRg_->button(kTabulationItem)->setChecked(true);
    separators->addStretch();

    auto* bitBtn1 = new QPushButton("OK");
    bitBtn1->setObjectName("BitBtn1");
    bitBtn1->setDefault(true);
    connect(bitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    auto* bitBtn2 = new QPushButton("Cancel");
    bitBtn2->setObjectName("BitBtn2");
    connect(bitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* choices = new QHBoxLayout;
    choices->addWidget(saveInFileRg);
    choices->addWidget(separatorBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitBtn1);
    buttons->addWidget(bitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileLbl_);
    layout->addLayout(choices);
    layout->addLayout(buttons);
}

QString TSaveAsFrm::ShortenPath(const QString& path, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
    if (fits(path)) return path;

    const QChar sep = path.contains('\\') && !path.contains('/') ? QChar('\\') : QChar('/');
    QStringList parts = path.split(sep);
    const QString name = parts.takeLast();
    if (parts.isEmpty()) return name;
    // The root: empty for "/home/...", a drive for "C:\...", else the first folder is dropped
    // like the others.
    QString root;
    if (parts.first().isEmpty() || parts.first().endsWith(':')) root = parts.takeFirst() + sep;
    const QString dots = QString("...") + sep;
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
    fileLbl_->setText(ShortenPath(path, font(), fileLbl_->width() - 4));
    fileLbl_->setToolTip(path);
}

void TSaveAsFrm::SetElectrodesOnly() {
    quadripoleArrayCb_->setChecked(false);
    quadripoleArrayCb_->setEnabled(false);
}

int32_t TSaveAsFrm::Sections() const {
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
