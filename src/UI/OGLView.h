// The 3D view: owns the OpenGL context (compatibility profile, so display
// lists and selection-mode picking work), draws the scene and turns mouse
// and keys into camera moves and picks.
#pragma once

#include "UI/ViewPreferences.h"

#include <QOpenGLWidget>
#include <QString>

class OGLView : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit OGLView(const ViewPreferences& prefs, QWidget* parent = nullptr);
    ~OGLView() override;

    // Renderer strings of the current context ("" before the first draw).
    QString rendererName() const { return renderer; }
    bool softwareRenderingDetected() const { return swDetected; }
    static bool isSoftwareRendererName(const QString& rendererName);

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeGL(int w, int h) override;

private:
    ViewPreferences prefs;
    QString renderer;
    bool swDetected = false;
};
