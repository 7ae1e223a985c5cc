// The shaded elevation image of one catalogued DEM (Elevation::makeImage).
#include "Elevation/DemFile.h"
#include "Elevation/Elevation.h"
#include "Elevation/GdalDem.h"
#include "Toolkit/Color.h"
#include "Toolkit/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

namespace {

// The image is about IMAGE_WIDTH_PER_DECADE x log10(columns) pixels wide.
constexpr float IMAGE_WIDTH_PER_DECADE = 50.0f;
// Shade of flat ground; one step per SHADE_METRES_PER_STEP metres of rise toward the east.
constexpr int FLAT_SHADE = 127;
constexpr int SHADE_METRES_PER_STEP = 8;
constexpr int BYTES_PER_PIXEL = 3;

int imageSkip(int columns) {
    const float quotient =
        static_cast<float>(columns) / (std::log10(static_cast<float>(columns)) * IMAGE_WIDTH_PER_DECADE);
    // One column has log10 = 0: the quotient is infinite and the image keeps every sample.
    if (!std::isfinite(quotient) || quotient < 2.0f) return 1;
    return static_cast<int>(quotient);
}

int roundedUpQuotient(int value, int divisor) { return value / divisor + (value % divisor != 0 ? 1 : 0); }

}  // namespace

void Elevation::makeImage(int position, int& width, int& height, unsigned char*& pixels,
                          const GTColorGradient* gradient) const {
    const DemHeader* hdr = getHeader(position);
    if (!hdr) throw IOException("Could not open dem file ()");
    const int columns = hdr->columns;
    const int rows = hdr->rows;

    const int skip = imageSkip(columns);
    width = roundedUpQuotient(columns, skip);
    height = roundedUpQuotient(rows, skip);
    std::cerr << "Image for DEM " << columns << "x" << rows << " skip:" << skip << std::endl;
    std::cerr << "Image dimensions " << width << "x" << height << std::endl;

    const std::size_t pixelBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BYTES_PER_PIXEL;
    pixels = static_cast<unsigned char*>(std::malloc(pixelBytes));
    if (!pixels) throw IOException("Could not allocate the image of dem file (" + hdr->filename + ")");
    // Parts of the image a short file never reaches stay black.
    std::fill(pixels, pixels + pixelBytes, 0);

    // Samples past the end of a short file read as missing until a row reaches them.
    const short rowFill = (hdr->nodata >= -32768 && hdr->nodata <= 32767) ? static_cast<short>(hdr->nodata) : 0;
    std::vector<short> row(static_cast<std::size_t>(columns), rowFill);

    // A grid GDAL reads gives its rows at once; a header pair's data file is read row by row.
    std::vector<short> gdalRows;
    std::unique_ptr<DemFile> file;
    if (hdr->throughGdal)
        gdalRows = GdalDem::readEveryNthRow(*hdr, skip, static_cast<short>(hdr->nodata));
    else
        file = std::make_unique<DemFile>(hdr->filename);
    const std::size_t rowBytes = static_cast<std::size_t>(columns) * sizeof(short);
    for (int y = 0; static_cast<long long>(y) * skip < rows; ++y) {
        const long long fileRow = static_cast<long long>(y) * skip;
        if (file) {
            const long long offset = 2LL * columns * fileRow;
            file->seek(offset);
            std::size_t got = 0;
            try {
                got = file->read(row.data(), rowBytes);
            } catch (IOException&) {
                std::cerr << "DEM row: " << fileRow << " file offset: " << offset << std::endl;
                throw;
            }
            // A row cut short by the end of the file keeps the earlier contents past what was read.
            DemFile::fromBigEndian(row.data(), got / sizeof(short));
        } else {
            std::copy_n(gdalRows.begin() + static_cast<std::ptrdiff_t>(y) * columns, columns, row.begin());
        }

        unsigned char* out = pixels + static_cast<std::size_t>(y) * width * BYTES_PER_PIXEL;
        int prev = 0;
        for (int x = 0; x < width; ++x, out += BYTES_PER_PIXEL) {
            int v;
            if (x == 0) {
                v = row[0];
            } else {
                int missing = 0;
                long long sum = 0;
                for (int c = x * skip - skip + 1; c <= x * skip; ++c) {
                    if (row[static_cast<std::size_t>(c)] == hdr->nodata)
                        ++missing;
                    else
                        sum += row[static_cast<std::size_t>(c)];
                }
                const int present = skip - missing;
                if (missing > skip / 2)
                    v = hdr->nodata;
                else
                    v = static_cast<int>(sum / present);
            }
            if (x == 0) prev = v;

            if (v == hdr->nodata) {
                out[0] = 0;
                out[1] = 0;
                out[2] = 255;
            } else {
                float r = 1.0f, g = 1.0f, b = 1.0f;
                if (gradient) {
                    const GTColor color = gradient->getColor(static_cast<float>(v));
                    r = color.getRed();
                    g = color.getGreen();
                    b = color.getBlue();
                }
                int shade = FLAT_SHADE;
                if (prev != hdr->nodata) shade = std::clamp(FLAT_SHADE + (v - prev) / SHADE_METRES_PER_STEP, 0, 255);
                out[0] = static_cast<unsigned char>(static_cast<int>(r * shade));
                out[1] = static_cast<unsigned char>(static_cast<int>(g * shade));
                out[2] = static_cast<unsigned char>(static_cast<int>(b * shade));
            }
            prev = v;
        }
    }
    if (file) file->close();
}
