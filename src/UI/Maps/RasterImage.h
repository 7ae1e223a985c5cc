// A map's pixels as a QImage: the preview drawn from one overview, or the whole image
// for calibration. One or two bands are grey unless band 1 carries a palette, which is
// expanded through its table; three or four bands are colour.
#pragma once

#include <QImage>

class GDALDataset;

namespace RasterImage {
// From overview `overview` of every band, or from the full bands when overview is -1.
// A null image when GDAL cannot read the bands.
QImage fromDataset(GDALDataset* dataset, int overview);
}  // namespace RasterImage
