// skyvell-init [--support-dir DIR]
//
// Starts the Skyvell core the way the desktop application does (support folders,
// settings, start-up steps), printing the version and every progress line, then
// shuts it down, which saves the settings file. Without --support-dir it uses the
// user's own support folder.
#include "SVClasses/CommandLine.h"
#include "SVClasses/ProgressListener.h"
#include "SVClasses/Skyvell.h"
#include "SVClasses/TerminateHandler.h"
#include "Toolkit/Exceptions.h"

#include <cstdio>
#include <exception>

namespace {

const char* const USAGE = "usage: skyvell-init [--support-dir DIR]\n"
                          "Starts and stops the Skyvell core on a support folder, printing each start-up step.\n"
                          "Options: -h, --help (this text), --version.\n";
const int PROGRESS_MAX = 100;
const float INIT_FROM = 0;  // percent, as the launch panel gives it
const float INIT_TO = 90;

class PrintingListener : public ProgressListener {
  public:
    void setPosition(int value, int max, const char* text) override {
        if (max > 0)
            std::printf("[%3d%%] %s\n", value * PROGRESS_MAX / max, text ? text : "");
        else
            std::printf("[ ...] %s\n", text ? text : "");
        std::fflush(stdout);
    }
    void setComplete() override {}
    void reset() override {}
    void setProgressType(ProgressIndication) override {}
    void setIndeterminate(bool) override {}
};

}  // namespace

int main(int argc, char** argv) {
    std::set_terminate(my_verbose_terminate_handler);
    if (asksForVersion(argc, argv)) {
        std::fputs(versionLine("skyvell-init").c_str(), stdout);
        return 0;
    }
    if (asksForHelp(argc, argv)) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    Skyvell& core = Skyvell::handle();
    try {
        core.setSupportFolder(takeSupportDirOption(argc, argv));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n%s", e.what().c_str(), USAGE);
        return 2;
    }
    if (argc > 1) {
        std::fprintf(stderr, "unexpected argument '%s'\n%s", argv[1], USAGE);
        return 2;
    }

    std::printf("Skyvell %s\n", Skyvell::getVersion().c_str());
    PrintingListener listener;
    listener.setPosition(0, PROGRESS_MAX, "Initializing...");
    try {
        core.init(&listener, INIT_FROM, INIT_TO);
        listener.setPosition(PROGRESS_MAX, PROGRESS_MAX, "Start-up finished.");
        listener.setComplete();
        std::printf("Support folder: %s\n", core.getSupportFolder().c_str());
        core.quit();
        std::printf("Settings saved: %s\n", core.getPrefsFile().c_str());
    } catch (const Exception& e) {
        std::fprintf(stderr, "skyvell-init: %s\n", e.what().c_str());
        return 1;
    }
    return 0;
}
