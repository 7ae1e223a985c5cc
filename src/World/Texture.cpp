#include "World/Texture.h"

#include "SVClasses/GDALUtils.h"
#include "SVClasses/GdalSetup.h"
#include "Toolkit/Exceptions.h"
#include "World/MapTexels.h"
#include "World/OpenGLUtils.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

constexpr int MAX_PALETTE_ENTRIES = 256;
// divideBy2 halves once more only while both sides stay above this many texels.
constexpr int MIN_HALVED_SIDE = 64;

int nextPowerOfTwo(int value) {
    int power = 1;
    while (power < value) power *= 2;
    return power;
}

// What the build learnt of band 1's palette.
struct Palette {
    bool indexed = false;
    bool expand = false;
    std::vector<GDALColorEntry> entries;
};

// False when the band is indexed but its table is missing or too long.
bool readPalette(GDALDataset* dataset, Palette& palette) {
    GDALRasterBand* band = dataset->GetRasterBand(1);
    if (band->GetColorInterpretation() != GCI_PaletteIndex) return true;
    palette.indexed = true;
    const GDALColorTable* table = band->GetColorTable();
    if (!table || table->GetColorEntryCount() > MAX_PALETTE_ENTRIES || table->GetColorEntryCount() < 1) return false;
    for (int i = 0; i < table->GetColorEntryCount(); ++i) palette.entries.push_back(*table->GetColorEntry(i));
    const GDALColorEntry& first = palette.entries.front();
    for (const GDALColorEntry& e : palette.entries) {
        if (e.c1 != first.c1 || e.c2 != first.c2 || e.c3 != first.c3 || e.c4 != first.c4) {
            palette.expand = true;
            break;
        }
    }
    return true;
}

}  // namespace

void Texture::SpatialReferenceDeleter::operator()(OGRSpatialReference* ref) const {
    if (ref) ref->Release();
}

void Texture::TransformationDeleter::operator()(OGRCoordinateTransformation* transformation) const {
    OGRCoordinateTransformation::DestroyCT(transformation);
}

Texture::Texture(GDALDataset* dataset, EnvironmentMode mode, bool halve)
    : gdalData(dataset), envMode(mode), divideBy2(halve) {
    // Checked before anything is built, so that a refused map leaves no texture behind.
    double geoTransform[6];
    if (!gdalData || gdalData->GetGeoTransform(geoTransform) != CE_None)
        throw Exception("Could not get geographic transormation");

    scaleFactor = createTexture();

    const char* projection = gdalData->GetProjectionRef();
    if (projection && *projection) {
        geoRef.reset(new OGRSpatialReference());
        if (geoRef->importFromWkt(projection) == OGRERR_NONE) {
            geoRef->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
            geoTrans.reset(createWGS84Transformation(projection, true));
        } else {
            geoRef.reset();
        }
    }
    std::copy(geoTransform, geoTransform + 6, transform);
}

Texture::~Texture() {
    if (texName != 0) glDeleteTextures(1, &texName);
}

void Texture::applyEnvironmentMode() const {
    const GLint own = envMode == Modulate ? GL_MODULATE : GL_DECAL;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, glOptions.combine != 0 ? glOptions.combine : own);
}

// Object state of the bound texture.
void Texture::applyWrap() const {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glOptions.wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glOptions.wrap);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, glOptions.border);
}

void Texture::setGLOptions(const TextureGLOptions& options) {
    glOptions = options;
    if (texName == 0) return;
    glBindTexture(GL_TEXTURE_2D, texName);
    applyWrap();
}

void Texture::bindToGLContext() const {
    glBindTexture(GL_TEXTURE_2D, texName);
    applyEnvironmentMode();
}

void Texture::rebuildGLObject() { scaleFactor = createTexture(); }

void Texture::setEnvironmentMode(EnvironmentMode mode) {
    envMode = mode;
    // Same context: the texture being replaced goes first.
    if (texName != 0) {
        glDeleteTextures(1, &texName);
        texName = 0;
    }
    rebuildGLObject();
}

int Texture::createTexture() {
    clearGLErrorState(false);
    glGenTextures(1, &texName);
    if (clearGLErrorState(true)) std::cerr << "glGenTextures error" << std::endl;
    bindToGLContext();
    if (clearGLErrorState(true)) std::cerr << "glBindTexture error" << std::endl;

    const int k = buildTexels();
    buffer.reset();
    return k;
}

int Texture::buildTexels() {
    const int bands = gdalData->GetRasterCount();
    if (bands < 1 || bands > 4) {
        std::cerr << "Unsupported number of bands in GDALDataset: " << bands << std::endl;
        return 0;
    }
    Palette palette;
    if (!readPalette(gdalData, palette)) {
        std::cerr << "Error with indexed band" << std::endl;
        return 0;
    }

    MapTexelLayout layout;
    layout.bands = bands;
    layout.modulate = envMode == Modulate;
    layout.expandPalette = palette.expand;
    for (const GDALColorEntry& e : palette.entries)
        layout.palette.push_back({static_cast<unsigned char>(std::clamp<int>(e.c1, 0, 255)),
                                  static_cast<unsigned char>(std::clamp<int>(e.c2, 0, 255)),
                                  static_cast<unsigned char>(std::clamp<int>(e.c3, 0, 255))});
    GLenum format = GL_RGBA;
    const bool greyOnly = (bands == 1 && !palette.expand && envMode == Modulate) || (bands == 2 && envMode == Modulate);
    if (greyOnly) {
        layout.components = 2;
        format = GL_LUMINANCE_ALPHA;
    }

    const int imageWidth = gdalData->GetRasterXSize();
    const int imageHeight = gdalData->GetRasterYSize();
    if (!GdalSetup::hasSaneSize(*gdalData)) {
        std::cerr << "Unsupported map size: " << imageWidth << "x" << imageHeight << std::endl;
        return 0;
    }
    int width = nextPowerOfTwo(imageWidth);
    int height = nextPowerOfTwo(imageHeight);

    int k = 1;
    while (!testTexture(format, width / k, height / k, 0, format, GL_UNSIGNED_BYTE)) {
        k *= 2;
        if (width / k < 1 && height / k < 1) {
            std::cerr << "Texture error" << std::endl;
            return 0;
        }
    }
    if (divideBy2 && width / k > MIN_HALVED_SIDE && height / k > MIN_HALVED_SIDE) k *= 2;
    // Keep the texture's memory bounded whatever the implementation accepts.
    while (static_cast<long long>(width / k) * (height / k) * layout.components > MAX_TEXTURE_BYTES) k *= 2;
    // A side shorter than k pixels still gets one texel row or column.
    layout.width = std::max(width / k, 1);
    layout.height = std::max(height / k, 1);
    layout.imageWidth = std::max(1, imageWidth / k);
    layout.imageHeight = std::max(1, imageHeight / k);

    applyWrap();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    clearGLErrorState(false);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Rows of two-component texels need not be 4-byte aligned.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The texture's storage first, then its rows a strip at a time: the map is read once,
    // and the staging array holds one strip, not a copy of the whole texture.
    glTexImage2D(GL_TEXTURE_2D, 0, format, layout.width, layout.height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    const int stripRows = texelRowsPerStrip(layout, imageWidth);
    buffer.reset(new unsigned char[static_cast<std::size_t>(stripRows) * layout.rowBytes()]);
    bool read = true;
    for (int first = 0; first < layout.height; first += stripRows) {
        const int count = std::min(stripRows, layout.height - first);
        read = makeTexelRows(*gdalData, layout, first, count, buffer.get()) && read;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, layout.width, count, format, GL_UNSIGNED_BYTE, buffer.get());
    }
    if (!read) std::cerr << "Could not read the map" << std::endl;
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    GLint internalFormat = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    if (clearGLErrorState(true) || internalFormat == 0) std::cerr << "Texture error" << std::endl;

    texWidth = layout.width;
    texHeight = layout.height;
    return k;
}

void Texture::getTextureCoordinatesForPoint(const GTCoordinates& point, float& s, float& t) const {
    if (scaleFactor <= 0 || texWidth <= 0 || texHeight <= 0) {
        s = t = 0.0f;
        return;
    }
    double x = point.getLongitude();
    double y = point.getLatitude();
    latLon2Image(transform, geoTrans.get(), x, y);
    s = static_cast<float>((x / scaleFactor) / texWidth);
    t = static_cast<float>((y / scaleFactor) / texHeight);
}
