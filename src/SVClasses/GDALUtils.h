// Conversions between the pixels of a georeferenced raster and WGS84 latitude and
// longitude. x is the longitude or pixel column, y the latitude or pixel line; both are
// replaced in place. Pixel (0, 0) is the top-left corner of the top-left pixel.
#pragma once

class GDALDataset;
class OGRCoordinateTransformation;

// WGS84 to pixel and line: the optional transformation takes WGS84 to the dataset's system,
// then the inverse of the geotransform applies. A geotransform that cannot be inverted
// gives NaN.
void latLon2Image(const double transform[6], OGRCoordinateTransformation* toDataset, double& x, double& y);
// Pixel and line to WGS84: the geotransform, then the optional transformation to WGS84.
void image2LatLon(const double transform[6], OGRCoordinateTransformation* toWGS84, double& x, double& y);

// The same for a dataset: its projection text (when not empty) gives the transformation.
// Throw std::runtime_error when the dataset has no geotransform.
void latLon2Image(GDALDataset* dataset, double& x, double& y);
void image2LatLon(GDALDataset* dataset, double& x, double& y);

// New transformation between WGS84 longitude/latitude and the reference system of the
// projection text, in the given direction, with both systems in longitude-first order;
// null when the text is empty or cannot be read. The caller destroys it.
OGRCoordinateTransformation* createWGS84Transformation(const char* projection, bool fromWGS84);
