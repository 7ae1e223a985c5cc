// Georeferencing of a scanned map: up to three control points (pixel, line and their
// longitude and latitude), a datum and a projection, or six coefficients typed by hand.
// It computes the geotransform and writes it, the system and the points into the map's
// VRT side file. Problems are logged to the error stream and leave the map not
// georeferenced; nothing is written until writeCalibration.
#pragma once

#include <ogr_spatialref.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class ImageCalibration {
  public:
    static constexpr int POINT_COUNT = 3;
    static constexpr int DATUM_COUNT = 4;
    static const char* const DATUMS[DATUM_COUNT];
    static const char* const GEOREF_METHODS[2];
    static const char* const METHOD_METADATA;
    static const char* const NO_PROJECTION;
    static const char* const UTM_PROJECTION;
    enum Method { FROM_POINTS = 0, TYPED = 1 };

    struct ControlPoint {
        double pixel = -1;
        double line = -1;
        double lon;  // NaN when unset
        double lat;
        ControlPoint();
        bool placed() const { return pixel != -1 && line != -1; }
    };

    ImageCalibration();
    ~ImageCalibration();
    ImageCalibration(const ImageCalibration&) = delete;
    ImageCalibration& operator=(const ImageCalibration&) = delete;

    // Resets everything and reads the side file's points, method, geotransform, datum and
    // projection. Throws IOException when GDAL cannot open it.
    void setFileToCalibrate(const std::string& sideFile);
    const std::string& getFileName() const { return fileName; }

    // The choices of the projection list: "None", "Universal transverse mercator" and the
    // methods with spaces for underscores, sorted by plain string comparison.
    static std::vector<std::string> projectionChoices();

    void setDatum(int index);
    int getDatum() const { return datum; }
    // A choice of projectionChoices(); its parameters start empty.
    void setProjection(const std::string& choice);
    const std::string& getProjection() const { return projection; }
    void setUTMZone(int zone, bool north);
    int getUTMZone() const { return utmZone; }
    bool isUTMNorth() const { return utmNorth; }
    // The parameters of the chosen method (none for "None" and UTM); NaN is an empty field.
    std::vector<std::string> getParameterNames() const;
    void setParameter(const std::string& name, double value);
    double getParameter(const std::string& name) const;
    bool isProjected() const;

    const ControlPoint& getPoint(int i) const { return gcps[i]; }
    void setPointPixel(int i, double pixel, double line);
    void setPointPosition(int i, double lon, double lat);

    void setMethod(int method);
    int getMethod() const { return geoRefMethod; }
    // Typed coefficients (method 1): a pixel width or height of 0 counts as unknown.
    void setCoefficients(const double transform[6]);
    const double* getGeoTransform() const { return geoTransform; }
    bool isGeoreferenced() const { return georeferenced; }

    // Pixel and line to longitude and latitude of the datum; false when not georeferenced.
    bool imageToLatLon(double& x, double& y) const;

    // Writes the geotransform, the system's WKT, the placed control points and the method
    // into the side file, through a temporary side file and a rename. Throws IOException.
    void writeCalibration() const;

  private:
    void reset();
    void loadSystem(const char* wkt);
    void rebuildSRS();
    void recompute();

    std::string fileName;
    ControlPoint gcps[POINT_COUNT];
    int geoRefMethod = FROM_POINTS;
    double geoTransform[6];
    bool georeferenced = false;
    int datum = 0;
    std::string projection;
    int utmZone = 0;
    bool utmNorth = true;
    std::map<std::string, double> parameters;
    OGRSpatialReference srs;
    std::unique_ptr<OGRCoordinateTransformation> reverseTrans;
    std::unique_ptr<OGRCoordinateTransformation> forwardTrans;
};
