#include "Maps/ExpediaMapsDownload.h"

#include <ogr_spatialref.h>

#include <iostream>
#include <memory>

const char* const ExpediaMapsDownload::fileExtension = "gif";
const char* const ExpediaMapsDownload::TYPE_NAMES[4] = {"World (topographic)", "Europe", "North America", nullptr};
const char* const ExpediaMapsDownload::TYPE_LANGS[3] = {"0409WLD", "0809EUR", "0409USA"};

ExpediaMapsDownload::ExpediaMapsDownload() { regenerateName(); }

void ExpediaMapsDownload::regenerateName() {
    if (!autoFileName) return;
    fileName = "expedia_" + number(scale) + "_" + fixed4(lat0) + "," + fixed4(lon0) + "." + fileExtension;
}

void ExpediaMapsDownload::setOutputFileName(const std::string& name) {
    autoFileName = name.empty();
    if (!autoFileName) fileName = name;
    regenerateName();
}

void ExpediaMapsDownload::setUserSelectedType(int type) {
    if (type >= 0 && type < 3) selectedType = type;
}

void ExpediaMapsDownload::setSize(int w, int h) {
    if (w < 1 || w > expediaMaxSize || h < 1 || h > expediaMaxSize) return;
    width = w;
    height = h;
    const double ratio = static_cast<double>(w) / h;
    std::cerr << ratio << " " << w << " " << h << std::endl;
    if (ratio <= extentWidth / extentHeight)
        extentHeight = extentWidth / ratio;
    else
        extentWidth = ratio * extentHeight;
    scale = extentWidth / w;
    regenerateName();
}

void ExpediaMapsDownload::getSize(int& w, int& h) const {
    w = width;
    h = height;
}

void ExpediaMapsDownload::setExtents(double a, double b) {
    if (!(a > 0) || !(b > 0)) return;
    const double r = static_cast<double>(width) / height;
    if (r <= a / b) {
        extentWidth = a;
        extentHeight = a / r;
    } else {
        extentWidth = r * b;
        extentHeight = b;
    }
    scale = extentWidth / width;
    regenerateName();
}

void ExpediaMapsDownload::getExtents(double& w, double& h) const {
    w = extentWidth;
    h = extentHeight;
}

void ExpediaMapsDownload::setReference(double lon, double lat) {
    if (!(lon >= -180 && lon <= 180 && lat >= -90 && lat <= 90)) return;
    lon0 = lon;
    lat0 = lat;
    regenerateName();
}

void ExpediaMapsDownload::getReference(double& lon, double& lat) const {
    lon = lon0;
    lat = lat0;
}

void ExpediaMapsDownload::setXScale(double s) {
    if (!(s > 0)) return;
    scale = s;
    extentWidth = s * width;
    extentHeight = s * height;
    regenerateName();
}

int ExpediaMapsDownload::zoom() const { return static_cast<int>(static_cast<float>(scale / expediaScaleFactor)) + 1; }

std::string ExpediaMapsDownload::getURLToDownload() const {
    if (getServerAddress().empty()) return "";
    return getServerAddress() + "/pub/agent.dll?qscr=mrdt&CenP=" + number(lat0) + "," + number(lon0) +
           "&Lang=" + TYPE_LANGS[selectedType] + "&Alti=" + std::to_string(zoom()) + "&Size=" + std::to_string(width) +
           "," + std::to_string(height) + "&Offs=0,0";
}

void ExpediaMapsDownload::processDownloadedFile() {
    // The server draws at its own zoom step, not at the scale asked for.
    scale = (static_cast<int>(scale / expediaScaleFactor) + 1) * expediaScaleFactor;
    double t[6] = {-scale * width / 2, scale, 0, scale * height / 2, 0, -scale};
    OGRSpatialReference srs;
    srs.SetWellKnownGeogCS("WGS84");
    srs.SetOrthographic(lat0, lon0, 0, 0);
    // False easting and northing bring the centre itself to (0, 0).
    OGRSpatialReference geog;
    geog.SetWellKnownGeogCS("WGS84");
    geog.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> toMap(OGRCreateCoordinateTransformation(&geog, &srs));
    double x = lon0;
    double y = lat0;
    if (toMap && toMap->Transform(1, &x, &y)) {
        srs.SetNormProjParm(SRS_PP_FALSE_EASTING, -x);
        srs.SetNormProjParm(SRS_PP_FALSE_NORTHING, -y);
    }
    char* wkt = nullptr;
    srs.exportToWkt(&wkt);
    const std::string text = wkt ? wkt : "";
    CPLFree(wkt);
    writeSideFile("Could not open downloaded Expedia GIF file with GDAL ",
                  "Could not create VRT dataset from Expedia GIF file ", t, text);
}
