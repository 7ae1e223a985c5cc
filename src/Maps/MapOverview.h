// The preview of a map: which overview of its first band to draw, how strongly to reduce
// when none is small enough, and building that one overview beside the side file.
#pragma once

#include <functional>
#include <string>

class GDALDataset;

namespace MapOverview {
// Index of the largest overview of band 1 whose long side (the width when the image is
// wider than high, the height otherwise) is at most limit; -1 when there is none.
int getOverviewNumber(GDALDataset* dataset, int limit);
// 1 when both sides are within the limit, otherwise the long side divided by the limit,
// rounded up.
int getOverviewLevel(GDALDataset* dataset, int limit);

// Builds one overview (AVERAGE resampling, all bands at once, level getOverviewLevel(limit));
// progress gets the overall percentage. False when GDAL fails or progress returns false.
bool buildOverview(GDALDataset* dataset, int limit, const std::function<bool(double percent)>& progress);
}  // namespace MapOverview
