#include "World/World3D.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>

#include "Elevation/Elevation.h"
#include "SVClasses/Log.h"
#include "World/Terrain.h"
#include "World/Texture.h"
#include "World/WorldObject.h"

namespace {

constexpr float AXIS_LENGTH = 1000000.0f;  // half length of the centre axes, scene units
constexpr float DEG_TO_RAD = 0.017453292f;
constexpr int PICK_SIZE = 5;                // [px] side of the square picked by select()
constexpr int DEPTH_PICK_SIZE = 1;          // [px] side of the square read by getCoordinates()
constexpr double MAX_DEPTH = 4294967295.0;  // selection depths span the full 32 bits

bool hasExtension(const char* name) {
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return ext && std::strstr(ext, name) != nullptr;
}

}  // namespace

World3D::World3D(const GTProjection* projection, float verticalScale) : proj(projection), zScale(verticalScale) {
    Elevation::shared().addObserver(this, GTObservable::PRIORITY_NORMAL);
}

World3D::~World3D() {
    // The catalogue outlives every scene; a dangling observer would be called later.
    Elevation::shared().removeObserver(this);
}

// ---- object list -------------------------------------------------------------------------

void World3D::add(WorldObject* obj) {
    if (!obj) return;
    if (auto* t = dynamic_cast<Terrain*>(obj)) terrain = t;
    obj->setWorld(this);
    objects.push_back(obj);
}

void World3D::remove(WorldObject* obj) {
    auto it = std::find(objects.begin(), objects.end(), obj);
    if (it != objects.end()) objects.erase(it);
}

// ---- redraw requests -----------------------------------------------------------------------

void World3D::setNeedsDisplay(bool dynamicOnly) const {
    if (!needsDisplay) {
        onlyDynamic = dynamicOnly;
        needsDisplay = true;
        refresh();
    } else if (!dynamicOnly) {
        onlyDynamic = false;
    }
}

// ---- settings and state --------------------------------------------------------------------

void World3D::setProjection(const GTProjection* p) {
    proj = p;
    if (proj) {
        for (WorldObject* o : objects) o->projectionChanged(*proj);
    }
    setNeedsDisplay(false);
}

void World3D::setVerticalScale(float s) {
    float old = zScale;
    zScale = s;
    for (WorldObject* o : objects) o->zScaleChanged(old, s);
    setNeedsDisplay(false);
}

void World3D::update(GTObservable* source, const char* change) {
    (void)source;
    if (change && std::strcmp(change, "INTERPOLATION") == 0) {
        for (WorldObject* o : objects) o->zScaleChanged(zScale, zScale);
        setNeedsDisplay(false);
    }
}

void World3D::loadProjectionMatrix() const {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // An empty viewport has no aspect: draw as a square rather than divide by zero.
    double aspect = (width > 0 && height > 0) ? double(width) / double(height) : 1.0;
    gluPerspective(fov, aspect, clipNear, clipFar);
    glMatrixMode(GL_MODELVIEW);
}

void World3D::setDisplaySize(float w, float h) {
    width = w;
    height = h;
    loadProjectionMatrix();
    glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
}

void World3D::getDisplaySize(int& w, int& h) const {
    w = static_cast<int>(std::lround(width));
    h = static_cast<int>(std::lround(height));
}

void World3D::applyLight() const {
    glLightfv(GL_LIGHT0, GL_AMBIENT, light0.ambient);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light0.specular);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light0.diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, light0.position);
}

void World3D::setLight(const WorldLight& l) {
    light0 = l;
    applyLight();
    if (enableLighting)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
}

void World3D::setSelectionColor(const float rgb[3]) {
    for (int i = 0; i < 3; ++i) selColor[i] = rgb[i];
}

float World3D::getGroundZValue(const GTCoordinates& position) const {
    return terrain ? terrain->getGroundZValue(position) : 0.0f;
}

// ---- camera --------------------------------------------------------------------------------

void World3D::setAngles(float theta, float phi) {
    view.theta = theta;
    view.phi = phi;
}

void World3D::setDistance(float d) { view.distance = d; }

void World3D::setCenter(float x, float y, float z) {
    view.centerX = x;
    view.centerY = y;
    view.centerZ = z;
}

void World3D::setCenter(const GTCoordinates& position) {
    if (!proj) return;
    GTPoint p = proj->project(position);
    float z = std::isnan(position.alt) ? getGroundZValue(position) : static_cast<float>(position.alt * zScale);
    setCenter(static_cast<float>(p.x), static_cast<float>(p.y), z);
}

void World3D::rotate(float dTheta, float dPhi) {
    view.theta += dTheta / 3.0f;
    while (view.theta >= 360.0f) view.theta -= 360.0f;
    view.phi += dPhi / 3.0f;
    while (view.phi < 0.0f) view.phi += 360.0f;
}

void World3D::zoom(float percent) { view.distance += view.distance * percent / 100.0f; }

void World3D::translate(float dx, float dy, float dz) {
    float a = view.distance / 10.0f;
    float b = view.distance / -10.0f;
    float t = view.theta * 3.1415927f / 180.0f;
    float u = a * dx / 50.0f;
    float v = b * dy / 50.0f;
    float w = a * dz / 50.0f;
    view.centerX -= u * std::cos(t) + v * std::sin(t);
    view.centerY -= v * std::cos(t) - u * std::sin(t);
    view.centerZ += w;
}

void World3D::centerAround(const GTRectangle& area) {
    double e = area.height;
    if (width > 0 && height > 0 && area.height != 0 && area.width / area.height > double(width) / double(height)) {
        e = area.width * (double(height) / double(width));
    }
    clipNear = static_cast<float>(e / 1000.0);
    clipFar = static_cast<float>(e * 20.0);
    loadProjectionMatrix();
    glFogf(GL_FOG_START, clipNear * 100.0f);
    glFogf(GL_FOG_END, clipFar / 5.0f);
    setCenter(static_cast<float>(area.x + 0.5 * area.width), static_cast<float>(area.y - 0.5 * area.height), 0.0f);
    float d = static_cast<float>(e * 1.1 / std::sin(fov * DEG_TO_RAD));
    if (!(d < clipFar - 1.0f)) d = clipFar - 1.0f;
    view.distance = d;
}

// ---- drawing -------------------------------------------------------------------------------

void World3D::initOpenGL() {
    glClearColor(bgColor[0], bgColor[1], bgColor[2], bgColor[3]);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);

    // Both buffers start clean. An off-screen framebuffer (or a single-buffered surface)
    // has only the buffer it draws to.
    GLint fbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    if (fbo == 0 && doubleBuffered) {
        glDrawBuffer(GL_FRONT);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawBuffer(GL_BACK);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glCullFace(GL_BACK);
    if (drawBackside)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);

    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glEnable(GL_LIGHT0);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1.0, clipNear, clipFar);
    glMatrixMode(GL_MODELVIEW);

    WorldLight l;
    const float position[4] = {-1.0f, -1.4f, 1.0f, 0.0f};  // directional
    const float diffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    const float ambient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    const float specular[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    std::copy(position, position + 4, l.position);
    std::copy(diffuse, diffuse + 4, l.diffuse);
    std::copy(ambient, ambient + 4, l.ambient);
    std::copy(specular, specular + 4, l.specular);
    setLight(l);

    glEnable(GL_MULTISAMPLE);
    if (hasExtension("GL_NV_multisample_filter_hint")) {
        glHint(GL_MULTISAMPLE_FILTER_HINT_NV, GL_NICEST);
    }

    // Fog stays off until the view settings turn it on; centerAround sets its range.
    glFogi(GL_FOG_MODE, GL_EXP);
    glFogfv(GL_FOG_COLOR, bgColor);
    glFogf(GL_FOG_DENSITY, 0.3f);
    glHint(GL_FOG_HINT, GL_NICEST);
}

void World3D::loadViewMatrix() const {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -view.distance);
    glRotatef(view.phi, 1.0f, 0.0f, 0.0f);
    glRotatef(view.theta, 0.0f, 0.0f, 1.0f);
}

void World3D::display() {
    needsDisplay = false;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, drawWireframe ? GL_LINE : GL_FILL);

    loadViewMatrix();
    if (drawCenter) {
        glDisable(GL_LIGHTING);
        glLineWidth(1.0f);
        glBegin(GL_LINES);
        glColor3f(1, 0, 0);
        glVertex3f(-AXIS_LENGTH, 0, 0);
        glVertex3f(AXIS_LENGTH, 0, 0);
        glColor3f(0, 1, 0);
        glVertex3f(0, -AXIS_LENGTH, 0);
        glVertex3f(0, AXIS_LENGTH, 0);
        glColor3f(0, 0, 1);
        glVertex3f(0, 0, -AXIS_LENGTH);
        glVertex3f(0, 0, AXIS_LENGTH);
        glEnd();
        glEnable(GL_LIGHTING);
    }
    glTranslatef(-view.centerX, -view.centerY, -view.centerZ);

    // Placed after the camera transformation, so the light stays fixed in the scene.
    applyLight();
    if (enableLighting) glEnable(GL_LIGHTING);

    for (WorldObject* o : objects) {
        if (o->isVisible()) o->render();
    }
    for (WorldObject* o : objects) {
        if (o->isVisible()) o->renderAfter();
    }
}

void World3D::sendLinePoint(const GTCoordinates& c) const {
    GTPoint p = proj->project(c);
    float z = std::isnan(c.alt) ? getGroundZValue(c) : static_cast<float>(c.alt * zScale);
    glVertex3d(p.x, p.y, z);
}

void World3D::displayDynamic() const {
    onlyDynamic = false;
    needsDisplay = false;
    for (WorldObject* o : objects) {
        if (o->isVisible()) o->renderDynamic();
    }
    if (willDrawLine && proj) {
        glDisable(GL_LIGHTING);
        glEnable(GL_LINE_SMOOTH);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glLineWidth(1.0f);
        glColor3fv(selColor);
        glBegin(GL_LINES);
        sendLinePoint(point1);
        sendLinePoint(point2);
        glEnd();
        glEnable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glDisable(GL_LINE_SMOOTH);
        glEnable(GL_DEPTH_TEST);
    }
}

void World3D::rebuildEverything() {
    initOpenGL();
    if (terrain && terrain->getMap()) {
        const_cast<Texture*>(terrain->getMap())->rebuildGLObject();
    }
    for (WorldObject* o : objects) o->rebuildGLObject();
    setNeedsDisplay(false);
}

void World3D::drawLine(const GTCoordinates& a, const GTCoordinates& b) {
    willDrawLine = true;
    point1 = a;
    point2 = b;
    setNeedsDisplay(true);
}

void World3D::eraseLine() {
    if (!willDrawLine) return;
    willDrawLine = false;
    setNeedsDisplay(true);
}

// ---- picking -------------------------------------------------------------------------------

int World3D::pick(int x, int y, int size, unsigned* buffer) const {
    glSelectBuffer(SELECT_BUF_SIZE, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPickMatrix(x, y, size, size, viewport);
    double aspect = (width > 0 && height > 0) ? double(width) / double(height) : 1.0;
    gluPerspective(fov, aspect, clipNear, clipFar);

    loadViewMatrix();
    glTranslatef(-view.centerX, -view.centerY, -view.centerZ);
    glDisable(GL_LIGHT0);

    // First name: the object's index in the list; second: the item inside the object.
    glPushName(0);
    for (size_t i = 0; i < objects.size(); ++i) {
        const WorldObject* o = objects[i];
        if (!o->isVisible()) continue;
        glLoadName(static_cast<GLuint>(i));
        glPushName(0);
        o->select();
        glPopName();
    }
    return glRenderMode(GL_RENDER);
}

void World3D::restoreAfterPick() const {
    glEnable(GL_LIGHT0);
    loadProjectionMatrix();
}

SelectionResult World3D::select(int x, int y) const {
    // A label on top of the scene wins: the last object drawn is on top.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if (!(*it)->isVisible()) continue;
        if (const unsigned id = (*it)->labelAt(x, y)) return (*it)->getSelectedItem(id);
    }
    GLuint buffer[SELECT_BUF_SIZE];
    int hits = pick(x, y, PICK_SIZE, buffer);
    SelectionResult result;
    if (hits < 0) {
        warning(__FILE__, __LINE__, "Too many hits in selection process");
        restoreAfterPick();
        return result;
    }
    // Records: name count, minimum depth, maximum depth, names.
    bool found = false;
    int bestPriority = 0;
    GLuint bestDepth = 0;
    GLuint bestObject = 0;
    GLuint bestItem = 0;
    const GLuint* rec = buffer;
    const GLuint* end = buffer + SELECT_BUF_SIZE;
    for (int h = 0; h < hits && rec + 3 <= end; ++h) {
        GLuint names = rec[0];
        if (names != 2) {
            std::cerr << __FILE__ << ":" << __LINE__ << " Stack size == " << names << std::endl;
            break;
        }
        if (rec + 5 > end) break;
        // The highest priority wins, then the nearest.
        const int priority = rec[3] < objects.size() ? objects[rec[3]]->pickPriority() : 0;
        if (!found || priority > bestPriority || (priority == bestPriority && rec[1] < bestDepth)) {
            found = true;
            bestPriority = priority;
            bestDepth = rec[1];
            bestObject = rec[3];
            bestItem = rec[4];
        }
        rec += 5;
    }
    restoreAfterPick();
    if (found && bestObject < objects.size()) {
        result = objects[bestObject]->getSelectedItem(bestItem);
    }
    return result;
}

GTCoordinates World3D::getCoordinates(int x, int y) const {
    GLuint buffer[SELECT_BUF_SIZE];
    int hits = pick(x, y, DEPTH_PICK_SIZE, buffer);
    restoreAfterPick();
    if (hits < 0) {
        warning(__FILE__, __LINE__, "Too many hits in selection process");
        return GTCoordinates();
    }
    GLuint minDepth = std::numeric_limits<GLuint>::max();
    const GLuint* rec = buffer;
    const GLuint* end = buffer + SELECT_BUF_SIZE;
    for (int h = 0; h < hits && rec + 3 <= end; ++h) {
        GLuint names = rec[0];
        minDepth = std::min(minDepth, rec[1]);
        if (names != 2) {
            std::cerr << __FILE__ << ":" << __LINE__ << " Stack size == " << names << std::endl;
            break;
        }
        rec += 3 + names;
    }

    // The model-view is still the camera transformation set up for picking.
    GLdouble model[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble X, Y, Z;
    if (!proj || gluUnProject(x, y, minDepth / MAX_DEPTH, model, projection, viewport, &X, &Y, &Z) != GL_TRUE) {
        std::cerr << "Could not unProject" << std::endl;
        return GTCoordinates();
    }
    return proj->unProject(GTPoint(X, Y, Z / zScale));
}
