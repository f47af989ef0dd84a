#pragma once
// The About box: product name, version, comments, contact links and the operating system.

#include <QDialog>

class TAboutBoxFrm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBoxFrm(QWidget* owner);

    // Opens "mailto:" and the support address.
    void Label3Click();
    // Opens the web address that Label4 shows.
    void Label4Click();
};
