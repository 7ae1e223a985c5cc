// Draws documents over their terrain with the program's own scene, as the 3D view does,
// into the current off-screen OpenGL context.
#pragma once

#include "RenderOptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OffscreenGLContext;
class RouteRender;
class SVDocument;
class Map;

class SceneRenderer {
  public:
    // The core must have been started (Skyvell::init) with the context current.
    SceneRenderer(const RenderOptions& options, OffscreenGLContext& context);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Reads every file into a document shown in the scene. Throws Exception naming the file.
    void openDocuments();
    // Drapes the chosen map. Throws Exception when it is not in the map library.
    void applyMap();
    // With --xc: scores each track and adds its best route to the scene.
    void addRoutes();
    // Places the camera, draws and returns the picture (RGB, top row first).
    std::vector<std::uint8_t> draw();

  private:
    std::shared_ptr<Map> findMap() const;
    void placeCamera();

    const RenderOptions& options;
    OffscreenGLContext& context;
    std::vector<std::unique_ptr<SVDocument>> documents;
    std::vector<std::unique_ptr<RouteRender>> routes;
};
