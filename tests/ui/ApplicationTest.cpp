// An error thrown inside an event handler is shown with its text and the program goes on.

#include <QPushButton>
#include <QTest>

#include <stdexcept>

#include "support/UiTestSupport.h"
#include "ui/Application.h"

class ApplicationTest : public QObject {
    Q_OBJECT
  private slots:
    void errorInHandlerIsShownAndRunGoesOn();
};

// The first click throws. The application must show the exception text once through the message
// seam and keep dispatching events, so the second click still reaches the handler and adds no
// message.
void ApplicationTest::errorInHandlerIsShownAndRunGoesOn() {
    uitest::MessageRecorder recorder;
    QPushButton button("Compute");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] {
        if (++clicks == 1) throw std::runtime_error("Out of memory while computing");
    });
    button.show();
    // The clicks are made only once the window is shown on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(recorder.messages, QStringList{"Out of memory while computing"});
    QTest::mouseClick(&button, Qt::LeftButton);  // the window still works
    QCOMPARE(clicks, 2);
    QCOMPARE(recorder.messages.size(), 1);
    button.close();
    QVERIFY(uitest::VisibleTopLevels().isEmpty());
}

int main(int argc, char** argv) {
    // The application object is built before any test runs, so its handling of exceptions thrown
    // inside event handlers is active for the clicks.
    TApplication application(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ApplicationTest.moc"
