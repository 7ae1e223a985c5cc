#include "UI/View/OGLView.h"

#include "SVClasses/Log.h"
#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "UI/App/DesktopContext.h"
#include "UI/App/NotificationHub.h"
#include "UI/Platform/PanelObserver.h"
#include "UI/View/MouseModeSelector.h"
#include "UI/View/OpenGLViewBridge.h"
#include "UI/Widgets/GTGeoCoordinatesFormatter.h"
#include "Waypoint/Waypoint.h"
#include "World/World3D.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace {
// Zoom step of one wheel notch (percent of the viewing distance).
constexpr float WHEEL_ZOOM_PERCENT = 10.0f;
constexpr float WHEEL_NOTCH = 120.0f;  // Qt angle delta units per notch
constexpr int MIN_VIEW_WIDTH = 200;
constexpr int MIN_VIEW_HEIGHT = 150;
const char* const OPENGL_UPDATE = "OPENGL_UPDATE";
}  // namespace

OGLView::OGLView(const ViewPreferences& p, QWidget* parent)
    : QOpenGLWidget(parent), prefs(p), bridge(std::make_unique<OpenGLViewBridge>(this)) {
    setObjectName("oglView");
    setFormat(prefs.surfaceFormat());
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(MIN_VIEW_WIDTH, MIN_VIEW_HEIGHT);
    connect(&NotificationHub::instance(), &NotificationHub::notified, this, [this](const QString& name) {
        if (name == NotificationHub::REFRESH_VIEW && scene()) scene()->refresh();
    });
}

OGLView::~OGLView() {
    if (scene() && scene()->getOpenGLInterface() == bridge.get()) scene()->setOpenGLInterface(nullptr);
    if (context()) {
        // The base class destroys the context later; this object is gone by then.
        disconnect(context(), nullptr, this, nullptr);
        makeCurrent();
        staticCache.reset();
        doneCurrent();
    }
}

void OGLView::setCore(const DesktopContext& context) {
    if (scene() && scene()->getOpenGLInterface() == bridge.get()) scene()->setOpenGLInterface(nullptr);
    manager = context.viewManager;
    coreNotices = context.coreNotices;
    // Position texts follow the user's units.
    unitsObserver = std::make_unique<PanelObserver>(nullptr, context.units, [this](const std::string&, bool) {
        if (SVUnits* u = unitsObserver->units())
            GTGeoCoordinatesFormatter::followPositionFormat(u->getPositionFormater().getType());
    });
    if (context.units) GTGeoCoordinatesFormatter::followPositionFormat(context.units->getPositionFormater().getType());
    glContextInitialized = false;
    backBufferOK = false;
    if (scene()) bridge->setOpenGLObject(scene());
    update();
}

World3D* OGLView::scene() const { return manager ? manager->getWorld3D() : nullptr; }

bool OGLView::isSoftwareRendererName(const QString& name) {
    return name.contains("llvmpipe", Qt::CaseInsensitive) || name.contains("softpipe", Qt::CaseInsensitive) ||
           name.contains("Software Rasterizer", Qt::CaseInsensitive);
}

QString OGLView::openGLInfo() {
    if (!context()) return QString();
    makeCurrent();
    auto str = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return QString::fromLatin1(s ? s : "");
    };
    QString info = QString("Renderer: %1 \nVendor: %2\nVersion: %3\n\nEtensions:\n")
                       .arg(str(GL_RENDERER), str(GL_VENDOR), str(GL_VERSION));
    info += str(GL_EXTENSIONS).replace(' ', '\n');
    doneCurrent();
    return info;
}

// ---- preferences ---------------------------------------------------------------------

void OGLView::loadDefaultsForcingPixelFormatUpdate(bool force) {
    ViewPreferences stored = ViewPreferences::load();
    bool changed = stored.swRenderer != prefs.swRenderer || stored.renderLikeSWMode != prefs.renderLikeSWMode ||
                   stored.multisample != prefs.multisample || stored.numSamples != prefs.numSamples;
    prefs.swRenderer = stored.swRenderer;
    prefs.renderLikeSWMode = stored.renderLikeSWMode;
    prefs.multisample = stored.multisample;
    prefs.numSamples = stored.numSamples;
    if (force || changed) resetPixelFormat();
}

bool OGLView::resetPixelFormat() {
    // A widget takes its format before its context exists; afterwards the new
    // format applies from the next start (the software renderer is chosen
    // through the environment, also before the first context).
    if (!context()) setFormat(prefs.surfaceFormat());
    glContextInitialized = false;
    backBufferOK = false;
    if (manager && coreNotices) coreNotices->notifyObservers(OPENGL_UPDATE);
    update();
    return true;
}

void OGLView::setPFSWRenderer(bool b) {
    debug((std::string("Using software OpenGL renderer: ") + (b ? "YES" : "NO")).c_str());
    prefs.swRenderer = b;
    resetPixelFormat();
}

void OGLView::setFSAAEnabled(bool enabled, int samples) {
    prefs.multisample = enabled;
    prefs.numSamples = samples;
}

void OGLView::setRenderLikeSWMode(bool b) {
    prefs.renderLikeSWMode = b;
    update();
}

void OGLView::resetViewParameters() {
    if (manager) manager->reset3DView();
}

void OGLView::fitToFlights() {
    if (!manager) return;
    // The clip planes are set in this view's context.
    if (context()) makeCurrent();
    manager->fitToObjects();
    if (context()) doneCurrent();
    update();
}

// ---- drawing ---------------------------------------------------------------------------

int OGLView::pixelWidth() const { return static_cast<int>(width() * devicePixelRatioF() + 0.5); }

int OGLView::pixelHeight() const { return static_cast<int>(height() * devicePixelRatioF() + 0.5); }

void OGLView::initializeGL() {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    renderer = r ? QString::fromLatin1(r) : QString();
    swDetected = isSoftwareRendererName(renderer);
    // Once per context: Mesa's llvmpipe or softpipe does the drawing.
    if (swDetected && !prefs.swRenderer) debug("Using software rendering even though it has not been enabled.");
    glContextInitialized = false;
    backBufferOK = false;
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &OGLView::contextAboutToBeDestroyed,
            Qt::UniqueConnection);
}

void OGLView::contextAboutToBeDestroyed() {
    makeCurrent();
    staticCache.reset();
    doneCurrent();
    glContextInitialized = false;
    backBufferOK = false;
}

void OGLView::paintGL() {
    World3D* world = scene();
    if (!world) {
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    if (!glContextInitialized) {
        world->initOpenGL();
        world->setDisplaySize(pixelWidth(), pixelHeight());
        glContextInitialized = true;
        world->rebuildEverything();
        if (manager && coreNotices) coreNotices->notifyObservers(OPENGL_UPDATE);
        emit openGLContextRecreated();
        backBufferOK = false;
    }
    world->setSWRenderingUsed(swDetected || prefs.swRenderer);

    const bool alwaysFull = prefs.swRenderer || prefs.renderLikeSWMode;
    if (alwaysFull || inMovement) {
        drawFull(false);
        backBufferOK = false;
    } else if (!(world->isDynamic() && backBufferOK && !prefs.multisample && drawOverlayOnly())) {
        drawFull(true);
    }
    ++frames;
    emit frameDrawn();
}

void OGLView::drawFull(bool cacheStatic) {
    World3D* world = scene();
    world->display();
    if (cacheStatic) {
        // Keep the static picture (colour and depth) so that overlay changes
        // only cost one copy.
        const QSize size(pixelWidth(), pixelHeight());
        if (copyFramebuffer(0, 0)) {
            if (!staticCache || staticCache->size() != size)
                staticCache =
                    std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::CombinedDepthStencil);
            backBufferOK = staticCache->isValid() && copyFramebuffer(defaultFramebufferObject(), staticCache->handle());
        } else {
            backBufferOK = false;
        }
    }
    world->displayDynamic();
}

bool OGLView::copyFramebuffer(unsigned from, unsigned to) {
    using BlitFn = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
    using BindFn = void (*)(GLenum, GLuint);
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    if (!ctx) return false;
    auto blit = reinterpret_cast<BlitFn>(ctx->getProcAddress("glBlitFramebuffer"));
    auto bind = reinterpret_cast<BindFn>(ctx->getProcAddress("glBindFramebuffer"));
    if (!blit || !bind) return false;
    if (from == to)  // probe only
        return true;
    const int w = pixelWidth();
    const int h = pixelHeight();
    while (glGetError() != GL_NO_ERROR) {
    }
    bind(GL_READ_FRAMEBUFFER, from);
    bind(GL_DRAW_FRAMEBUFFER, to);
    blit(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    bind(GL_FRAMEBUFFER, defaultFramebufferObject());
    return glGetError() == GL_NO_ERROR;
}

bool OGLView::drawOverlayOnly() {
    World3D* world = scene();
    const QSize size(pixelWidth(), pixelHeight());
    if (!staticCache || staticCache->size() != size) return false;
    if (!copyFramebuffer(staticCache->handle(), defaultFramebufferObject())) return false;
    world->displayDynamic();
    ++overlayFrames;
    return true;
}

void OGLView::resizeGL(int, int) {
    backBufferOK = false;
    if (scene() && glContextInitialized) scene()->setDisplaySize(pixelWidth(), pixelHeight());
}

// ---- mouse and keys -----------------------------------------------------------------------

QPoint OGLView::toGLPixel(const QPointF& pos) const {
    const qreal dpr = devicePixelRatioF();
    return QPoint(static_cast<int>(pos.x() * dpr), static_cast<int>((height() - pos.y()) * dpr));
}

void OGLView::startCameraDrag(int mode) {
    dragMode = mode;
    if (scene() && (mode == MouseModeSelector::Pan || mode == MouseModeSelector::Raise))
        scene()->setDisplayCenter(true);
}

void OGLView::mousePressEvent(QMouseEvent* e) {
    mouseClicked = true;
    lastPos = e->position().toPoint();
    if (!manager) return;
    if (e->button() == Qt::LeftButton) {
        makeCurrent();
        const QPoint gl = toGLPixel(e->position());
        bool picked = manager->mouseAction(SVViewManager::MouseDown, gl.x(), gl.y());
        doneCurrent();
        if (picked) {
            itemSelected = true;
            inMovement = false;
            scene()->refresh();
        } else {
            itemSelected = false;
            startCameraDrag(selector ? selector->mode() : MouseModeSelector::Rotate);
        }
    } else {
        itemSelected = false;
        startCameraDrag(e->button() == Qt::RightButton ? MouseModeSelector::Raise : MouseModeSelector::Pan);
    }
}

void OGLView::mouseMoveEvent(QMouseEvent* e) {
    if (!manager || e->buttons() == Qt::NoButton) return;
    const QPoint pos = e->position().toPoint();
    if (itemSelected) {
        makeCurrent();
        const QPoint gl = toGLPixel(e->position());
        manager->mouseAction(SVViewManager::MouseDragged, gl.x(), gl.y());
        doneCurrent();
        lastPos = pos;
        return;
    }
    if (dragMode < 0) return;
    const float dx = static_cast<float>(pos.x() - lastPos.x());
    const float dy = static_cast<float>(pos.y() - lastPos.y());
    lastPos = pos;
    World3D* world = scene();
    switch (dragMode) {
    case MouseModeSelector::Rotate: world->rotate(dx, dy); break;
    case MouseModeSelector::Pan: world->translate(dx, dy, 0); break;
    case MouseModeSelector::Raise: world->translate(0, 0, dy); break;
    case MouseModeSelector::Zoom: world->zoom(dy); break;
    default: break;
    }
    inMovement = true;
    world->setNeedsDisplay(false);
    update();
}

void OGLView::mouseReleaseEvent(QMouseEvent* e) {
    if (!manager) return;
    if (itemSelected) {
        makeCurrent();
        const QPoint gl = toGLPixel(e->position());
        manager->mouseAction(SVViewManager::MouseUp, gl.x(), gl.y());
        doneCurrent();
        scene()->refresh();
    }
    inMovement = true;
    if (dragMode >= 0) {
        scene()->setDisplayCenter(false);
        dragMode = -1;
        scene()->setNeedsDisplay(false);
        update();
    }
}

void OGLView::mouseDoubleClickEvent(QMouseEvent* e) {
    mouseClicked = true;
    if (!manager || e->button() != Qt::LeftButton) return;
    if (itemSelected && manager->getSelectedObject()) {
        scene()->setCenter(manager->getSelectedObject()->getPosition());
        scene()->refresh();
        return;
    }
    makeCurrent();
    const QPoint gl = toGLPixel(e->position());
    manager->mouseAction(SVViewManager::MouseDoubleClick, gl.x(), gl.y());
    doneCurrent();
}

void OGLView::wheelEvent(QWheelEvent* e) {
    if (!manager) return;
    // Wheel away from the user brings the camera closer.
    const float notches = static_cast<float>(e->angleDelta().y()) / WHEEL_NOTCH;
    if (notches == 0) return;
    scene()->zoom(-notches * WHEEL_ZOOM_PERCENT);
    inMovement = true;
    scene()->setNeedsDisplay(false);
    update();
}

void OGLView::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        debug(e->key() == Qt::Key_Backspace ? "NSDeleteCharFunctionKey" : "NSDeleteFunctionKey");
        if (!manager || !manager->keyAction(SVViewManager::DeleteKey)) {
            QApplication::beep();
            e->ignore();
        }
        return;
    case Qt::Key_Escape:
    case Qt::Key_F: emit leaveFullScreenRequested(); return;
    case Qt::Key_R:
    case Qt::Key_T:
    case Qt::Key_V:
    case Qt::Key_Z:
        if (selector)
            selector->setMode(e->key() == Qt::Key_R ? 0 : e->key() == Qt::Key_T ? 1 : e->key() == Qt::Key_V ? 2 : 3);
        return;
    default: {
        const QString text = e->text();
        const int code = text.isEmpty() ? e->key() : text.at(0).unicode();
        debug(QString("Unknown key event: %1").arg(code).toUtf8().constData());
        e->ignore();
        QOpenGLWidget::keyPressEvent(e);
    }
    }
}
