// The 3D view: owns the OpenGL context (compatibility profile, so display
// lists and selection-mode picking work), draws the scene in two layers (the
// static scene and the dynamic overlay, with a fast path that redraws only the
// overlay over a cached copy of the static picture), and turns mouse and keys
// into camera moves and into the view manager's pick-and-link actions.
#pragma once

#include "UI/View/ViewPreferences.h"

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QPoint>
#include <QString>

#include <memory>

struct DesktopContext;
class GTObservable;
class MouseModeSelector;
class OpenGLViewBridge;
class PanelObserver;
class QOpenGLFramebufferObject;
class SVUnits;
class SVViewManager;
class World3D;

class OGLView : public QOpenGLWidget {
    Q_OBJECT
  public:
    explicit OGLView(const ViewPreferences& prefs, QWidget* parent = nullptr);
    ~OGLView() override;

    // The core whose view manager's scene this view hosts (none: the view only clears);
    // position texts follow its units.
    void setCore(const DesktopContext& context);
    SVViewManager* viewManager() const { return manager; }
    World3D* scene() const;
    void setModeSelector(MouseModeSelector* s) { selector = s; }

    // Renderer strings of the current context ("" before the first draw).
    QString rendererName() const { return renderer; }
    bool softwareRenderingDetected() const { return swDetected; }
    static bool isSoftwareRendererName(const QString& rendererName);
    QString openGLInfo();

    // Pixel-format and drawing preferences.
    const ViewPreferences& preferences() const { return prefs; }
    void loadDefaultsForcingPixelFormatUpdate(bool force);
    bool resetPixelFormat();
    void setPFSWRenderer(bool b);
    bool usesSwRenderer() const { return prefs.swRenderer; }
    void setPFDoubleBuffered(bool b) { prefs.doubleBuffered = b; }
    void setPFZBits(int bits) { prefs.zBits = bits; }
    void setPFDefault(bool b) { prefs.platformDefault = b; }
    void setFSAAEnabled(bool enabled, int samples);
    bool isFSAASupported() const { return true; }
    bool isFSAAEnabled() const { return prefs.multisample; }
    int getSamplesNumber() const { return prefs.numSamples; }
    void setRenderLikeSWMode(bool b);
    bool rendersLikeSWMode() const { return prefs.renderLikeSWMode; }

    void resetViewParameters();
    // Every open object in the picture, seen from where the camera looks now.
    void fitToFlights();

    // Window pixel (Qt, origin top left) -> OpenGL pixel (origin bottom left).
    QPoint toGLPixel(const QPointF& widgetPos) const;

    // Statistics for measurements: frames drawn, and how many were overlay-only.
    long framesDrawn() const { return frames; }
    long overlayOnlyFrames() const { return overlayFrames; }

  signals:
    void frameDrawn();
    void leaveFullScreenRequested();
    void openGLContextRecreated();

  protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeGL(int w, int h) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void contextAboutToBeDestroyed();
    void drawFull(bool cacheStatic);
    bool drawOverlayOnly();
    // Copies colour and depth between two framebuffers of the current context.
    bool copyFramebuffer(unsigned from, unsigned to);
    void startCameraDrag(int mode);
    int pixelWidth() const;
    int pixelHeight() const;

    ViewPreferences prefs;
    SVViewManager* manager = nullptr;
    GTObservable* coreNotices = nullptr;
    std::unique_ptr<PanelObserver> unitsObserver;
    MouseModeSelector* selector = nullptr;
    std::unique_ptr<OpenGLViewBridge> bridge;
    std::unique_ptr<QOpenGLFramebufferObject> staticCache;
    QString renderer;
    bool swDetected = false;
    bool glContextInitialized = false;
    bool mouseClicked = false;
    bool itemSelected = false;
    bool inMovement = true;
    bool backBufferOK = false;
    int dragMode = -1;
    QPoint lastPos;
    long frames = 0;
    long overlayFrames = 0;
};
