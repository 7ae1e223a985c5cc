// Connects the scene to the view that hosts it: the scene's refresh requests
// become redraw requests of the widget.
#pragma once

#include "World/SVOpenGLInterface.h"

class QWidget;

class OpenGLViewBridge : public SVOpenGLInterface {
  public:
    explicit OpenGLViewBridge(QWidget* view) : view(view) {}
    void refresh() override;

  private:
    QWidget* view;
};
