#include "World/TrackRender.h"

#include <GL/gl.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "Elevation/Elevation.h"
#include "Toolkit/Projection.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"
#include "World/World3D.h"

namespace {

constexpr unsigned SHADOW_CHECK_FIXES = 20;  // fixes looked at for an altitude
enum ListOffset : unsigned { LIST_AIR = 0, LIST_SHADOW = 1, LIST_HALF_VARIO = 2, LIST_PICK = 3 };
constexpr unsigned LIST_COUNT = 4;

}  // namespace

TrackRender::TrackRender()
    : shadowColor(0.0f, 0.0f, 0.0f, 0.4f), pointColor(1.0f, 0.4f, 0.4f), selectedColor(1.0f, 0.0f, 0.0f),
      notSelectedColor(0.8f, 0.0f, 0.0f) {
    varioGradient.addColor(GTColor(1, 0, 0), -3);
    varioGradient.addColor(GTColor(1, 1, 1), 0);
    varioGradient.addColor(GTColor(0, 0, 1), 3);
}

TrackRender::TrackRender(const GTColor& shadow, const GTColorGradient& vario, bool useVario, bool shadowShown,
                         const GTColor& point, float pSize, const GTColor& selColor, const GTColor& notSelColor,
                         float selWidth, float notSelWidth)
    : shadowColor(shadow), varioGradient(vario), useVarioGradient(useVario), displayShadow(shadowShown),
      pointColor(point), pointSize(pSize), selectedColor(selColor), notSelectedColor(notSelColor),
      selectedWidth(selWidth), notSelectedWidth(notSelWidth) {}

TrackRender::~TrackRender() {
    if (listIsSet) glDeleteLists(listNum, LIST_COUNT);
}

void TrackRender::setAttributesFrom(const TrackRender& other) {
    shadowColor = other.shadowColor;
    useVarioGradient = other.useVarioGradient;
    displayShadow = other.displayShadow;
    pointColor = other.pointColor;
    pointSize = other.pointSize;
    selectedColor = other.selectedColor;
    notSelectedColor = other.notSelectedColor;
    selectedWidth = other.selectedWidth;
    notSelectedWidth = other.notSelectedWidth;
    varioGradient = other.varioGradient;
    listDirty = true;
}

void TrackRender::setTrack(Track* t) {
    track = t;
    selectedPoint = 0;
    replayPoint = -1;
    if (!track) return;
    if (!track->empty() && displayShadow) {
        // A shadow needs altitudes; a logger without barometer or GPS height has none.
        size_t n = std::min<size_t>(track->size(), SHADOW_CHECK_FIXES);
        bool anyAltitude = false;
        for (size_t i = 0; i < n && !anyAltitude; ++i) {
            anyAltitude = !std::isnan((*track)[i]->getPosition().alt);
        }
        if (!anyAltitude) displayShadow = false;
    }
    listDirty = true;
}

void TrackRender::setUseVarioGradient(bool b) {
    useVarioGradient = b;
    listDirty = true;
}

void TrackRender::setVarioGradient(const GTColorGradient& g) {
    varioGradient = g;
    if (useVarioGradient) listDirty = true;
}

void TrackRender::projectionChanged(const GTProjection& projection) {
    (void)projection;
    listDirty = true;
}

void TrackRender::zScaleChanged(float oldScale, float newScale) {
    (void)oldScale;
    (void)newScale;
    listDirty = true;
}

void TrackRender::rebuildGLObject() {
    // The list numbers belonged to the previous context.
    listIsSet = false;
    setTrack(track);
}

GTCube TrackRender::getBoundingBox() const { return track ? track->getBoundingBox() : GTCube(); }

// ---- positions -----------------------------------------------------------------------------

GTPoint TrackRender::getScenePoint(unsigned i, bool inAir) const {
    if (!track || i >= track->size()) {
        throw std::out_of_range("TrackRender: fix index " + std::to_string(i) + " out of range");
    }
    const GTProjection* proj = world ? world->getProjection() : nullptr;
    const float zScale = world ? world->getVerticalScale() : 1.0f;
    GTCoordinates c = (*track)[i]->getPosition();
    GTPoint p = proj ? proj->project(GTCoordinates(c.lat, c.lon)) : GTPoint(0, 0, 0);
    if (inAir) {
        double alt = c.alt;
        if (std::isnan(alt)) {
            float ground = Elevation::shared().getElevation(c.lat, c.lon);
            alt = ground == Elevation::NODATA ? defaultHeight : ground + defaultHeight;
        }
        p.z = alt * zScale;
    } else {
        p.z = world ? world->getGroundZValue(c) : 0.0;
    }
    return p;
}

void TrackRender::sendVertexForPoint(unsigned i, bool inAir) const {
    GTPoint p = getScenePoint(i, inAir);
    glVertex3d(p.x, p.y, p.z);
}

GTColor TrackRender::getFixColor(unsigned i) const {
    if (!track || track->size() < 2) return varioGradient.getColor(0.0f);
    unsigned segment = std::min<unsigned>(i, static_cast<unsigned>(track->size() - 2));
    float vz = track->getAverageVerticalSpeed(segment, segment + 1);
    // A segment without altitudes at both ends has no vertical speed: show it as level.
    if (std::isnan(vz)) vz = 0.0f;
    return varioGradient.getColor(vz);
}

// ---- display lists -------------------------------------------------------------------------

void TrackRender::createGLList() const {
    listDirty = false;
    pickPoints.clear();
    if (!track || !world || !world->getProjection()) return;
    if (!listIsSet) {
        listNum = glGenLists(LIST_COUNT);
        listIsSet = listNum != 0;
        if (!listIsSet) return;
    }
    const unsigned n = static_cast<unsigned>(track->size());
    std::vector<GTPoint> air(n);
    std::vector<GTPoint> ground(n);
    for (unsigned i = 0; i < n; ++i) {
        air[i] = getScenePoint(i, true);
        ground[i] = getScenePoint(i, false);
    }
    std::vector<GTColor> colors;
    if (useVarioGradient) {
        colors.reserve(n);
        for (unsigned i = 0; i < n; ++i) colors.push_back(getFixColor(i));
    }

    glNewList(listNum + LIST_AIR, GL_COMPILE);
    glBegin(GL_LINE_STRIP);
    for (unsigned i = 0; i < n; ++i) {
        if (useVarioGradient) glColor3f(colors[i].getRed(), colors[i].getGreen(), colors[i].getBlue());
        glVertex3d(air[i].x, air[i].y, air[i].z);
    }
    glEnd();
    glEndList();

    glNewList(listNum + LIST_HALF_VARIO, GL_COMPILE);
    if (useVarioGradient) {
        const GTColor black(0.0f, 0.0f, 0.0f, 1.0f);
        glBegin(GL_LINE_STRIP);
        for (unsigned i = 0; i < n; ++i) {
            GTColor c = colors[i];
            c.blend(black, 0.5f);
            glColor4f(c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha());
            glVertex3d(air[i].x, air[i].y, air[i].z);
        }
        glEnd();
    }
    glEndList();

    // The pick geometry is sent by select() from these points, only the segments that can
    // reach the pick region: a list of one named segment per pair of fixes costs a separate
    // draw per segment in selection mode, whatever the region.
    glNewList(listNum + LIST_PICK, GL_COMPILE);
    glEndList();
    pickPoints = air;

    glNewList(listNum + LIST_SHADOW, GL_COMPILE);
    glBegin(GL_LINE_STRIP);
    for (unsigned i = 0; i < n; ++i) glVertex3d(ground[i].x, ground[i].y, ground[i].z);
    glEnd();
    glEndList();
}

// ---- drawing -------------------------------------------------------------------------------

void TrackRender::render() const {
    if (!track) return;
    if (listDirty) createGLList();
    if (!listIsSet) return;
    glDisable(GL_LIGHTING);
    // A software renderer turns every smoothed line into a textured quad of its own, which
    // makes a long track several times slower to draw; there the lines stay sharp.
    const bool smooth = !world || !world->isSWRenderingUsed();
    if (smooth) {
        glEnable(GL_LINE_SMOOTH);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(selected ? selectedWidth : notSelectedWidth);

    if (displayShadow) {
        glDepthMask(GL_FALSE);
        glColor4f(shadowColor.getRed(), shadowColor.getGreen(), shadowColor.getBlue(), shadowColor.getAlpha());
        glCallList(listNum + LIST_SHADOW);
        glDepthMask(GL_TRUE);
    }

    if (smooth) {
        // First the depth of the line only, then its colour where the depth matches: the
        // smoothed line does not darken where it crosses itself and hides behind the terrain.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glCallList(listNum + LIST_AIR);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_EQUAL);
    }
    // A sharp, opaque line needs no depth pass: drawn once with the ordinary depth test it
    // gives the same picture.

    if (selected) {
        glColor4f(selectedColor.getRed(), selectedColor.getGreen(), selectedColor.getBlue(), 1.0f);
        glCallList(listNum + LIST_AIR);
    } else if (useVarioGradient) {
        glCallList(listNum + LIST_HALF_VARIO);
    } else {
        glColor4f(notSelectedColor.getRed(), notSelectedColor.getGreen(), notSelectedColor.getBlue(), 1.0f);
        glCallList(listNum + LIST_AIR);
    }

    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_DONT_CARE);
}

void TrackRender::setReplayPoint(int index) {
    if (index == replayPoint) return;
    replayPoint = index;
    if (world) world->setNeedsDisplay(true);
}

void TrackRender::renderDynamic() const {
    // A fix beyond the end (the track was shortened) is simply not marked: an exception
    // here would escape from the host's paint handler.
    long marked = -1;
    if (selected)
        marked = static_cast<long>(selectedPoint);
    else if (replayPoint >= 0)
        marked = replayPoint;
    if (!track || marked < 0 || static_cast<std::size_t>(marked) >= track->size()) return;
    glDisable(GL_LIGHTING);
    glColor4f(pointColor.getRed(), pointColor.getGreen(), pointColor.getBlue(), 1.0f);
    glPointSize(pointSize);
    glBegin(GL_POINTS);
    sendVertexForPoint(static_cast<unsigned>(marked), true);
    glEnd();
    glEnable(GL_LIGHTING);
}

void TrackRender::select() const {
    if (!track) return;
    if (listDirty) createGLList();
    if (!listIsSet || pickPoints.size() < 2) return;
    // Clip coordinates of every fix with the pick matrix in place; a segment whose two ends
    // lie beyond the same side of the pick region cannot be hit and is not sent.
    GLdouble mv[16], pr[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    double m[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += pr[k * 4 + r] * mv[c * 4 + k];
            m[c * 4 + r] = sum;
        }
    }
    // One bit per clip plane the point lies beyond.
    auto outcode = [&m](const GTPoint& p) {
        double x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        double y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        double z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
        double w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        return (x < -w ? 1 : 0) | (x > w ? 2 : 0) | (y < -w ? 4 : 0) | (y > w ? 8 : 0) | (z < -w ? 16 : 0) |
               (z > w ? 32 : 0);
    };
    int previous = outcode(pickPoints[0]);
    for (size_t i = 0; i + 1 < pickPoints.size(); ++i) {
        int next = outcode(pickPoints[i + 1]);
        if ((previous & next) == 0) {
            const GTPoint& a = pickPoints[i];
            const GTPoint& b = pickPoints[i + 1];
            glLoadName(static_cast<GLuint>(i));
            glBegin(GL_LINES);
            glVertex3d(a.x, a.y, a.z);
            glVertex3d(b.x, b.y, b.z);
            glEnd();
        }
        previous = next;
    }
}

SelectionResult TrackRender::getSelectedItem(unsigned id) const {
    if (!track || id >= track->size()) {
        throw std::out_of_range("TrackRender: fix index " + std::to_string(id) + " out of range");
    }
    TrackPoint* fix = (*track)[id];
    GTCoordinates c = fix->getPosition();
    GTCoordinates position(c.lat, c.lon);
    if (std::isnan(c.alt)) {
        float ground = Elevation::shared().getElevation(c.lat, c.lon);
        position.alt = ground == Elevation::NODATA ? defaultHeight : ground + defaultHeight;
    } else {
        position.alt = c.alt;
    }
    // Numbered from 1, as the track page and the leg table show fixes.
    return SelectionResult("Point " + std::to_string(id + 1), position, static_cast<int>(id),
                           const_cast<TrackRender*>(this), fix);
}

void TrackRender::pickingPerformed(unsigned id) {
    selectedPoint = id;
    setNeedsDisplay();
}
