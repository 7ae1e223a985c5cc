#include "UI/OGLView.h"

#include "SVClasses/Log.h"

#include <GL/gl.h>

OGLView::OGLView(const ViewPreferences& p, QWidget* parent) : QOpenGLWidget(parent), prefs(p) {
    setObjectName("oglView");
    setFormat(prefs.surfaceFormat());
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
}

OGLView::~OGLView() = default;

bool OGLView::isSoftwareRendererName(const QString& name) {
    return name.contains("llvmpipe", Qt::CaseInsensitive) || name.contains("softpipe", Qt::CaseInsensitive) ||
           name.contains("Software Rasterizer", Qt::CaseInsensitive);
}

void OGLView::initializeGL() {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    renderer = r ? QString::fromLatin1(r) : QString();
    swDetected = isSoftwareRendererName(renderer);
    if (swDetected && !prefs.swRenderer)
        debug("Using software rendering even though it has not been enabled.");
}

void OGLView::paintGL() {
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void OGLView::resizeGL(int, int) {}
