#include "ui/About.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

#include "platform/Platform.h"
#include "platform/VersionInfo.h"
#include "ui/Links.h"

namespace {
// Only marked for translation in the TAboutBoxFrm context; the tr() calls in FormCreate translate
// them.
constexpr const char* kProductName = QT_TRANSLATE_NOOP("TAboutBoxFrm", "RovoradIDE");
constexpr const char* kLegalNotice =
    QT_TRANSLATE_NOOP("TAboutBoxFrm", "Copyright \u00a9 Viro Rizoruduzer");

// A label that looks and behaves as a link: blue, underlined, hand cursor.
QLabel* MakeLink(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text keeps the caller's text from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// Makes the label's text fit its width, stepping the font down a little at a time if needed.
void FitText(QLabel* label) {
    QFont font = label->font();
    while (QFontMetrics(font).horizontalAdvance(label->text()) > label->width() &&
           font.pointSizeF() > 6.0) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    label->setFont(font);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& at) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(at);
    return label;
}
}  // namespace

QPixmap TAboutBoxFrm::ProgramPicture(const QSize& size) {
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    // The ground line sits at 38% of the height; above it is sky, below it a vertical soil
    // gradient.
    const qreal ground = h * 0.38;
    // Sky and soil.
    painter.fillRect(QRectF(0, 0, w, ground), QColor(0xdd, 0xee, 0xfb));
    QLinearGradient soil(0, ground, 0, h);
    soil.setColorAt(0, QColor(0xc8, 0x9b, 0x62));
    soil.setColorAt(1, QColor(0x7a, 0x52, 0x2c));
    painter.fillRect(QRectF(0, ground, w, h - ground), soil);
    // Current lines between the two current electrodes, as half ellipses under the surface.
    const qreal a = w * 0.15;
    const qreal b = w * 0.85;
    // Pen widths scale with the picture width but never drop below a minimum, so small pictures
    // keep visible lines.
    painter.setPen(QPen(QColor(0x1f, 0x4e, 0xa8), qMax<qreal>(1.0, w / 70)));
    for (int k = 1; k <= 3; ++k) {
        // With both control points at 1.33 × depth, the cubic's lowest point lies near depth (0.75
        // × 1.33 ≈ 1). For 140 × 188 the ground is at 71.4, the soil is 116.6 high, and the curves
        // dip about 32.6, 65.3 and 97.9 below the ground.
        const qreal depth = (h - ground) * 0.28 * k;
        QPainterPath path;
        path.moveTo(a, ground);
        path.cubicTo(a, ground + depth * 1.33, b, ground + depth * 1.33, b, ground);
        painter.drawPath(path);
    }
    // Four electrodes: A and B red, M and N black.
    const qreal xs[] = {a, w * 0.38, w * 0.62, b};
    for (int i = 0; i < 4; ++i) {
        const QColor colour =
            (i == 0 || i == 3) ? QColor(0xc0, 0x1c, 0x1c) : QColor(0x20, 0x20, 0x20);
        painter.setPen(QPen(colour, qMax<qreal>(1.5, w / 35)));
        // Each stake reaches 8% of the height above the ground and 6% below it.
        painter.drawLine(QPointF(xs[i], ground - h * 0.08), QPointF(xs[i], ground + h * 0.06));
    }
    // The cable along the surface.
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), qMax<qreal>(1.0, w / 90)));
    // The cable joins the tops of the outer stakes.
    painter.drawLine(QPointF(a, ground - h * 0.08), QPointF(b, ground - h * 0.08));
    return picture;
}

TAboutBoxFrm::TAboutBoxFrm(QWidget* owner) : QDialog(owner) {
    setObjectName("AboutBoxFrm");
    setWindowTitle(tr("About"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(506, 295);

    auto* panel1 = new QFrame(this);
    panel1->setObjectName("Panel1");
    panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel1->setLineWidth(2);
    panel1->setGeometry(24, 8, 457, 225);

    auto* programIcon = new QLabel(panel1);
    programIcon->setObjectName("ProgramIcon");
    programIcon->setGeometry(8, 8, 140, 188);
    programIcon->setPixmap(ProgramPicture(QSize(140, 188)));

    constexpr int kTextLeft = 156;
    // 295 pixels: the text column runs from 156 to 6 pixels short of the panel's 457-pixel width.
    constexpr int kTextWidth = 457 - kTextLeft - 6;
    auto* productName = MakeLabel(panel1, "ProductName", QString(), QRect(kTextLeft, 12, 250, 24));
    QFont bold = productName->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    productName->setFont(bold);
    MakeLabel(panel1, "Version", QString(), QRect(kTextLeft, 40, kTextWidth, 18));
    MakeLabel(panel1, "Copyright", QString(), QRect(kTextLeft, 60, kTextWidth, 18));

    auto* memo1 = new QPlainTextEdit(panel1);
    memo1->setObjectName("Memo1");
    memo1->setGeometry(kTextLeft - 4, 82, kTextWidth + 4, 84);
    memo1->setReadOnly(true);
    memo1->setFrameStyle(QFrame::NoFrame);
    // One comment per line, unwrapped.
    memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo1->setFocusPolicy(Qt::NoFocus);
    memo1->viewport()->setCursor(Qt::ArrowCursor);
    // The base colour is set to the button colour, so the read-only box blends with the panel
    // instead of looking editable.
    memo1->setBackgroundRole(QPalette::Button);
    QPalette memoPalette = memo1->palette();
    memoPalette.setColor(QPalette::Base, memoPalette.color(QPalette::Button));
    memo1->setPalette(memoPalette);

    QLabel* label1 = MakeLabel(panel1, "Label1", tr("E-mail : "), QRect(kTextLeft, 172, 60, 18));
    QLabel* label2 = MakeLabel(panel1, "Label2", tr("Web :"), QRect(kTextLeft, 194, 60, 18));
    // The links start 4 pixels after the wider of the two captions and stretch to the right edge
    // of the text column.
    const int captionWidth =
        std::max(QFontMetrics(label1->font()).horizontalAdvance(label1->text()),
                 QFontMetrics(label2->font()).horizontalAdvance(label2->text()));
    const int linkLeft = kTextLeft + captionWidth + 4;
    label3_ = MakeLink(panel1, "Label3", links::kSupportMail);
    label3_->setGeometry(linkLeft, 172, kTextLeft + kTextWidth - linkLeft, 18);
    FitText(label3_);
    label4_ = MakeLink(panel1, "Label4", links::kWebSite);
    label4_->setGeometry(linkLeft, 194, kTextLeft + kTextWidth - linkLeft, 18);
    FitText(label4_);
    // The dialog filters the labels' events; eventFilter turns left-button releases on them into
    // clicks.
    label3_->installEventFilter(this);
    label4_->installEventFilter(this);

    auto* image1 = new QLabel(panel1);
    image1->setObjectName("Image1");
    image1->setGeometry(417, 8, 32, 32);

    MakeLabel(this, "WindowsLbl", QString(), QRect(24, 240, 340, 18));

    auto* bitBtn1 = new QPushButton(tr("OK"), this);
    bitBtn1->setObjectName("BitBtn1");
    bitBtn1->setDefault(true);
    bitBtn1->setGeometry(406, 256, 75, 25);
    connect(bitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    // Last, because FormCreate looks up children that must already exist.
    FormCreate();
}

void TAboutBoxFrm::FormCreate() {
    // The system's own name: a mapping to version families would say nothing true off Windows.
    findChild<QLabel*>("WindowsLbl")
        ->setText(QString::fromStdString(platform::OperatingSystemName()));

    const platform::VersionInfo version = platform::ProgramVersion();
    findChild<QLabel*>("Version")->setText(
        QString::fromStdString(platform::FormatVersion(version)));

    const QString title = QApplication::applicationName();
    // An empty application name falls back to the translated product name.
    findChild<QLabel*>("ProductName")->setText(title.isEmpty() ? tr(kProductName) : title);
    findChild<QLabel*>("Copyright")->setText(tr(kLegalNotice));

    const QIcon icon = QApplication::windowIcon();
    // A null window icon is replaced by the drawn picture at the same 32 × 32 size.
    findChild<QLabel*>("Image1")->setPixmap(icon.isNull() ? ProgramPicture(QSize(32, 32))
                                                          : icon.pixmap(32, 32));

    QStringList lines;
    // Each version comment becomes one line, shown unwrapped by the box's no-wrap mode.
    for (const std::string& comment : version.comments) lines << QString::fromStdString(comment);
    findChild<QPlainTextEdit*>("Memo1")->setPlainText(lines.join('\n'));
}

void TAboutBoxFrm::Label3Click() {
    platform::OpenDocument(std::string("mailto:") + links::kSupportMail);
}

void TAboutBoxFrm::Label4Click() {
    // The address comes from the label's own text, which was set from the web site constant.
    platform::OpenDocument(label4_->text().toStdString());
}

bool TAboutBoxFrm::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release counts as a click; presses and other buttons pass through.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == label3_) {
            Label3Click();
            // Returning true consumes the release so the label handles it no further.
            return true;
        }
        if (watched == label4_) {
            Label4Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
