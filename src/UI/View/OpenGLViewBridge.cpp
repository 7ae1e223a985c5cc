#include "UI/View/OpenGLViewBridge.h"

#include <QWidget>

void OpenGLViewBridge::refresh() { view->update(); }
