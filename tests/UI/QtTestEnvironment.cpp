#include "UI/QtTestEnvironment.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <memory>

namespace {

int argc = 1;
char arg0[] = "test_UI";
char* argv[] = {arg0, nullptr};

// Keeps every shared library loaded until the process ends, so that the leak
// checker can still name the GL driver and Qt plugins that keep memory to the end
// (the suppression list names them; an unloaded library has no name).
void pinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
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
        setenv("XDG_CONFIG_HOME", configDir->path().toLocal8Bit().constData(), 1);
        QCoreApplication::setOrganizationName("SkyvellTest");
        QCoreApplication::setApplicationName("SkyvellTest");
        application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override {
        pinLoadedLibraries();
        application.reset();
        configDir.reset();
    }
    std::unique_ptr<QTemporaryDir> configDir;
    std::unique_ptr<QApplication> application;
};

QtEnvironment* environment = static_cast<QtEnvironment*>(::testing::AddGlobalTestEnvironment(new QtEnvironment));

}  // namespace

namespace uitest {

QApplication& app() { return *environment->application; }

void pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    } while (timer.elapsed() < ms);
}

}  // namespace uitest
