// One QApplication for the whole UI test program, created when the tests
// start (never while tests are only listed), with the per-user preferences
// redirected into a temporary folder.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <functional>

class QApplication;
class QDialog;

namespace uitest {
QApplication& app();
// Processes pending events for about `ms` milliseconds.
void pump(int ms);

// How long a test waits for something the application does by itself (a frame, a
// dialog): only a guard against a hang, generous enough for a sanitizer build on a
// busy machine.
constexpr int HANG_GUARD_MS = 60000;

// Processes events until `done` is true; false when the deadline passed first.
bool waitUntil(const std::function<bool()>& done, int deadlineMs = HANG_GUARD_MS);

// Answers the next modal dialog, however late it comes: polls until one is shown and
// runs `answer` on it (inside the dialog's own event loop). When none has shown within
// the deadline the test fails, and from then on every modal dialog that shows up is
// rejected at once, until this object goes: no test is ever left in a modal loop.
class DialogAnswerer {
  public:
    explicit DialogAnswerer(std::function<void(QDialog*)> answer, int deadlineMs = HANG_GUARD_MS);
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    bool answered() const { return done; }

  private:
    void poll();

    std::function<void(QDialog*)> answer;
    int deadline;
    QElapsedTimer clock;
    QTimer timer;
    bool done = false;
    bool expired = false;
};

// Presses the button with the given text in the next message box, and keeps its text.
class MessageBoxAnswerer : public DialogAnswerer {
  public:
    explicit MessageBoxAnswerer(const QString& buttonText);
    QString text;             // the box's main text
    QString informativeText;  // its details
};
}  // namespace uitest
