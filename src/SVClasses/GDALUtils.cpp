#include "SVClasses/GDALUtils.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

struct TransformationDeleter {
    void operator()(OGRCoordinateTransformation* t) const { OGRCoordinateTransformation::DestroyCT(t); }
};
using TransformationPtr = std::unique_ptr<OGRCoordinateTransformation, TransformationDeleter>;

void readGeoTransform(GDALDataset* dataset, double transform[6]) {
    if (!dataset || dataset->GetGeoTransform(transform) != CE_None)
        throw std::runtime_error("Could not get geographic transformation");
}

}  // namespace

OGRCoordinateTransformation* createWGS84Transformation(const char* projection, bool fromWGS84) {
    if (!projection || !*projection) return nullptr;
    OGRSpatialReference datasetRef;
    if (datasetRef.importFromWkt(projection) != OGRERR_NONE) return nullptr;
    OGRSpatialReference wgs84;
    if (wgs84.SetWellKnownGeogCS("WGS84") != OGRERR_NONE) return nullptr;
    // x is always the longitude, whatever axis order the authorities give.
    datasetRef.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return fromWGS84 ? OGRCreateCoordinateTransformation(&wgs84, &datasetRef)
                     : OGRCreateCoordinateTransformation(&datasetRef, &wgs84);
}

void latLon2Image(const double transform[6], OGRCoordinateTransformation* toDataset, double& x, double& y) {
    if (toDataset && !toDataset->Transform(1, &x, &y)) {
        x = y = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    double inverse[6];
    if (!GDALInvGeoTransform(const_cast<double*>(transform), inverse)) {
        x = y = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    double pixel = 0.0;
    double line = 0.0;
    GDALApplyGeoTransform(inverse, x, y, &pixel, &line);
    x = pixel;
    y = line;
}

void image2LatLon(const double transform[6], OGRCoordinateTransformation* toWGS84, double& x, double& y) {
    double geoX = 0.0;
    double geoY = 0.0;
    GDALApplyGeoTransform(const_cast<double*>(transform), x, y, &geoX, &geoY);
    x = geoX;
    y = geoY;
    if (toWGS84 && !toWGS84->Transform(1, &x, &y)) x = y = std::numeric_limits<double>::quiet_NaN();
}

void latLon2Image(GDALDataset* dataset, double& x, double& y) {
    double transform[6];
    readGeoTransform(dataset, transform);
    TransformationPtr toDataset(createWGS84Transformation(dataset->GetProjectionRef(), true));
    latLon2Image(transform, toDataset.get(), x, y);
}

void image2LatLon(GDALDataset* dataset, double& x, double& y) {
    double transform[6];
    readGeoTransform(dataset, transform);
    TransformationPtr toWGS84(createWGS84Transformation(dataset->GetProjectionRef(), false));
    image2LatLon(transform, toWGS84.get(), x, y);
}
