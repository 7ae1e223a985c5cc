#include "Maps/MapOverview.h"

#include <gdal_priv.h>

#include <algorithm>

namespace MapOverview {

namespace {
int longSide(int width, int height) { return width > height ? width : height; }

int CPL_STDCALL report(double fraction, const char*, void* data) {
    const auto* progress = static_cast<const std::function<bool(double)>*>(data);
    if (!*progress) return TRUE;
    return (*progress)(std::clamp(fraction, 0.0, 1.0) * 100.0) ? TRUE : FALSE;
}
}  // namespace
int getOverviewNumber(GDALDataset* dataset, int limit) {
    if (!dataset || dataset->GetRasterCount() < 1) return -1;
    GDALRasterBand* band = dataset->GetRasterBand(1);
    int best = -1;
    int bestSide = 0;
    for (int i = 0; i < band->GetOverviewCount(); ++i) {
        GDALRasterBand* ov = band->GetOverview(i);
        if (!ov) continue;
        const int side = longSide(ov->GetXSize(), ov->GetYSize());
        if (side <= limit && side > bestSide) {
            best = i;
            bestSide = side;
        }
    }
    return best;
}

int getOverviewLevel(GDALDataset* dataset, int limit) {
    const int w = dataset->GetRasterXSize();
    const int h = dataset->GetRasterYSize();
    if (limit <= 0) return 1;
    if (w <= limit && h <= limit) return 1;
    const long long side = longSide(w, h);
    return static_cast<int>((side + limit - 1) / limit);
}

bool buildOverview(GDALDataset* dataset, int limit, const std::function<bool(double)>& progress) {
    if (!dataset || dataset->GetRasterCount() < 1) return false;
    int level = getOverviewLevel(dataset, limit);
    // All bands together: GDAL writes an external .ovr beside a read-only dataset only
    // for all of its bands at once.
    return dataset->BuildOverviews("AVERAGE", 1, &level, 0, nullptr, report,
                                   const_cast<std::function<bool(double)>*>(&progress)) == CE_None;
}

}  // namespace MapOverview
