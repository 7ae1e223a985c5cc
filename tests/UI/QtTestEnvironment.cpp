/*
 * Builds a single QApplication for the whole UI test run as a googletest global environment,
 * pointing XDG_CONFIG_HOME at a temporary folder and fixing the organization and application
 * names, so that settings written during the tests go there. The helpers keep the event loop
 * running while a test waits: pump runs it for a fixed time, and waitUntil runs it until a
 * condition holds or a deadline passes. DialogAnswerer polls on a timer for a modal dialog and
 * hands the first one to its callback; MessageBoxAnswerer uses it to record a message box's texts
 * and click a button by its label. TearDown waits for pool threads and pins loaded libraries
 * before the application is destroyed.
 */
#include "UI/QtTestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <memory>

namespace {

// Static, because QApplication keeps references to argc and argv for as long as it exists.
int argc = 1;
char arg0[] = "test_UI";
char* argv[] = {arg0, nullptr};

// Keeps every shared library loaded until the process ends, so that the leak
// checker can still name the GL driver and Qt plugins that keep memory to the end
// (the suppression list names them; an unloaded library has no name).
void pinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The main program's entry has an empty name and is skipped. RTLD_NOLOAD only touches
            // libraries that are already loaded, and RTLD_NODELETE keeps a later dlclose from
            // unloading them; returning 0 continues the walk.
            if (info->dlpi_name && std::strlen(info->dlpi_name) > 0)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        configDir = std::make_unique<QTemporaryDir>();
        // Set before QApplication is built, with overwrite on, so any existing value is replaced.
        setenv("XDG_CONFIG_HOME", configDir->path().toLocal8Bit().constData(), 1);
        QCoreApplication::setOrganizationName("SkyvellTest");
        QCoreApplication::setApplicationName("SkyvellTest");
        application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override {
        pinLoadedLibraries();
        // The pool's threads (background analyses) end now, not while the program exits
        // and the leak checker stops every thread.
        QThreadPool::globalInstance()->waitForDone();
        // The application is destroyed before its configuration folder is removed.
        application.reset();
        configDir.reset();
    }
    std::unique_ptr<QTemporaryDir> configDir;
    std::unique_ptr<QApplication> application;
};

// Googletest takes ownership of the environment and calls its SetUp before the first test.
QtEnvironment* environment = static_cast<QtEnvironment*>(::testing::AddGlobalTestEnvironment(new QtEnvironment));

}  // namespace

namespace uitest {

// Valid only between the environment's SetUp and TearDown.
QApplication& app() { return *environment->application; }

// The do-while runs at least one pass of events, even when ms is 0.
void pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    } while (timer.elapsed() < ms);
}

// The condition is checked before each pass, so an already true condition returns at once without
// processing events; false is returned only after the deadline has passed.
bool waitUntil(const std::function<bool()>& done, int deadlineMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > deadlineMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// The timer fires only while the event loop runs, for example inside a modal dialog's own loop or
// during waitUntil, so dialogs are answered from there.
DialogAnswerer::DialogAnswerer(std::function<void(QDialog*)> a, int deadlineMs)
    : answer(std::move(a)), deadline(deadlineMs) {
    clock.start();
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
    timer.start();
}

DialogAnswerer::~DialogAnswerer() { timer.stop(); }

void DialogAnswerer::poll() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // After an answer or after the deadline, any modal dialog that appears is rejected; after the
    // deadline the timer keeps running so that later dialogs are rejected too.
    if (expired || done) {
        // Nothing more is expected: whatever modal dialog shows now would never be answered.
        if (dialog) dialog->done(QDialog::Rejected);
        if (done) timer.stop();
        return;
    }
    // Only the first visible modal dialog is passed to the callback; done prevents a second
    // answer.
    if (dialog && dialog->isVisible()) {
        done = true;
        timer.stop();
        answer(dialog);
        return;
    }
    // expired is set at the same time, so the failure is reported only once.
    if (clock.elapsed() > deadline) {
        expired = true;
        ADD_FAILURE() << "no modal dialog was shown within " << deadline << " ms";
    }
}

// Mnemonic markers are removed before comparing, so a button labelled "&OK" matches "OK".
MessageBoxAnswerer::MessageBoxAnswerer(const QString& buttonText)
    : DialogAnswerer([this, buttonText](QDialog* dialog) {
          auto* box = qobject_cast<QMessageBox*>(dialog);
          if (!box) {
              ADD_FAILURE() << "the modal dialog is not a message box";
              dialog->done(QDialog::Rejected);
              return;
          }
          // The texts are copied before the click, so the test can read them after the box has
          // closed.
          text = box->text();
          informativeText = box->informativeText();
          for (QAbstractButton* b : box->buttons())
              if (QString(b->text()).remove('&') == buttonText) {
                  b->click();
                  return;
              }
          // If no button matches, the box is rejected so the test doesn't hang on it.
          ADD_FAILURE() << "no button " << buttonText.toStdString() << " in \"" << text.toStdString() << "\"";
          box->done(QDialog::Rejected);
      }) {}

}  // namespace uitest
