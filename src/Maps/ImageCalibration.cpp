#include "Maps/ImageCalibration.h"

#include "Maps/ProjectionMethods.h"
#include "SVClasses/GdalSetup.h"
#include "Toolkit/Exceptions.h"

#include <gdal_priv.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();

bool allNumbers(const double t[6]) {
    for (int i = 0; i < 6; ++i)
        if (std::isnan(t[i])) return false;
    return true;
}

// A pixel width or height of exactly 0 cannot map pixels anywhere.
void clearZeroSizes(double t[6]) {
    if (t[1] == 0) t[1] = NaN;
    if (t[5] == 0) t[5] = NaN;
}
}  // namespace

const char* const ImageCalibration::DATUMS[DATUM_COUNT] = {"WGS84", "WGS72", "NAD83", "NAD27"};
const char* const ImageCalibration::GEOREF_METHODS[2] = {"GCPS", "MANUAL"};
const char* const ImageCalibration::METHOD_METADATA = "SkyvellGeoRefMethod";
const char* const ImageCalibration::NO_PROJECTION = "None";
const char* const ImageCalibration::UTM_PROJECTION = "Universal transverse mercator";

ImageCalibration::ControlPoint::ControlPoint() : lon(NaN), lat(NaN) {}

ImageCalibration::ImageCalibration() { reset(); }

ImageCalibration::~ImageCalibration() = default;

void ImageCalibration::reset() {
    for (ControlPoint& p : gcps) p = ControlPoint();
    geoRefMethod = FROM_POINTS;
    std::fill(geoTransform, geoTransform + 6, NaN);
    georeferenced = false;
    datum = 0;
    projection = NO_PROJECTION;
    utmZone = 0;
    utmNorth = true;
    parameters.clear();
    rebuildSRS();
}

std::vector<std::string> ImageCalibration::projectionChoices() {
    std::vector<std::string> out = {NO_PROJECTION, UTM_PROJECTION};
    for (const std::string& m : ProjectionMethods::names()) out.push_back(ProjectionMethods::displayName(m));
    std::sort(out.begin(), out.end());
    return out;
}

void ImageCalibration::setFileToCalibrate(const std::string& sideFile) {
    reset();
    fileName = sideFile;
    GDALDatasetPtr ds = GdalSetup::openRaster(sideFile);
    if (!ds) throw IOException("Could not open map (" + sideFile + ")");
    loadSystem(ds->GetProjectionRef());
    const int count = std::min(ds->GetGCPCount(), POINT_COUNT);
    const GDAL_GCP* points = ds->GetGCPs();
    for (int i = 0; i < count; ++i) {
        gcps[i].pixel = points[i].dfGCPPixel;
        gcps[i].line = points[i].dfGCPLine;
        gcps[i].lon = points[i].dfGCPX;
        gcps[i].lat = points[i].dfGCPY;
    }
    const char* method = ds->GetMetadataItem(METHOD_METADATA);
    geoRefMethod = method && std::string(method) == GEOREF_METHODS[TYPED] ? TYPED : FROM_POINTS;
    double t[6];
    if (ds->GetGeoTransform(t) == CE_None) {
        std::copy(t, t + 6, geoTransform);
        georeferenced = allNumbers(geoTransform);
    }
}

void ImageCalibration::loadSystem(const char* wkt) {
    if (!wkt || !*wkt) return;
    OGRSpatialReference file;
    if (file.importFromWkt(wkt) != OGRERR_NONE) return;
    bool found = false;
    for (int i = 0; i < DATUM_COUNT && !found; ++i) {
        OGRSpatialReference candidate;
        candidate.SetWellKnownGeogCS(DATUMS[i]);
        if (file.IsSameGeogCS(&candidate)) {
            datum = i;
            found = true;
        }
    }
    if (!found) std::cerr << "Could not find datum" << std::endl;
    if (file.IsProjected()) {
        int north = 1;
        const int zone = file.GetUTMZone(&north);
        if (zone != 0) {
            projection = UTM_PROJECTION;
            utmZone = zone;
            utmNorth = north != 0;
        } else if (const char* method = file.GetAttrValue("PROJECTION")) {
            projection = ProjectionMethods::displayName(method);
            for (const std::string& p : ProjectionMethods::parametersOf(method)) {
                OGRErr err = OGRERR_NONE;
                const double v = file.GetNormProjParm(p.c_str(), NaN, &err);
                if (err != OGRERR_NONE || std::isnan(v))
                    std::cerr << "Could not fetch projection parameter for " << p << std::endl;
                else
                    parameters[p] = v;
            }
        }
    }
    rebuildSRS();
}

void ImageCalibration::setDatum(int index) {
    if (index < 0 || index >= DATUM_COUNT) return;
    datum = index;
    rebuildSRS();
}

void ImageCalibration::setProjection(const std::string& choice) {
    projection = choice;
    parameters.clear();
    utmZone = 0;
    utmNorth = true;
    rebuildSRS();
}

void ImageCalibration::setUTMZone(int zone, bool north) {
    utmZone = zone;
    utmNorth = north;
    rebuildSRS();
}

std::vector<std::string> ImageCalibration::getParameterNames() const {
    if (projection == NO_PROJECTION || projection == UTM_PROJECTION) return {};
    return ProjectionMethods::parametersOf(ProjectionMethods::methodName(projection));
}

void ImageCalibration::setParameter(const std::string& name, double value) {
    parameters[name] = value;
    rebuildSRS();
}

double ImageCalibration::getParameter(const std::string& name) const {
    const auto it = parameters.find(name);
    return it == parameters.end() ? NaN : it->second;
}

bool ImageCalibration::isProjected() const { return srs.IsProjected(); }

void ImageCalibration::rebuildSRS() {
    srs.Clear();
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    srs.SetWellKnownGeogCS(DATUMS[datum]);
    if (projection == UTM_PROJECTION) {
        if (utmZone != 0) srs.SetUTM(utmZone, utmNorth ? TRUE : FALSE);
    } else if (projection != NO_PROJECTION) {
        const std::string method = ProjectionMethods::methodName(projection);
        srs.SetProjection(method.c_str());
        for (const auto& [name, value] : parameters) {
            if (!std::isfinite(value)) continue;
            const OGRErr err = srs.SetNormProjParm(name.c_str(), value);
            if (err != OGRERR_NONE)
                std::fprintf(stderr, "Error (%d) while setting projection (%s) attribute %s to %f\n", err,
                             method.c_str(), name.c_str(), value);
        }
    }
    const OGRErr err = srs.Validate();
    if (err == OGRERR_CORRUPT_DATA)
        std::cerr << "Error while validating SRS: OGRERR_CORRUPT_DATA" << std::endl;
    else if (err == OGRERR_UNSUPPORTED_SRS)
        std::cerr << "Error while validating SRS: OGRERR_UNSUPPORTED_SRS" << std::endl;
    else if (err != OGRERR_NONE)
        std::cerr << "Unknown error while validating SRS: " << err << std::endl;

    std::unique_ptr<OGRSpatialReference> geog(srs.CloneGeogCS());
    reverseTrans.reset();
    forwardTrans.reset();
    if (geog) {
        geog->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        forwardTrans.reset(OGRCreateCoordinateTransformation(geog.get(), &srs));
        reverseTrans.reset(OGRCreateCoordinateTransformation(&srs, geog.get()));
    }
    if (!forwardTrans) std::cerr << "Could not create forward coordinate transformation object" << std::endl;
    if (!reverseTrans) std::cerr << "Could not create reverse coordinate transformation object" << std::endl;
    recompute();
}

void ImageCalibration::setPointPixel(int i, double pixel, double line) {
    if (i < 0 || i >= POINT_COUNT) return;
    gcps[i].pixel = pixel;
    gcps[i].line = line;
    recompute();
}

void ImageCalibration::setPointPosition(int i, double lon, double lat) {
    if (i < 0 || i >= POINT_COUNT) return;
    gcps[i].lon = lon;
    gcps[i].lat = lat;
    recompute();
}

void ImageCalibration::setMethod(int method) {
    geoRefMethod = method == TYPED ? TYPED : FROM_POINTS;
    recompute();
}

void ImageCalibration::setCoefficients(const double transform[6]) {
    std::copy(transform, transform + 6, geoTransform);
    clearZeroSizes(geoTransform);
    recompute();
}

void ImageCalibration::recompute() {
    if (geoRefMethod == TYPED) {
        clearZeroSizes(geoTransform);
        georeferenced = allNumbers(geoTransform);
        return;
    }
    std::vector<GDAL_GCP> usable;
    for (const ControlPoint& p : gcps) {
        if (std::isnan(p.lon) || std::isnan(p.lat) || !p.placed()) continue;
        double x = p.lon;
        double y = p.lat;
        if (!forwardTrans || !forwardTrans->Transform(1, &x, &y)) {
            std::cerr << "Transform error on GCP" << std::endl;
            continue;
        }
        GDAL_GCP g{};
        g.dfGCPPixel = p.pixel;
        g.dfGCPLine = p.line;
        g.dfGCPX = x;
        g.dfGCPY = y;
        usable.push_back(g);
    }
    if (usable.size() >= 2) {
        double t[6];
        if (GDALGCPsToGeoTransform(static_cast<int>(usable.size()), usable.data(), t, TRUE)) {
            std::copy(t, t + 6, geoTransform);
            georeferenced = allNumbers(geoTransform);
        } else {
            georeferenced = false;
        }
    } else if (usable.size() == 1) {
        clearZeroSizes(geoTransform);
        const GDAL_GCP& g = usable[0];
        // Origin such that the point's pixel lands on its coordinates.
        geoTransform[0] = g.dfGCPX - (g.dfGCPPixel * geoTransform[1] + g.dfGCPLine * geoTransform[2]);
        geoTransform[3] = g.dfGCPY - (g.dfGCPPixel * geoTransform[4] + g.dfGCPLine * geoTransform[5]);
        georeferenced = allNumbers(geoTransform);
    }
}

bool ImageCalibration::imageToLatLon(double& x, double& y) const {
    if (!georeferenced) return false;
    const double px = x;
    const double py = y;
    x = geoTransform[0] + px * geoTransform[1] + py * geoTransform[2];
    y = geoTransform[3] + px * geoTransform[4] + py * geoTransform[5];
    return !reverseTrans || reverseTrans->Transform(1, &x, &y);
}

void ImageCalibration::writeCalibration() const {
    if (!georeferenced) throw IOException("The map is not georeferenced (" + fileName + ")");
    GDALDatasetPtr source = GdalSetup::openRaster(fileName);
    if (!source) throw IOException("Could not open map (" + fileName + ")");
    GDALDriver* vrt = GetGDALDriverManager()->GetDriverByName("VRT");
    if (!vrt) throw IOException("Could not get GDAL VRT driver");
    // The new side file is written beside the old one and replaces it only when complete.
    const std::string temporary = fileName + ".saving";
    GDALDatasetPtr copy(vrt->CreateCopy(temporary.c_str(), source.get(), FALSE, nullptr, nullptr, nullptr));
    source.reset();
    if (!copy) {
        std::remove(temporary.c_str());
        throw IOException("Could not write calibration (" + fileName + ")");
    }
    double t[6];
    std::copy(geoTransform, geoTransform + 6, t);
    char* wkt = nullptr;
    srs.exportToWkt(&wkt);
    std::string srsWkt = wkt ? wkt : "";
    CPLFree(wkt);
    std::string geogWkt;
    if (std::unique_ptr<OGRSpatialReference> geog{srs.CloneGeogCS()}) {
        char* g = nullptr;
        geog->exportToWkt(&g);
        geogWkt = g ? g : "";
        CPLFree(g);
    }
    const std::string ids[POINT_COUNT] = {"1", "2", "3"};
    std::vector<GDAL_GCP> points;
    for (int i = 0; i < POINT_COUNT; ++i) {
        const ControlPoint& p = gcps[i];
        if (!p.placed() || std::isnan(p.lon) || std::isnan(p.lat)) continue;
        GDAL_GCP g{};
        g.pszId = const_cast<char*>(ids[i].c_str());
        g.pszInfo = const_cast<char*>("");
        g.dfGCPPixel = p.pixel;
        g.dfGCPLine = p.line;
        g.dfGCPX = p.lon;
        g.dfGCPY = p.lat;
        points.push_back(g);
    }
    bool ok =
        points.empty() || copy->SetGCPs(static_cast<int>(points.size()), points.data(), geogWkt.c_str()) == CE_None;
    ok = ok && copy->SetGeoTransform(t) == CE_None && copy->SetProjection(srsWkt.c_str()) == CE_None &&
         copy->SetMetadataItem(METHOD_METADATA, GEOREF_METHODS[geoRefMethod]) == CE_None;
    copy->FlushCache(true);
    copy.reset();
    std::error_code ec;
    if (ok) std::filesystem::rename(temporary, fileName, ec);
    if (!ok || ec) {
        std::filesystem::remove(temporary, ec);
        throw IOException("Could not write calibration (" + fileName + ")");
    }
}
