#include "SVClasses/DrapedMap.h"

#include "SVClasses/Map.h"
#include "World/Terrain.h"
#include "World/Texture.h"
#include "World/World3D.h"

DrapedMap::DrapedMap(World3D& world, Terrain& terrain) : world(world), terrain(terrain) {}

DrapedMap::~DrapedMap() { terrain.setMap(nullptr); }

void DrapedMap::setMap(const std::shared_ptr<Map>& aMap, bool modulate, bool divideBy2) {
    // The old texture (and its OpenGL object) goes before the new one is built, so that two
    // large textures never live at once. The terrain lets go of it first.
    terrain.setMap(nullptr);
    texture.reset();
    map.reset();
    modulated = modulate;
    if (aMap) {
        // A map the texture refuses (no geotransform) throws and leaves no map shown.
        texture =
            std::make_unique<Texture>(aMap->getDataset(), modulate ? Texture::Modulate : Texture::Decal, divideBy2);
        texture->setGLOptions(textureOptions);
        map = aMap;
    }
    terrain.setMap(texture.get());
    int w = 0;
    int h = 0;
    world.getDisplaySize(w, h);
    world.setDisplaySize(static_cast<float>(w), static_cast<float>(h));
}

void DrapedMap::setTextureOptions(const TextureGLOptions& options) {
    textureOptions = options;
    if (!texture) return;
    texture->setGLOptions(options);
    // The terrain's drawing holds the combination mode: it is made again.
    terrain.setMap(texture.get());
    world.refresh();
}

void DrapedMap::setModulate(bool modulate) {
    modulated = modulate;
    if (!texture) return;
    texture->setEnvironmentMode(modulate ? Texture::Modulate : Texture::Decal);
    // The texture was made again: the terrain's drawing binds the new one.
    terrain.setMap(texture.get());
    world.refresh();
}
