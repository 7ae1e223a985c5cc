#include "World/Texture.h"

#include "SVClasses/GDALUtils.h"
#include "SVClasses/GdalSetup.h"
#include "Toolkit/Exceptions.h"
#include "World/OpenGLUtils.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <vector>

namespace {

constexpr int MAX_PALETTE_ENTRIES = 256;
// divideBy2 halves once more only while both sides stay above this many texels.
constexpr int MIN_HALVED_SIDE = 64;
constexpr unsigned char OPAQUE = 255;
constexpr unsigned char WHITE = 255;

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
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode == Modulate ? GL_MODULATE : GL_DECAL);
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

    int components = 4;
    GLenum format = GL_RGBA;
    const bool greyOnly = (bands == 1 && !palette.expand && envMode == Modulate) || (bands == 2 && envMode == Modulate);
    if (greyOnly) {
        components = 2;
        format = GL_LUMINANCE_ALPHA;
    }
    const int alpha = components - 1;

    int imageWidth = gdalData->GetRasterXSize();
    int imageHeight = gdalData->GetRasterYSize();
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
    // Keep the staging array bounded whatever the implementation accepts.
    while (static_cast<long long>(width / k) * (height / k) * components > MAX_TEXTURE_BYTES) k *= 2;
    if (k != 1) {
        width /= k;
        height /= k;
    }
    // A side shorter than k pixels still gets one texel row or column.
    const int w = std::max(1, imageWidth / k);
    const int h = std::max(1, imageHeight / k);
    width = std::max(width, 1);
    height = std::max(height, 1);

    const std::size_t rowBytes = static_cast<std::size_t>(width) * components;
    const std::size_t totalBytes = rowBytes * height;
    buffer.reset(new unsigned char[totalBytes]);
    unsigned char* texels = buffer.get();
    if (envMode == Modulate) {
        std::memset(texels, WHITE, totalBytes);
    } else {
        std::memset(texels, 0, totalBytes);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                texels[y * rowBytes + static_cast<std::size_t>(x) * components + alpha] = OPAQUE;
    }

    for (int b = 1; b <= bands; ++b) {
        GDALRasterBand* band = gdalData->GetRasterBand(b);
        const CPLErr result = band->RasterIO(GF_Read, 0, 0, imageWidth, imageHeight, texels + (b - 1), w, h, GDT_Byte,
                                             components, static_cast<GSpacing>(rowBytes), nullptr);
        if (result != CE_None) std::cerr << "Could not read band " << b << " of the map" << std::endl;
    }

    // Only a one-band map has room for the colours (its texels are RGBA then).
    if (palette.expand && bands == 1) {
        const std::size_t count = palette.entries.size();
        for (int y = 0; y < h; ++y) {
            unsigned char* texel = texels + y * rowBytes;
            for (int x = 0; x < w; ++x, texel += components) {
                // An index past the table has no colour: black.
                const std::size_t index = texel[0];
                if (index < count) {
                    const GDALColorEntry& e = palette.entries[index];
                    texel[0] = static_cast<unsigned char>(std::clamp<int>(e.c1, 0, 255));
                    texel[1] = static_cast<unsigned char>(std::clamp<int>(e.c2, 0, 255));
                    texel[2] = static_cast<unsigned char>(std::clamp<int>(e.c3, 0, 255));
                } else {
                    texel[0] = texel[1] = texel[2] = 0;
                }
            }
        }
    } else if (envMode == Decal && bands <= 2) {
        for (int y = 0; y < h; ++y) {
            unsigned char* texel = texels + y * rowBytes;
            for (int x = 0; x < w; ++x, texel += components) {
                if (bands == 2) texel[3] = texel[1];
                texel[1] = texel[0];
                texel[2] = texel[0];
            }
        }
    }

    // Border texels: with edge clamping they cover everything outside the map.
    const unsigned char border = envMode == Modulate ? WHITE : 0;
    std::memset(texels, border, rowBytes);
    std::memset(texels + (height - 1) * rowBytes, border, rowBytes);
    for (int y = 0; y < height; ++y) {
        std::memset(texels + y * rowBytes, border, components);
        std::memset(texels + y * rowBytes + (width - 1) * components, border, components);
    }

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    clearGLErrorState(false);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Rows of two-component texels need not be 4-byte aligned.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE, texels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    GLint internalFormat = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    if (clearGLErrorState(true) || internalFormat == 0) std::cerr << "Texture error" << std::endl;

    texWidth = width;
    texHeight = height;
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
