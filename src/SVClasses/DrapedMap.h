// The map draped over the terrain: its texture, made in the current OpenGL context, and
// how that texture combines with the terrain's colours and wraps. One map at a time; the
// terrain lets go of the texture before it is deleted.
#pragma once

#include "World/TextureGLOptions.h"

#include <memory>

class Map;
class Terrain;
class Texture;
class World3D;

class DrapedMap {
  public:
    // Drapes over `terrain` and resizes `world`'s viewport after a change (neither owned).
    DrapedMap(World3D& world, Terrain& terrain);
    ~DrapedMap();
    DrapedMap(const DrapedMap&) = delete;
    DrapedMap& operator=(const DrapedMap&) = delete;

    // An empty pointer removes the map. The previous map's texture is deleted first. Throws
    // Exception when the map has no geotransform (no map is shown then).
    void setMap(const std::shared_ptr<Map>& aMap, bool modulate, bool divideBy2);
    std::shared_ptr<Map> getMap() const { return map; }
    // Modulated by the terrain's colours (shaded by the relief) or laid over them opaque. The
    // choice holds for the maps draped later through the controls that follow it.
    void setModulate(bool modulate);
    bool isModulated() const { return modulated; }
    // For this run (never saved): applied to the texture now and to the maps draped later.
    void setTextureOptions(const TextureGLOptions& options);
    const TextureGLOptions& getTextureOptions() const { return textureOptions; }

  private:
    World3D& world;
    Terrain& terrain;
    std::shared_ptr<Map> map;
    std::unique_ptr<Texture> texture;
    TextureGLOptions textureOptions;
    bool modulated = true;
};
