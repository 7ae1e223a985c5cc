// The main window: the 3D view with its mouse-mode selector and message
// field, menus, and docks kept for the analysis panels.
#pragma once

#include "UI/ViewPreferences.h"

#include <QMainWindow>

class MessageField;
class MouseModeSelector;
class OGLView;
class QDockWidget;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const ViewPreferences& prefs, QWidget* parent = nullptr);

    OGLView* view() const { return glView; }
    MouseModeSelector* modeSelector() const { return selector; }
    MessageField* messageField() const { return message; }

private:
    QDockWidget* addPanelDock(const QString& title, const QString& name, Qt::DockWidgetArea area);

    OGLView* glView;
    MouseModeSelector* selector;
    MessageField* message;
};
