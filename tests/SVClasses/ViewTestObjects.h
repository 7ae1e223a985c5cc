// What the tests of the view manager and its parts put into a scene or listen with: an
// object with a fixed bounding box, a recorder of change names, a small map in memory, and
// a count of the textures the current OpenGL context holds.
#pragma once

#include "SVClasses/GdalSetup.h"
#include "SVClasses/Map.h"
#include "Toolkit/GTObservable.h"
#include "Toolkit/Geometry.h"
#include "World/WorldObject.h"

#include <GL/gl.h>
#include <gdal_priv.h>

#include <memory>
#include <string>
#include <vector>

namespace viewtest {

// A scene object with a fixed geographic bounding box (x: west edge, y: north edge).
class BoxObject : public WorldObject {
  public:
    explicit BoxObject(const GTCube& box = GTCube()) : box(box) {}
    void render() const override {}
    GTCube getBoundingBox() const override { return box; }
    GTCube box;
};

// Records the change names an observable sends.
class Recorder : public GTObserver {
  public:
    void update(GTObservable*, const char* change) override { changes.emplace_back(change ? change : ""); }
    std::vector<std::string> changes;
};

inline GTCube pointBox(double lat, double lon) { return GTCube(lon, lat, 0, 0, 0, 0); }

// A small grey map over the Alps, with a geotransform or without.
inline std::shared_ptr<Map> memoryMap(const std::string& name, bool georeferenced = true) {
    GdalSetup::registerDrivers();
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    GDALDatasetPtr ds(mem->Create("", 64, 32, 1, GDT_Byte, nullptr));
    double transform[6] = {6.0, 0.01, 0.0, 46.0, 0.0, -0.01};
    if (georeferenced) ds->SetGeoTransform(transform);
    return std::make_shared<Map>(std::move(ds), name);
}

// Texture names of the current context that name a texture (among the first few hundred).
inline int liveTextures() {
    int count = 0;
    for (GLuint name = 1; name <= 512; ++name) count += glIsTexture(name) == GL_TRUE;
    return count;
}

}  // namespace viewtest
