#pragma once
// The About box: product name, version, comments, contact links and the operating system.

#include <QDialog>

class QLabel;

class TAboutBoxFrm : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBoxFrm(QWidget* owner);

    // Opens "mailto:" and the support address.
    void Label3Click();
    // Opens the web address that Label4 shows.
    void Label4Click();

    // The product picture, drawn at the given size: electrodes on the ground with the current
    // lines between two of them. Also the stand-in for a missing application icon.
    static QPixmap ProgramPicture(const QSize& size);

  protected:
    // Clicks on the two link labels.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Fills the labels: operating system, version, product name, notice, icon, comments.
    void FormCreate();

    QLabel* label3_;
    QLabel* label4_;
};
