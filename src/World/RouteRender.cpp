#include "World/RouteRender.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>

#include "Elevation/Elevation.h"
#include "World/World3D.h"

const GTColor RouteRender::CLAIM_LEG_COLOR(1.0f, 0.85f, 0.0f);
const GTColor RouteRender::CLAIM_CLOSING_COLOR(0.2f, 0.9f, 0.2f);

namespace {

constexpr float CORNER_POINT_SIZE = 9.0f;
// Dashes of the closing line: 8 pixels on, 8 off.
constexpr GLint DASH_FACTOR = 4;
constexpr GLushort DASH_PATTERN = 0x0F0F;

void colour(const GTColor& c) { glColor4f(c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha()); }

}  // namespace

RouteRender::RouteRender(const GTColor& leg, const GTColor& closing, float lineWidth)
    : legColor(leg), closingColor(closing), width(lineWidth) {}

void RouteRender::setRoute(const std::vector<GTCoordinates>& c, bool isClosed) {
    corners = c;
    closed = isClosed;
    setNeedsDisplay();
}

void RouteRender::setClosing(const GTCoordinates& start, const GTCoordinates& finish) {
    closingStart = start;
    closingFinish = finish;
    setNeedsDisplay();
}

GTPoint RouteRender::scenePoint(const GTCoordinates& c, bool inAir) const {
    const GTProjection* proj = world ? world->getProjection() : nullptr;
    const float zScale = world ? world->getVerticalScale() : 1.0f;
    GTPoint p = proj ? proj->project(GTCoordinates(c.lat, c.lon)) : GTPoint(0, 0, 0);
    if (!inAir) {
        p.z = world ? world->getGroundZValue(c) : 0.0;
        return p;
    }
    double alt = c.alt;
    if (std::isnan(alt)) {
        const float ground = Elevation::shared().getElevation(c.lat, c.lon);
        alt = ground == Elevation::NODATA ? defaultHeight : ground + defaultHeight;
    }
    p.z = alt * zScale;
    return p;
}

void RouteRender::render() const {
    if (corners.empty() || !visible) return;
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(width);
    colour(legColor);
    glBegin(closed ? GL_LINE_LOOP : GL_LINE_STRIP);
    for (const GTCoordinates& c : corners) {
        const GTPoint p = scenePoint(c, true);
        glVertex3d(p.x, p.y, p.z);
    }
    glEnd();
    // Poles from the ground, so that the corners read against the terrain.
    glLineWidth(std::max(1.0f, width / 2));
    glBegin(GL_LINES);
    for (const GTCoordinates& c : corners) {
        const GTPoint top = scenePoint(c, true), bottom = scenePoint(c, false);
        glVertex3d(bottom.x, bottom.y, bottom.z);
        glVertex3d(top.x, top.y, top.z);
    }
    glEnd();
    glPointSize(CORNER_POINT_SIZE);
    glBegin(GL_POINTS);
    for (const GTCoordinates& c : corners) {
        const GTPoint p = scenePoint(c, true);
        glVertex3d(p.x, p.y, p.z);
    }
    glEnd();
    if (!std::isnan(closingStart.lat) && !std::isnan(closingFinish.lat)) {
        glLineWidth(width);
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(DASH_FACTOR, DASH_PATTERN);
        colour(closingColor);
        glBegin(GL_LINES);
        const GTPoint a = scenePoint(closingStart, true), b = scenePoint(closingFinish, true);
        glVertex3d(a.x, a.y, a.z);
        glVertex3d(b.x, b.y, b.z);
        glEnd();
        glDisable(GL_LINE_STIPPLE);
    }
    glPointSize(1.0f);
    glLineWidth(1.0f);
}

GTCube RouteRender::getBoundingBox() const {
    if (corners.empty()) return GTCube();
    double west = corners.front().lon, east = west, north = corners.front().lat, south = north;
    double low = 0, high = 0;
    bool anyAltitude = false;
    for (const GTCoordinates& c : corners) {
        west = std::min(west, c.lon);
        east = std::max(east, c.lon);
        north = std::max(north, c.lat);
        south = std::min(south, c.lat);
        if (std::isnan(c.alt)) continue;
        low = anyAltitude ? std::min(low, c.alt) : c.alt;
        high = anyAltitude ? std::max(high, c.alt) : c.alt;
        anyAltitude = true;
    }
    return GTCube(west, north, low, east - west, north - south, high - low);
}
