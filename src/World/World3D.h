// The 3D scene: camera, light, fog and the ordered list of scene objects, drawn with the
// fixed-function OpenGL pipeline into whatever context is current, and picked with
// OpenGL selection mode.
//
// Scene coordinates: x east and y north in metres from the projection centre, z the
// altitude in metres times the vertical scale.
#pragma once

#include <vector>

#include "Toolkit/GTObservable.h"
#include "Toolkit/Geometry.h"
#include "Toolkit/Projection.h"
#include "World/SVOpenGLObject.h"
#include "World/SelectionResult.h"
#include "World/WorldLight.h"
#include "World/WorldView.h"

class Terrain;
class WorldObject;

class World3D : public SVOpenGLObject, public GTObserver {
  public:
    static constexpr int SELECT_BUF_SIZE = 1024;  // entries of the selection buffer
    static constexpr float PI = 3.1415927f;

    // The projection is not owned; zScale is the vertical scale of altitudes.
    World3D(const GTProjection* projection, float verticalScale);
    ~World3D() override;

    void display() override;
    // From the elevation catalogue: "INTERPOLATION" changes every ground height.
    void update(GTObservable* source, const char* change) override;

    // Object list (not owned). Drawing order is insertion order.
    void add(WorldObject* obj);
    void remove(WorldObject* obj);
    const std::vector<WorldObject*>& getObjects() const { return objects; }
    Terrain* getTerrain() const { return terrain; }

    // Redraw requests; onlyDynamic says that only the overlay needs redrawing.
    void setNeedsDisplay(bool onlyDynamic) const;
    bool isDynamic() const { return onlyDynamic; }
    bool getNeedsDisplay() const { return needsDisplay; }

    void setProjection(const GTProjection* p);
    const GTProjection* getProjection() const { return proj; }
    void setVerticalScale(float s);
    float getVerticalScale() const { return zScale; }
    void setDisplaySize(float w, float h);
    void getDisplaySize(int& w, int& h) const;
    void setView(const WorldView& v) { view = v; }
    const WorldView& getView() const { return view; }
    void setLight(const WorldLight& l);
    const WorldLight& getLight() const { return light0; }
    void setSelectionColor(const float rgb[3]);
    const float* getSelectionColor() const { return selColor; }
    void setDisplayCenter(bool b) { drawCenter = b; }
    void setRenderingWireframe(bool b) { drawWireframe = b; }
    bool isRenderingWireframe() const { return drawWireframe; }
    void setSWRenderingUsed(bool b) { swRenderingUsed = b; }
    bool isSWRenderingUsed() const { return swRenderingUsed; }
    const float* getBackgroundColor() const { return bgColor; }
    float getFieldOfView() const { return fov; }
    float getClipNear() const { return clipNear; }
    float getClipFar() const { return clipFar; }
    // Ground height under the position, already times zScale; 0 without terrain.
    float getGroundZValue(const GTCoordinates& position) const;

    // Camera; none of these requests a redraw.
    void setAngles(float theta, float phi);
    void setDistance(float d);
    void setCenter(float x, float y, float z);
    void setCenter(const GTCoordinates& position);
    void rotate(float dTheta, float dPhi);
    void zoom(float percent);
    // Moves the centre by a mouse movement in pixels, turning with the view.
    void translate(float dx, float dy, float dz);
    // Fits the view to an area in scene units (y is the north edge).
    void centerAround(const GTRectangle& area);

    // Drawing.
    void initOpenGL();
    void displayDynamic() const;
    void rebuildEverything();
    void drawLine(const GTCoordinates& a, const GTCoordinates& b);
    void eraseLine();
    bool isDrawingLine() const { return willDrawLine; }

    // Picking, in window pixels with the origin at the bottom left.
    SelectionResult select(int x, int y) const;
    GTCoordinates getCoordinates(int x, int y) const;

  private:
    void loadProjectionMatrix() const;
    void loadViewMatrix() const;
    void applyLight() const;
    // Draws every visible object in selection mode around (x, y); returns the hit count
    // (-1 on overflow) and leaves the model-view set as for drawing.
    int pick(int x, int y, int size, unsigned* buffer) const;
    void restoreAfterPick() const;
    void sendLinePoint(const GTCoordinates& c) const;

    float clipNear = 50.0f;
    float clipFar = 2000000.0f;
    float width = 0.0f;
    float height = 0.0f;
    float fov = 45.0f;  // [deg] vertical field of view
    WorldView view;
    const GTProjection* proj;
    float zScale;
    mutable bool onlyDynamic = false;
    mutable bool needsDisplay = false;
    Terrain* terrain = nullptr;
    std::vector<WorldObject*> objects;
    float bgColor[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    float selColor[3] = {1.0f, 0.0f, 0.5f};
    WorldLight light0;
    bool enableLighting = true;
    bool drawWireframe = false;
    bool drawBackside = false;
    bool drawCenter = false;
    bool swRenderingUsed = false;
    bool willDrawLine = false;
    GTCoordinates point1;
    GTCoordinates point2;
};
