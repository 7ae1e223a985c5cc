#include "UI/LaunchPanel.h"
#include "UI/MainWindow.h"
#include "UI/ViewPreferences.h"

#include <QApplication>

int main(int argc, char** argv) {
    QCoreApplication::setOrganizationName("Skyvell");
    QCoreApplication::setApplicationName("Skyvell");
    ViewPreferences prefs = ViewPreferences::load();
    prefs.applySoftwareRendererChoice();
    QSurfaceFormat::setDefaultFormat(prefs.surfaceFormat());
    QApplication app(argc, argv);
    MainWindow window(prefs);
    window.show();
    return app.exec();
}
