#include "SVClasses/CommandLine.h"
#include "SVClasses/Skyvell.h"
#include "SVClasses/TerminateHandler.h"
#include "Toolkit/Exceptions.h"
#include "UI/App/SkyvellApp.h"
#include "UI/View/ViewPreferences.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    std::set_terminate(my_verbose_terminate_handler);
    // Answered before any window system is needed.
    if (asksForVersion(argc, argv)) {
        std::fputs(versionLine("skyvell").c_str(), stdout);
        return 0;
    }
    if (asksForHelp(argc, argv)) {
        std::fputs(qPrintable(SkyvellApp::usage()), stdout);
        return 0;
    }
    SkyvellApp::Options options;
    try {
        options.supportDir = QString::fromStdString(takeSupportDirOption(argc, argv));
    } catch (const Exception& e) {
        std::fprintf(stderr, "skyvell: %s\n%s", e.what().c_str(), qPrintable(SkyvellApp::usage()));
        return 2;
    }
    QCoreApplication::setOrganizationName("Skyvell");
    QCoreApplication::setApplicationName("Skyvell");
    // Renderer choices apply before the first OpenGL context exists.
    ViewPreferences prefs = ViewPreferences::load();
    prefs.applySoftwareRendererChoice();
    QSurfaceFormat::setDefaultFormat(prefs.surfaceFormat());
    QApplication app(argc, argv);
    // Ties the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName("org.skyvell.Skyvell");
    QApplication::setWindowIcon(QIcon::fromTheme("org.skyvell.Skyvell"));

    QString error;
    if (!SkyvellApp::parseArguments(QCoreApplication::arguments(), options, error)) {
        std::fprintf(stderr, "skyvell: %s\n%s", qPrintable(error), qPrintable(SkyvellApp::usage()));
        return 2;
    }
    if (options.showHelp) {
        std::fputs(qPrintable(SkyvellApp::usage()), stdout);
        return 0;
    }
    // The program's one core object, handed to the desktop here and reached nowhere else.
    SkyvellApp skyvell(Skyvell::handle());
    try {
        skyvell.start(options);
    } catch (const Exception& e) {
        // Start-up already showed the reason; end cleanly instead of in the terminate handler.
        std::fprintf(stderr, "skyvell: could not start: %s\n", e.what().c_str());
        return 1;
    }
    return app.exec();
}
