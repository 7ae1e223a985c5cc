// Connects the scene to the view that hosts it: the scene's refresh requests
// become redraw requests of the widget.
#pragma once

#include "Toolkit/GTObservable.h"
#include "World/SVOpenGLInterface.h"

class QWidget;

class OpenGLViewBridge : public SVOpenGLInterface, public GTObserver {
  public:
    explicit OpenGLViewBridge(QWidget* view) : view(view) {}
    void refresh() override;
    void update(GTObservable* source, const char* change) override;

  private:
    QWidget* view;
};
