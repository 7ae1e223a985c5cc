// One map draped over the terrain: the map's dataset turned into a single power-of-two
// OpenGL 2D texture, and the texture coordinates of any WGS84 position.
#pragma once

#include "Toolkit/Geometry.h"
#include "World/TextureGLOptions.h"

#include <GL/gl.h>

#include <memory>

class GDALDataset;
class OGRSpatialReference;
class OGRCoordinateTransformation;

class Texture {
  public:
    enum EnvironmentMode { Decal = 0, Modulate = 1 };

    // The dataset is not owned (its Map keeps it open). Throws Exception
    // "Could not get geographic transormation" when it has no geotransform.
    Texture(GDALDataset* dataset, EnvironmentMode mode, bool divideBy2);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Builds the OpenGL texture in the current context; the scale factor, or 0 when the
    // texture could not be built.
    int createTexture();
    // Builds the texture again, in a new context.
    void rebuildGLObject();
    void setEnvironmentMode(EnvironmentMode mode);
    EnvironmentMode getEnvironmentMode() const { return envMode; }
    GLuint getTextureName() const { return texName; }
    // Binds the texture and sets the environment mode.
    void bindToGLContext() const;

    // The view settings' choices; they hold across rebuilds of the texture. Applied to the
    // texture in the current context.
    void setGLOptions(const TextureGLOptions& options);
    const TextureGLOptions& getGLOptions() const { return glOptions; }
    // s grows eastward in image columns, t downward in image rows; (0, 0) is the map's
    // top-left corner.
    void getTextureCoordinatesForPoint(const GTCoordinates& point, float& s, float& t) const;

    int getTextureWidth() const { return texWidth; }
    int getTextureHeight() const { return texHeight; }
    int getScaleFactor() const { return scaleFactor; }

    // Largest texture a build makes; larger ones are reduced further. The staging array
    // holds a strip of rows of it at a time (World/MapTexels.h).
    static constexpr long long MAX_TEXTURE_BYTES = 256LL << 20;

  private:
    struct SpatialReferenceDeleter {
        void operator()(OGRSpatialReference* ref) const;
    };
    struct TransformationDeleter {
        void operator()(OGRCoordinateTransformation* transformation) const;
    };

    void applyEnvironmentMode() const;
    void applyWrap() const;
    int buildTexels();

    GDALDataset* gdalData;
    TextureGLOptions glOptions;
    std::unique_ptr<unsigned char[]> buffer;
    EnvironmentMode envMode;
    int texWidth = 0;
    int texHeight = 0;
    int scaleFactor = 0;
    double transform[6] = {0, 1, 0, 0, 0, 1};
    std::unique_ptr<OGRSpatialReference, SpatialReferenceDeleter> geoRef;
    std::unique_ptr<OGRCoordinateTransformation, TransformationDeleter> geoTrans;
    bool canClampToBorder = false;
    GLuint texName = 0;
    bool divideBy2;
};
