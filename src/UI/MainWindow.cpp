#include "UI/MainWindow.h"

#include "UI/MessageField.h"
#include "UI/MouseModeSelector.h"
#include "UI/OGLView.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int DEFAULT_WIDTH = 1024;
constexpr int DEFAULT_HEIGHT = 768;
}

MainWindow::MainWindow(const ViewPreferences& prefs, QWidget* parent)
    : QMainWindow(parent), glView(new OGLView(prefs)), selector(new MouseModeSelector),
      message(new MessageField) {
    setObjectName("mainWindow");
    setWindowTitle("Skyvell");
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(glView, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(4, 0, 4, 2);
    bottom->addWidget(selector);
    bottom->addWidget(message, 1);
    layout->addLayout(bottom);
    setCentralWidget(central);

    // Reserved for the panels that follow; hidden until they have content.
    addPanelDock(tr("Information"), "informationDock", Qt::RightDockWidgetArea);
    addPanelDock(tr("Attributes"), "attributesDock", Qt::RightDockWidgetArea);
    addPanelDock(tr("Graph"), "graphDock", Qt::BottomDockWidgetArea);
    addPanelDock(tr("Playback"), "playbackDock", Qt::BottomDockWidgetArea);
    resize(DEFAULT_WIDTH, DEFAULT_HEIGHT);
}

QDockWidget* MainWindow::addPanelDock(const QString& title, const QString& name, Qt::DockWidgetArea area) {
    auto* dock = new QDockWidget(title, this);
    dock->setObjectName(name);
    dock->setWidget(new QWidget(dock));
    addDockWidget(area, dock);
    dock->hide();
    return dock;
}
