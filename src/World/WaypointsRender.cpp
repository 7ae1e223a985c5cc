#include "World/WaypointsRender.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cmath>
#include <iterator>

#include "Toolkit/Projection.h"
#include "Waypoint/GeoDB.h"
#include "Waypoint/Waypoint.h"
#include "World/SymbolIconSource.h"
#include "World/World3D.h"

namespace {

constexpr float SHININESS = 50.0f;
constexpr int SPHERE_SLICES = 10;
constexpr int SPHERE_STACKS = 5;
constexpr float SIZE_PER_DISTANCE = 1.0f / 500.0f;  // symbol scale per unit of view distance

// A sphere of quad strips around the z axis. GLU's sphere closes its poles with triangle
// fans, which make Mesa's software renderer crash when such a display list is picked while
// the pole points straight at the eye.
void drawSphere(float radius, int slices, int stacks) {
    const float pi = 3.1415927f;
    for (int i = 0; i < stacks; ++i) {
        float phi0 = pi * i / stacks, phi1 = pi * (i + 1) / stacks;
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j <= slices; ++j) {
            float theta = 2 * pi * j / slices;
            float c = std::cos(theta), s = std::sin(theta);
            for (float phi : {phi0, phi1}) {
                float nx = std::sin(phi) * c, ny = std::sin(phi) * s, nz = std::cos(phi);
                glNormal3f(nx, ny, nz);
                glVertex3f(radius * nx, radius * ny, radius * nz);
            }
        }
        glEnd();
    }
}

bool hasNaN(const GTRectangle& r) {
    return std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.width) || std::isnan(r.height);
}

}  // namespace

WaypointsRender::WaypointsRender() : graphicAttr(std::make_unique<GraphicAttributes>()) { area.reset(); }

WaypointsRender::WaypointsRender(const GeoDB& database, World3D* scene)
    : WorldObject(scene), graphicAttr(std::make_unique<GraphicAttributes>()), waypointsDB(&database) {
    area.reset();
}

WaypointsRender::~WaypointsRender() {
    if (listNum != 0) glDeleteLists(listNum, 2);
    waypoints.clear();
}

void WaypointsRender::setAttributesFrom(const WaypointsRender& other) {
    showsLabels = other.showsLabels;
    rep = other.rep;
    symbolSize = other.symbolSize;
    for (int k = 0; k < 3; ++k) color[k] = other.color[k];
    displayListInvalid = true;
}

WaypointsRender::WaypointRepresentation WaypointsRender::representationFromInt(int value,
                                                                               WaypointRepresentation fallback) {
    switch (value) {
    case Point: return Point;
    case Sphere: return Sphere;
    case DoubleCone: return DoubleCone;
    case Line: return Line;
    default: return fallback;
    }
}

void WaypointsRender::setSymbol(WaypointRepresentation r) {
    rep = r;
    displayListInvalid = true;
}

void WaypointsRender::setColor(const float rgb[3]) {
    for (int k = 0; k < 3; ++k) color[k] = rgb[k];
}

void WaypointsRender::setArea(const GTRectangle& a) {
    area = a;
    waypointListInvalid = true;
    displayListInvalid = true;
}

// ---- entries -------------------------------------------------------------------------------

unsigned WaypointsRender::identifierFor(Positionable* p) const {
    auto it = ids.find(p);
    if (it != ids.end()) return it->second;
    unsigned id = nextId++;
    ids[p] = id;
    idPoints[id] = p;
    return id;
}

void WaypointsRender::placeEntry(WaypointRenderParameters& e) const {
    const GTProjection* proj = world ? world->getProjection() : nullptr;
    const GTCoordinates& c = e.point->getPosition();
    GTPoint p = proj ? proj->project(GTCoordinates(c.lat, c.lon)) : GTPoint(0, 0, 0);
    // Waypoints stand on the terrain, whatever their own altitude.
    p.z = world ? world->getGroundZValue(c) : 0.0;
    e.coords = p;
}

void WaypointsRender::makeLabel(WaypointRenderParameters& e) const {
    const auto* w = dynamic_cast<const Waypoint*>(e.point);
    std::string name = w ? w->getName() : std::string();
    const GraphicAttributes& g = *graphicAttr;
    if (e.nameTex) {
        e.nameTex->setString(name, g.stringAttributes, g.secStringAttributes);
    } else {
        e.nameTex = std::make_unique<StringTexture>(name, g.stringAttributes, g.secStringAttributes, g.textColor,
                                                    g.boxColor, g.borderColor);
    }
    const SymbolIconSource* icons = SymbolIconSource::shared();
    e.nameTex->setIcon(icons && w ? icons->iconForSymbol(w->getSymbol()) : RGBAImage());
}

void WaypointsRender::createWaypointRender(Positionable* p) const {
    WaypointRenderParameters& e = waypoints[p];
    e.point = p;
    e.id = identifierFor(p);
    placeEntry(e);
    makeLabel(e);
}

void WaypointsRender::createWaypointsList() const {
    waypoints.clear();
    if (waypointsDB) {
        std::set<Positionable*> shown = hasNaN(area) ? waypointsDB->getAllPoints() : waypointsDB->getSet(area);
        for (Positionable* p : shown) createWaypointRender(p);
    }
    waypointListInvalid = false;
}

unsigned WaypointsRender::waypointAdded(Positionable* p) {
    if (!p) return 0;
    createWaypointRender(p);
    displayListInvalid = true;
    return ids[p];
}

void WaypointsRender::waypointModified(Positionable* p) {
    auto it = waypoints.find(p);
    if (it == waypoints.end()) return;
    placeEntry(it->second);
    makeLabel(it->second);
    displayListInvalid = true;
}

unsigned WaypointsRender::waypointDeleted(Positionable* p) {
    unsigned next = 0;
    auto it = waypoints.find(p);
    if (it != waypoints.end()) {
        if (selected && selectedPoint == p) {
            if (it != waypoints.begin())
                next = std::prev(it)->second.id;
            else if (std::next(it) != waypoints.end())
                next = std::next(it)->second.id;
        }
        waypoints.erase(it);
    }
    // The database destroys the waypoint: no pointer to it may stay behind.
    if (selectedPoint == p) selectedPoint = nullptr;
    auto idIt = ids.find(p);
    if (idIt != ids.end()) {
        idPoints.erase(idIt->second);
        ids.erase(idIt);
    }
    displayListInvalid = true;
    return next;
}

unsigned WaypointsRender::getSelectionId(const Positionable* p) const {
    for (const auto& [point, e] : waypoints) {
        if (point == p) return e.id;
    }
    return 0;
}

Positionable* WaypointsRender::getSelectedWaypoint() const { return selected ? selectedPoint : nullptr; }

size_t WaypointsRender::numberOfWaypoints() const {
    if (waypointListInvalid) createWaypointsList();
    return waypoints.size();
}

const WaypointRenderParameters* WaypointsRender::entryForId(unsigned id) const {
    if (id == 0) return nullptr;
    auto it = idPoints.find(id);
    if (it == idPoints.end()) return nullptr;
    auto e = waypoints.find(it->second);
    return e == waypoints.end() ? nullptr : &e->second;
}

// ---- scene notifications -------------------------------------------------------------------

void WaypointsRender::projectionChanged(const GTProjection& projection) {
    (void)projection;
    for (auto& [p, e] : waypoints) placeEntry(e);
    displayListInvalid = true;
}

void WaypointsRender::zScaleChanged(float oldScale, float newScale) {
    (void)oldScale;
    (void)newScale;
    for (auto& [p, e] : waypoints) {
        e.coords.z = world ? world->getGroundZValue(e.point->getPosition()) : 0.0;
    }
    displayListInvalid = true;
}

void WaypointsRender::rebuildGLObject() {
    // Lists and label textures belonged to the previous context.
    listNum = 0;
    for (auto& [p, e] : waypoints) {
        if (e.nameTex) e.nameTex->forgetTexture();
    }
    waypointListInvalid = true;
    displayListInvalid = true;
}

GTCube WaypointsRender::getBoundingBox() const {
    if (!waypointsDB || waypointsDB->size() == 0) return GTCube();
    const GTRectangle& r = waypointsDB->getBoundingBox();
    return GTCube(r.x, r.y, 0.0, r.width, r.height, 0.0);
}

// ---- display lists -------------------------------------------------------------------------

float WaypointsRender::symbolScale() const {
    float distance = world ? world->getView().distance : 1.0f;
    return distance * SIZE_PER_DISTANCE * symbolSize;
}

void WaypointsRender::drawSymbol() const {
    if (rep == Point) {
        glPointSize(POINT_SYMBOL_SIZE);
        glBegin(GL_POINTS);
        glVertex3f(0, 0, 0);
        glEnd();
    } else {
        glCallList(listNum);
    }
}

void WaypointsRender::compileSymbol() const {
    const float a = symbolScale();
    GLUquadric* q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);
    gluQuadricNormals(q, GLU_SMOOTH);
    glNewList(listNum, GL_COMPILE);
    if (!waypoints.empty()) {
        switch (rep) {
        case Sphere: drawSphere(a, SPHERE_SLICES, SPHERE_STACKS); break;
        case DoubleCone:
            // A diamond standing on its tip, 2a high.
            glPushMatrix();
            gluCylinder(q, 0.0, a / 2, a, SPHERE_SLICES, 1);
            glTranslatef(0, 0, a);
            gluCylinder(q, a / 2, 0.0, a, SPHERE_SLICES, 1);
            glPopMatrix();
            break;
        case Line:
            glBegin(GL_LINES);
            glVertex3f(0, 0, 2 * a);
            glVertex3f(0, 0, 0);
            glEnd();
            break;
        case Point: break;
        }
    }
    glEndList();
    gluDeleteQuadric(q);
}

void WaypointsRender::createGLList() const {
    if (listNum == 0) {
        listNum = glGenLists(2);
        if (listNum == 0) return;
        glNewList(listNum, GL_COMPILE);
        drawSphere(1.0f, SPHERE_SLICES, SPHERE_STACKS);
        glEndList();
    }
    const bool unlit = rep == Point || rep == Line;
    glNewList(listNum + 1, GL_COMPILE);
    if (unlit) {
        glDisable(GL_LIGHTING);
    } else {
        const float material[4] = {color[0], color[1], color[2], 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, SHININESS);
    }
    for (const auto& [p, e] : waypoints) {
        glPushMatrix();
        glTranslated(e.coords.x, e.coords.y, e.coords.z);
        glLoadName(e.id);
        drawSymbol();
        glPopMatrix();
    }
    if (unlit) glEnable(GL_LIGHTING);
    glEndList();
    displayListInvalid = false;
}

void WaypointsRender::ensureLists() const {
    if (waypointListInvalid) {
        createWaypointsList();
        displayListInvalid = true;
    }
    if (displayListInvalid || listNum == 0) createGLList();
}

// ---- drawing -------------------------------------------------------------------------------

void WaypointsRender::render() const {
    ensureLists();
    if (listNum == 0) return;
    compileSymbol();
    glLineWidth(static_cast<float>(lineWidth));
    glColor3fv(color);
    glCallList(listNum + 1);

    if (!selected || !selectedPoint || !world || !world->getProjection()) return;
    // Paint the picked symbol again, exactly over itself, in the selection colour.
    const GTCoordinates& c = selectedPoint->getPosition();
    GTPoint p = world->getProjection()->project(GTCoordinates(c.lat, c.lon));
    const float* sel = world->getSelectionColor();
    glPushMatrix();
    glTranslated(p.x, p.y, world->getGroundZValue(c));
    glDepthFunc(GL_EQUAL);
    if (rep == Point || rep == Line) {
        glDisable(GL_LIGHTING);
        glColor3fv(sel);
        drawSymbol();
        glEnable(GL_LIGHTING);
    } else {
        const float material[4] = {sel[0], sel[1], sel[2], 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, SHININESS);
        drawSymbol();
    }
    glDepthFunc(GL_LESS);
    glPopMatrix();
}

void WaypointsRender::renderAfter() const {
    labelBoxes.clear();
    if (!showsLabels || !TextRasterizer::shared() || !world) return;
    ensureLists();
    const float distance = world->getView().distance;
    GLint viewport[4];
    GLdouble model[16], projection[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const double W = viewport[2], H = viewport[3];
    if (W <= 0 || H <= 0) return;

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // label images are premultiplied
    glEnable(GL_TEXTURE_RECTANGLE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Pixels with the origin at the top left.
    glScaled(2.0 / W, -2.0 / H, 1.0);
    glTranslated(-W / 2, -H / 2, 0.0);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_LIGHTING);

    const double lift = distance * SIZE_PER_DISTANCE * symbolSize * 2;  // top of the symbol
    for (auto& [p, e] : waypoints) {
        if (!e.nameTex) continue;
        GLdouble wx, wy, wz;
        if (gluProject(e.coords.x, e.coords.y, e.coords.z + lift, model, projection, viewport, &wx, &wy, &wz) !=
            GL_TRUE) {
            continue;
        }
        StringTexture::Size size = e.nameTex->frameSize();
        wx -= viewport[0];
        wy -= viewport[1];
        bool onScreen = wx < W && wx + size.width > 0 && wy < H && wy + size.height > 0;
        if (!onScreen || wz > 1.0) continue;
        e.nameTex->drawAtPoint(static_cast<float>(std::floor(wx)),
                               static_cast<float>(H - std::floor(wy) - size.height));
        const int x0 = viewport[0] + static_cast<int>(std::floor(wx));
        const int y0 = viewport[1] + static_cast<int>(std::floor(wy));
        labelBoxes.push_back({x0, y0, x0 + static_cast<int>(std::ceil(size.width)),
                              y0 + static_cast<int>(std::ceil(size.height)), e.id});
    }

    glEnable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glDisable(GL_TEXTURE_RECTANGLE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

unsigned WaypointsRender::labelAt(int x, int y) const {
    // Drawn in order, so the last label over the pixel is the one on top.
    for (auto it = labelBoxes.rbegin(); it != labelBoxes.rend(); ++it)
        if (x >= it->x0 && x < it->x1 && y >= it->y0 && y < it->y1) return it->id;
    return 0;
}

void WaypointsRender::select() const {
    ensureLists();
    if (listNum == 0) return;
    compileSymbol();  // the symbol size follows the current viewing distance
    glCallList(listNum + 1);
}

SelectionResult WaypointsRender::getSelectedItem(unsigned id) const {
    const WaypointRenderParameters* e = entryForId(id);
    if (!e) return SelectionResult();
    auto* w = dynamic_cast<Waypoint*>(e->point);
    return SelectionResult(w ? w->getName() : std::string(), e->point->getPosition(), static_cast<int>(id),
                           const_cast<WaypointsRender*>(this), w);
}

void WaypointsRender::pickingPerformed(unsigned id) {
    const WaypointRenderParameters* e = entryForId(id);
    if (!e) return;
    selectedPoint = e->point;
    setNeedsDisplay();
}
