#include "Maps/JPLSatDownload.h"

const char* const JPLSatDownload::TYPE_NAMES[5] = {"Landsat JPEG", "Landsat PNG", "Blue Marble JPEG", "Blue Marble PNG",
                                                   nullptr};
const char* const JPLSatDownload::TYPE_FORMATS[4] = {"jpeg", "png", "jpeg", "png"};
const char* const JPLSatDownload::TYPE_LAYERS[4] = {"global_mosaic", "global_mosaic", "modis", "modis"};

JPLSatDownload::JPLSatDownload() { regenerateName(); }

void JPLSatDownload::regenerateName() {
    if (!autoFileName) return;
    fileNameNoExt = "jpl_" + fixed4(lowLeftLon) + "," + fixed4(lowLeftLat) + "," + fixed4(upRightLon) + "," +
                    fixed4(upRightLat) + ".";
    fileName = fileNameNoExt + fileExtension;
}

void JPLSatDownload::setOutputFileName(const std::string& name) {
    if (name.empty()) {
        autoFileName = true;
        regenerateName();
        return;
    }
    autoFileName = false;
    fileName = name;
    const auto dot = name.rfind('.');
    fileNameNoExt = dot == std::string::npos ? name : name.substr(0, dot + 1);
}

void JPLSatDownload::setUserSelectedType(int type) {
    if (type < 0 || type > 3) return;
    selectedType = type;
    fileExtension = TYPE_FORMATS[type];
    autoFileName = true;
    regenerateName();
}

void JPLSatDownload::setSize(int w, int h) {
    if (w < 1 || w > jplMaxSize || h < 1 || h > jplMaxSize) return;
    width = w;
    height = h;
    regenerateName();
}

void JPLSatDownload::getSize(int& w, int& h) const {
    w = width;
    h = height;
}

void JPLSatDownload::setBox(double west, double south, double east, double north) {
    if (!(west < east && south < north)) return;
    lowLeftLon = west;
    lowLeftLat = south;
    upRightLon = east;
    upRightLat = north;
    regenerateName();
}

void JPLSatDownload::setExtents(double w, double h) {
    if (!(w > 0) || !(h > 0)) return;
    double lon = 0;
    double lat = 0;
    getReference(lon, lat);
    setBox(lon - w / 2, lat - h / 2, lon + w / 2, lat + h / 2);
}

void JPLSatDownload::getExtents(double& w, double& h) const {
    w = upRightLon - lowLeftLon;
    h = upRightLat - lowLeftLat;
}

void JPLSatDownload::setReference(double lon, double lat) {
    if (!(lon >= -180 && lon <= 180 && lat >= -90 && lat <= 90)) return;
    double w = 0;
    double h = 0;
    getExtents(w, h);
    setBox(lon - w / 2, lat - h / 2, lon + w / 2, lat + h / 2);
}

void JPLSatDownload::getReference(double& lon, double& lat) const {
    lon = (lowLeftLon + upRightLon) / 2;
    lat = (lowLeftLat + upRightLat) / 2;
}

void JPLSatDownload::setXScale(double s) {
    double w = 0;
    double h = 0;
    getExtents(w, h);
    setExtents(s * width, h);
}

void JPLSatDownload::setYScale(double s) {
    double w = 0;
    double h = 0;
    getExtents(w, h);
    setExtents(w, s * height);
}

std::string JPLSatDownload::getURLToDownload() const {
    if (getServerAddress().empty()) return "";
    // WMS 1.1.1: the box is longitude first in EPSG:4326.
    return getServerAddress() + "/wms.cgi?service=WMS&version=1.1.1&request=GetMap&format=image/" +
           TYPE_FORMATS[selectedType] + "&bbox=" + number(lowLeftLon) + "," + number(lowLeftLat) + "," +
           number(upRightLon) + "," + number(upRightLat) + "&width=" + std::to_string(width) +
           "&height=" + std::to_string(height) +
           "&layers=" + (layerOverride.empty() ? std::string(TYPE_LAYERS[selectedType]) : queryEscape(layerOverride)) +
           "&styles=&srs=EPSG%3A4326";
}

void JPLSatDownload::processDownloadedFile() {
    double t[6] = {lowLeftLon, (upRightLon - lowLeftLon) / width, 0, upRightLat, 0, (lowLeftLat - upRightLat) / height};
    writeSideFile("Could not open downloaded file with GDAL ", "Could not create VRT dataset from downloaded file ", t,
                  "");
}
