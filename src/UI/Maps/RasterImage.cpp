#include "UI/Maps/RasterImage.h"

#include <gdal_priv.h>

#include <QDebug>

#include <vector>

namespace {
GDALRasterBand* bandOf(GDALDataset* ds, int b, int overview) {
    GDALRasterBand* band = ds->GetRasterBand(b);
    return overview < 0 ? band : band->GetOverview(overview);
}

// The palette of band 1 to expand, or none for grey.
const GDALColorTable* paletteToExpand(GDALRasterBand* band) {
    if (band->GetColorInterpretation() != GCI_PaletteIndex) return nullptr;
    const GDALColorTable* table = band->GetColorTable();
    if (!table || table->GetColorEntryCount() == 0) return nullptr;
    const GDALColorEntry* first = table->GetColorEntry(0);
    bool allSame = true;
    bool allGrey = true;
    for (int i = 0; i < table->GetColorEntryCount(); ++i) {
        const GDALColorEntry* e = table->GetColorEntry(i);
        allSame = allSame && e->c1 == first->c1 && e->c2 == first->c2 && e->c3 == first->c3 && e->c4 == first->c4;
        allGrey = allGrey && e->c1 == e->c2 && e->c2 == e->c3;
    }
    if (allSame) {
        qWarning("Invalid color palette, assuming grayscale");
        return nullptr;
    }
    if (allGrey) {
        qWarning("Gray color palette, will convert to 1 band grayscale");
        return nullptr;
    }
    return table;
}
}  // namespace

namespace RasterImage {

QImage fromDataset(GDALDataset* ds, int overview) {
    if (!ds || ds->GetRasterCount() < 1 || ds->GetRasterCount() > 4) return {};
    GDALRasterBand* first = bandOf(ds, 1, overview);
    if (!first) return {};
    const int w = first->GetXSize();
    const int h = first->GetYSize();
    const int bands = ds->GetRasterCount();
    std::vector<std::vector<GByte>> planes(bands, std::vector<GByte>(static_cast<size_t>(w) * h));
    for (int b = 0; b < bands; ++b) {
        GDALRasterBand* band = bandOf(ds, b + 1, overview);
        if (!band || band->GetXSize() != w || band->GetYSize() != h) return {};
        if (band->RasterIO(GF_Read, 0, 0, w, h, planes[b].data(), w, h, GDT_Byte, 0, 0) != CE_None) return {};
    }
    const GDALColorTable* palette = bands <= 2 ? paletteToExpand(ds->GetRasterBand(1)) : nullptr;
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            if (palette) {
                const GDALColorEntry* e = palette->GetColorEntry(planes[0][i]);
                line[x] = e ? qRgb(e->c1, e->c2, e->c3) : qRgb(0, 0, 0);
            } else if (bands <= 2) {
                line[x] = qRgb(planes[0][i], planes[0][i], planes[0][i]);
            } else {
                line[x] = qRgb(planes[0][i], planes[1][i], planes[2][i]);
            }
        }
    }
    return image;
}

}  // namespace RasterImage
