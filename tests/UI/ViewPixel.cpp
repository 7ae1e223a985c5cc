#include "UI/ViewPixel.h"

#include "UI/View/OGLView.h"
#include "World/World3D.h"

#include <GL/gl.h>
#include <GL/glu.h>

QPointF viewPixelOf(OGLView* view, World3D* world, double sx, double sy, double sz) {
    view->makeCurrent();
    world->display();
    GLdouble model[16], projm[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projm);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx, wy, wz;
    gluProject(sx, sy, sz, model, projm, viewport, &wx, &wy, &wz);
    view->doneCurrent();
    const double dpr = view->devicePixelRatioF();
    return QPointF(wx / dpr, view->height() - wy / dpr);
}
