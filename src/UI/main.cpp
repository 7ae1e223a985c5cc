#include "SVClasses/CommandLine.h"
#include "SVClasses/Skyvell.h"
#include "SVClasses/TerminateHandler.h"
#include "Toolkit/Exceptions.h"
#include "UI/LaunchPanel.h"
#include "UI/LaunchProgressListener.h"
#include "UI/MainWindow.h"
#include "UI/MessageField.h"
#include "UI/QtMessageArea.h"
#include "UI/QtUIProvider.h"
#include "UI/ViewPreferences.h"

#include <QApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    std::set_terminate(my_verbose_terminate_handler);
    std::string supportDir;
    try {
        supportDir = takeSupportDirOption(argc, argv);
    } catch (const Exception& e) {
        std::fprintf(stderr, "skyvell: %s\nusage: skyvell [--support-dir DIR] [FILE...]\n", e.what().c_str());
        return 2;
    }
    QCoreApplication::setOrganizationName("Skyvell");
    QCoreApplication::setApplicationName("Skyvell");
    ViewPreferences prefs = ViewPreferences::load();
    prefs.applySoftwareRendererChoice();
    QSurfaceFormat::setDefaultFormat(prefs.surfaceFormat());
    QApplication app(argc, argv);

    LaunchPanel panel(QString("Version %1").arg(QString::fromStdString(Skyvell::getVersion())));
    panel.showCentred();
    LaunchProgressListener listener(&panel);
    listener.setPosition(0, 100, "Initializing...");
    QtUIProvider ui(&panel);
    ui.setShared();
    Skyvell::handle().setSupportFolder(supportDir);
    Skyvell::handle().init(&listener, 0, 90);
    listener.setPosition(90, 100, "Loading main window...");
    MainWindow window(prefs);
    ui.setParentWindow(&window);
    QtMessageArea messageArea(window.messageField());
    Skyvell::handle().setMessageArea(&messageArea);
    Skyvell::handle().getMessageArea().displayMessage("", 0);
    listener.setPosition(100, 100, "Start-up finished.");
    listener.setComplete();
    panel.close();
    window.show();
    int rc = app.exec();
    Skyvell::handle().quit();
    Skyvell::handle().setMessageArea(nullptr);
    return rc;
}
