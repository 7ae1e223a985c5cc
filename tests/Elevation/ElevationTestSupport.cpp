#include "Elevation/ElevationTestSupport.h"

#include <fstream>
#include <sstream>

namespace elevationtest {

namespace {

void writeGrid(const std::string& path, int columns, int rows, const std::function<short(int, int)>& heights) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(columns) * rows * 2);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const auto v = static_cast<unsigned short>(heights(c, r));
            bytes.push_back(static_cast<char>(v >> 8));
            bytes.push_back(static_cast<char>(v & 0xff));
        }
    }
    testsupport::writeFile(path, bytes);
}

}  // namespace

void writeDem(const testsupport::TempDir& dir, const std::string& name, double west, double north, double grid,
              int columns, int rows, int nodata, const std::function<short(int, int)>& heights,
              const std::string& dataExtension) {
    std::ostringstream h;
    h.precision(17);
    h << "BYTEORDER M\nLAYOUT BIL\nNROWS " << rows << "\nNCOLS " << columns << "\nNBANDS 1\nNBITS 16\nNODATA " << nodata
      << "\nULXMAP " << west << "\nULYMAP " << north << "\nXDIM " << grid << "\nYDIM " << grid << "\n";
    testsupport::writeFile(dir.file(name + ".hdr"), h.str());
    writeGrid(dir.file(name + dataExtension), columns, rows, heights);
}

void writeDialect2Dem(const testsupport::TempDir& dir, const std::string& name, double west, double north, double east,
                      double south, double grid, int columns, int rows, const std::function<short(int, int)>& heights) {
    std::ostringstream h;
    h.precision(17);
    h << "elev_m_missing_flag = -9999\nleft_map_x = " << west << "\nright_map_x = " << east
      << "\nupper_map_y = " << north << "\nlower_map_y = " << south << "\nnumber_of_rows = " << rows
      << "\nnumber_of_columns = " << columns << "\ngrid_size = " << grid << "\n";
    testsupport::writeFile(dir.file(name + ".hdr"), h.str());
    writeGrid(dir.file(name + ".bin"), columns, rows, heights);
}

long long bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

CatalogueReset::CatalogueReset() {
    Elevation::shared().clearBuffers();
    Elevation::shared().setInterpolation(Elevation::Bicubic);
}

CatalogueReset::~CatalogueReset() {
    Elevation::shared().clearBuffers();
    Elevation::shared().setInterpolation(Elevation::Bicubic);
}

}  // namespace elevationtest
