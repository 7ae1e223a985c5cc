#include "DemoMap.h"

#include "DemoTerrain.h"
#include "Toolkit/Exceptions.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace demo {

namespace {

struct Tint {
    double height;
    double r, g, b;
};

// Hypsometric tints of an alpine map: green valleys, darker forest, pale pastures,
// brown scree, grey rock and snow on the highest summits.
const Tint TINTS[] = {
    {500, 0.62, 0.76, 0.50},  {1100, 0.40, 0.58, 0.34}, {1700, 0.47, 0.63, 0.37}, {2000, 0.70, 0.74, 0.50},
    {2400, 0.74, 0.67, 0.54}, {2800, 0.68, 0.66, 0.65}, {3100, 0.96, 0.96, 0.98},
};
constexpr double ROCK_SLOPE_START = 0.75;  // tan of the slope where rock begins to show
constexpr double ROCK_SLOPE_FULL = 1.3;
constexpr double LIGHT_AZIMUTH_DEG = 315.0;
constexpr double LIGHT_ALTITUDE_DEG = 40.0;
constexpr double RIVER_HALF_WIDTH_M = 18.0;
const double RIVER_RGB[3] = {0.30, 0.50, 0.82};
const double GRID_RGB[3] = {0.15, 0.15, 0.25};
constexpr double GRID_OPACITY = 0.55;

void tintAt(double h, double out[3]) {
    constexpr int n = sizeof(TINTS) / sizeof(TINTS[0]);
    if (h <= TINTS[0].height) {
        out[0] = TINTS[0].r;
        out[1] = TINTS[0].g;
        out[2] = TINTS[0].b;
        return;
    }
    for (int i = 1; i < n; ++i) {
        if (h <= TINTS[i].height) {
            const double t = (h - TINTS[i - 1].height) / (TINTS[i].height - TINTS[i - 1].height);
            out[0] = TINTS[i - 1].r + t * (TINTS[i].r - TINTS[i - 1].r);
            out[1] = TINTS[i - 1].g + t * (TINTS[i].g - TINTS[i - 1].g);
            out[2] = TINTS[i - 1].b + t * (TINTS[i].b - TINTS[i - 1].b);
            return;
        }
    }
    out[0] = TINTS[n - 1].r;
    out[1] = TINTS[n - 1].g;
    out[2] = TINTS[n - 1].b;
}

std::uint8_t toByte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::min(1.0, std::max(0.0, v)) * 255.0));
}

}  // namespace

DemoMapImage DemoMap::render(int width, int height) const {
    DemoMapImage img;
    if (width < 2 || height < 2) throw IllegalArgumentException("Map image too small");
    img.width = width;
    img.height = height;
    const double dLon = (terrain.east() - terrain.west()) / width;
    const double dLat = (terrain.north() - terrain.south()) / height;
    img.geoTransform[0] = terrain.west();
    img.geoTransform[1] = dLon;
    img.geoTransform[2] = 0;
    img.geoTransform[3] = terrain.north();
    img.geoTransform[4] = 0;
    img.geoTransform[5] = -dLat;

    // Heights at pixel centres with a one-pixel margin for the slopes.
    const int w2 = width + 2;
    const int h2 = height + 2;
    std::vector<double> hs(static_cast<std::size_t>(w2) * h2);
    std::vector<double> xs(w2), ys(h2);
    for (int j = 0; j < h2; ++j) {
        const double lat = terrain.north() - (j - 0.5) * dLat;
        double x, y;
        terrain.toLocal(lat, terrain.west(), x, y);
        ys[j] = y;
    }
    for (int i = 0; i < w2; ++i) {
        const double lon = terrain.west() + (i - 0.5) * dLon;
        double x, y;
        terrain.toLocal(terrain.north(), lon, x, y);
        xs[i] = x;
    }
    for (int j = 0; j < h2; ++j)
        for (int i = 0; i < w2; ++i) hs[static_cast<std::size_t>(j) * w2 + i] = terrain.heightAt(xs[i], ys[j]);

    const double pxM = xs[1] - xs[0];
    const double pyM = ys[0] - ys[1];
    const double az = LIGHT_AZIMUTH_DEG * M_PI / 180.0;
    const double alt = LIGHT_ALTITUDE_DEG * M_PI / 180.0;
    // Light direction (x east, y north, z up), coming from the north-west.
    const double lx = std::sin(az) * std::cos(alt);
    const double ly = std::cos(az) * std::cos(alt);
    const double lz = std::sin(alt);

    img.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            auto H = [&](int di, int dj) { return hs[static_cast<std::size_t>(j + 1 + dj) * w2 + (i + 1 + di)]; };
            const double h = H(0, 0);
            const double gx = (H(1, 0) - H(-1, 0)) / (2 * pxM);
            const double gy = (H(0, -1) - H(0, 1)) / (2 * pyM);
            const double n = std::sqrt(gx * gx + gy * gy + 1);
            const double shade = std::max(0.0, (-gx * lx - gy * ly + lz) / n);
            const double slope = std::hypot(gx, gy);

            double c[3];
            tintAt(h, c);
            const double rock =
                std::min(1.0, std::max(0.0, (slope - ROCK_SLOPE_START) / (ROCK_SLOPE_FULL - ROCK_SLOPE_START)));
            const double rockGrey = h > 2900 ? 0.85 : 0.60;
            for (double& v : c) v = v + rock * (rockGrey - v);

            const double light = 0.30 + 0.85 * shade;
            for (double& v : c) v *= light;

            // The river, drawn at least most of a pixel wide and blended at its banks.
            const double riverHalf = std::max(RIVER_HALF_WIDTH_M, 0.7 * pyM);
            const double fromRiver = std::fabs(ys[j + 1] - terrain.valleyAxisY(xs[i + 1]));
            const double cover = std::min(1.0, std::max(0.0, (riverHalf - fromRiver) / pyM + 0.5));
            for (int k = 0; k < 3; ++k) c[k] += cover * (RIVER_RGB[k] - c[k]);

            // Grid lines where a multiple of the step falls inside this pixel.
            const double lon = terrain.west() + i * dLon;
            const double lat = terrain.north() - j * dLat;
            const bool onLon =
                std::floor((lon + dLon) / GRID_STEP_DEG + 1e-9) != std::floor(lon / GRID_STEP_DEG + 1e-9);
            const bool onLat =
                std::floor(lat / GRID_STEP_DEG + 1e-9) != std::floor((lat - dLat) / GRID_STEP_DEG + 1e-9);
            if (onLon || onLat)
                for (int k = 0; k < 3; ++k) c[k] += GRID_OPACITY * (GRID_RGB[k] - c[k]);

            std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(j) * width + i) * 3];
            p[0] = toByte(c[0]);
            p[1] = toByte(c[1]);
            p[2] = toByte(c[2]);
        }
    }
    return img;
}

void DemoMap::writeGeoTiff(const DemoMapImage& image, const std::string& path) {
    namespace fs = std::filesystem;
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    if (!driver) throw IOException("Could not get GTiff driver");
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string temp = path + ".tmp" + std::to_string(getpid());

    char** options = nullptr;
    options = CSLSetNameValue(options, "COMPRESS", "DEFLATE");
    options = CSLSetNameValue(options, "PREDICTOR", "2");
    options = CSLSetNameValue(options, "PHOTOMETRIC", "RGB");
    GDALDataset* ds = driver->Create(temp.c_str(), image.width, image.height, 3, GDT_Byte, options);
    CSLDestroy(options);
    if (!ds) throw IOException("Could not create map file (" + temp + ")");

    double gt[6];
    std::copy(image.geoTransform, image.geoTransform + 6, gt);
    ds->SetGeoTransform(gt);
    OGRSpatialReference srs;
    srs.SetWellKnownGeogCS("WGS84");
    char* wkt = nullptr;
    srs.exportToWkt(&wkt);
    ds->SetProjection(wkt);
    CPLFree(wkt);

    int bands[3] = {1, 2, 3};
    const CPLErr err = ds->RasterIO(GF_Write, 0, 0, image.width, image.height,
                                    const_cast<std::uint8_t*>(image.rgb.data()), image.width, image.height, GDT_Byte, 3,
                                    bands, 3, static_cast<GSpacing>(image.width) * 3, 1, nullptr);
    GDALClose(ds);
    if (err != CE_None) {
        fs::remove(temp, ec);
        throw IOException("Error while writing file (" + temp + ")");
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw IOException("Could not rename file (" + path + ")");
    }
}

}  // namespace demo
