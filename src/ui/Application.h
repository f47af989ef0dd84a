#pragma once
// The application object of the program: an error escaping an event handler is shown to the user
// in a message box, and the program goes on.

#include <QApplication>

class TApplication : public QApplication {
  public:
    TApplication(int& argc, char** argv);

    // Delivers the event; an exception thrown by its handler is reported through the platform
    // seam with its text, and the event counts as not handled.
    bool notify(QObject* receiver, QEvent* event) override;
};
