#include "Fetch/SrtmSamples.h"

#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <gdal_utils.h>
#include <ogr_spatialref.h>

#include <cstring>
#include <memory>
#include <vector>

namespace srtmsamples {

namespace {

// The bytes of a file of GDAL's in-memory file system, which is then removed.
std::string takeMemFile(const std::string& name) {
    vsi_l_offset length = 0;
    GByte* data = VSIGetMemFileBuffer(name.c_str(), &length, TRUE);
    std::string bytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    CPLFree(data);
    return bytes;
}

}  // namespace

std::string hgtTile(int base, int side) {
    std::string data(static_cast<std::size_t>(side) * side * 2, '\0');
    for (int row = 0; row < side; ++row)
        for (int col = 0; col < side; ++col) {
            const int h = base + col / 4;
            const std::size_t at = (static_cast<std::size_t>(row) * side + col) * 2;
            data[at] = static_cast<char>((h >> 8) & 0xff);
            data[at + 1] = static_cast<char>(h & 0xff);
        }
    return data;
}

std::string gzip(const std::string& data) {
    static int counter = 0;
    const std::string name = "/vsimem/sample" + std::to_string(++counter) + ".gz";
    VSILFILE* f = VSIFOpenL(("/vsigzip/" + name).c_str(), "wb");
    VSIFWriteL(data.data(), 1, data.size(), f);
    VSIFCloseL(f);
    return takeMemFile(name);
}

std::string zipOf(const std::string& entryName, const std::string& data) {
    static int counter = 0;
    const std::string name = "/vsimem/sample" + std::to_string(++counter) + ".zip";
    void* zip = CPLCreateZip(name.c_str(), nullptr);
    CPLCreateFileInZip(zip, entryName.c_str(), nullptr);
    CPLWriteFileInZip(zip, data.data(), static_cast<int>(data.size()));
    CPLCloseFileInZip(zip);
    CPLCloseZip(zip);
    return takeMemFile(name);
}

int cogHeight(int column, int row) {
    const unsigned mixed = static_cast<unsigned>(column) * 2654435761u ^ static_cast<unsigned>(row) * 40503u;
    return 500 + column / 4 + row / 8 + static_cast<int>((mixed >> 7) % 32);
}

std::string cogTile(int lat, int lon, int side, bool geographic) {
    static int counter = 0;
    const std::string plain = "/vsimem/plain" + std::to_string(++counter) + ".tif";
    const std::string cog = "/vsimem/cog" + std::to_string(counter) + ".tif";
    GDALAllRegister();
    GDALDriver* gtiff = GetGDALDriverManager()->GetDriverByName("GTiff");
    {
        std::unique_ptr<GDALDataset> ds(gtiff->Create(plain.c_str(), side, side, 1, GDT_Int16, nullptr));
        OGRSpatialReference srs;
        srs.importFromEPSG(geographic ? 4326 : 3857);
        srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        ds->SetSpatialRef(&srs);
        const double step = 1.0 / side;
        double transform[6] = {double(lon), step, 0, double(lat + 1), 0, -step};
        if (!geographic) {
            transform[0] = lon * 111000.0;
            transform[1] = 111000.0 / side;
            transform[3] = (lat + 1) * 111000.0;
            transform[5] = -111000.0 / side;
        }
        ds->SetGeoTransform(transform);
        std::vector<short> row(static_cast<std::size_t>(side));
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) row[static_cast<std::size_t>(x)] = static_cast<short>(cogHeight(x, y));
            if (ds->GetRasterBand(1)->RasterIO(GF_Write, 0, y, side, 1, row.data(), side, 1, GDT_Int16, 0, 0,
                                               nullptr) != CE_None)
                return std::string();
        }
    }
    const char* args[] = {"-of", "COG", "-co", "BLOCKSIZE=256", "-co", "COMPRESS=DEFLATE", nullptr};
    GDALTranslateOptions* options = GDALTranslateOptionsNew(const_cast<char**>(args), nullptr);
    GDALDatasetH source = GDALOpen(plain.c_str(), GA_ReadOnly);
    GDALDatasetH out = GDALTranslate(cog.c_str(), source, options, nullptr);
    GDALClose(out);
    GDALClose(source);
    GDALTranslateOptionsFree(options);
    VSIUnlink(plain.c_str());
    return takeMemFile(cog);
}

}  // namespace srtmsamples
