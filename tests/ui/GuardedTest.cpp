// An error thrown inside a handler is shown with its text at the handler's boundary, never
// crosses the toolkit's event delivery, and the program goes on.

#include <QPushButton>
#include <QTest>

#include <new>
#include <optional>
#include <stdexcept>

#include "support/UiTestSupport.h"
#include "ui/Guarded.h"

// Tests ui::Guarded: a wrapped click handler turns a thrown error into one shown message and keeps
// receiving clicks, and a wrapped callback answers an empty optional when it throws.
class GuardedTest : public QObject {
    Q_OBJECT
  private slots:
    void errorInHandlerIsShownAndRunGoesOn_data();
    void errorInHandlerIsShownAndRunGoesOn();
    void callbackAnswersItsValueOrNothing();
    void cleanup();
};

// Qt Test runs this after each test function, so a window left visible fails the test that left
// it.
void GuardedTest::cleanup() {
    QVERIFY(uitest::VisibleTopLevels().isEmpty());
}

void GuardedTest::errorInHandlerIsShownAndRunGoesOn_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    // The kind column picks the throw in the handler: 0 a std::runtime_error, 1 a std::bad_alloc,
    // 2 an int, which carries no text and so expects the generic message. The bad_alloc row takes
    // its text from what(), because that wording depends on the library.
    QTest::newRow("runtime_error") << 0 << "Out of memory while computing";
    QTest::newRow("bad_alloc") << 1 << QString::fromLatin1(std::bad_alloc().what());
    QTest::newRow("not an exception class") << 2 << "Unknown error";
}

void GuardedTest::errorInHandlerIsShownAndRunGoesOn() {
    QFETCH(int, kind);
    QFETCH(QString, shown);
    uitest::MessageRecorder recorder;
    QPushButton button("Compute");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, ui::Guarded([&clicks, kind] {
        // Only the first click throws, so clicks reaching 2 proves the second click was still
        // delivered after the error.
        if (++clicks > 1) return;
        if (kind == 0) throw std::runtime_error("Out of memory while computing");
        if (kind == 1) throw std::bad_alloc();
        throw 42;
    }));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(recorder.messages, QStringList{shown});
    QTest::mouseClick(&button, Qt::LeftButton);  // the button still works
    QCOMPARE(clicks, 2);
    QCOMPARE(recorder.messages.size(), 1);
    button.close();
}

void GuardedTest::callbackAnswersItsValueOrNothing() {
    uitest::MessageRecorder recorder;
    // 8 answers 4, while 7 throws, answers an empty optional and leaves "odd" as the only message.
    const auto half = ui::Guarded([](int n) -> std::optional<int> {
        if (n % 2 != 0) throw std::invalid_argument("odd");
        return n / 2;
    });
    QCOMPARE(half(8), std::optional<int>(4));
    QCOMPARE(half(7), std::optional<int>());
    QCOMPARE(recorder.messages, QStringList{"odd"});
}

QTEST_MAIN(GuardedTest)

#include "GuardedTest.moc"
