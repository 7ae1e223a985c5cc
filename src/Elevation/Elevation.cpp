#include "Elevation/Elevation.h"

#include "Elevation/DemBuffer.h"
#include "Elevation/DemFile.h"
#include "Elevation/DemHeaderReader.h"
#include "Elevation/GdalDem.h"
#include "Elevation/VoidFill.h"
#include "SVClasses/UIProvider.h"
#include "Toolkit/AsciiCase.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/GTProperties.h"
#include "Toolkit/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>

const float Elevation::NODATA = -9999.0f;
const char* const Elevation::INTERPOLATION = "INTERPOLATION";
const char* const Elevation::FETCHED_FOLDER = "Fetched";

Elevation Elevation::elev;

namespace {

// File names this short are never a DEM file.
constexpr std::size_t MIN_NAME_LENGTH = 5;
constexpr const char* HEADER_EXTENSION = ".hdr";
constexpr short MISSING_SAMPLE = -9999;
constexpr short SRTM_VOID = -32768;

// Sample index of a position counted from the grid origin: truncated toward zero, or
// rounded up to the next whole sample when roundUp is set.
long gridIndex(double quotient, bool roundUp) {
    const double truncated = std::trunc(quotient);
    return static_cast<long>(roundUp && quotient > truncated ? truncated + 1 : truncated);
}

std::string invalidCoordinatesDetails(double north, double south, double east, double west) {
    std::ostringstream details;
    details << "Current values: "
            << "N:" << north << " S:" << south << "  E:" << east << " W:" << west;
    return details.str();
}

}  // namespace

Elevation::Elevation() = default;

Elevation::~Elevation() { clearBuffers(); }

Elevation& Elevation::shared() { return elev; }

void Elevation::clearBuffers() {
    for (DemBuffer* buffer : buffers) delete buffer;
    buffers.clear();
}

const Elevation::DemHeader* Elevation::getHeader(int position) const {
    if (position < 0 || position >= numberOfDEMs()) return nullptr;
    return &dems[static_cast<std::size_t>(position)];
}

void Elevation::scanDir(const std::string& directory) {
    dems.clear();

    std::set<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(directory, error);
    // A directory that opens always lists "." and "..", so only one that cannot be
    // opened or read counts as having no entry; an empty DEM folder (every first start)
    // is not an error.
    bool anyEntry = !error;
    if (!error) {
        for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
            if (error) break;
            anyEntry = true;
            const std::string name = it->path().filename().string();
            if (name.size() >= MIN_NAME_LENGTH) names.insert(name);
        }
    }
    if (error || !anyEntry) throw IOException("Could not open dem directory:" + directory);

    for (const std::string& name : names) {
        if (GdalDem::isGdalDemName(name)) {
            addGdalDem(directory + "/" + name);
            continue;
        }
        if (!endsWithIgnoringAsciiCase(name, HEADER_EXTENSION)) continue;
        const std::string headerPath = directory + "/" + name;
        // Only regular files are read: a FIFO named like a header would hold the scan for ever.
        if (skipIfNotRegularFile(headerPath)) continue;

        // An unreadable header file ends the scan with the IOException.
        GTProperties properties(headerPath, true);
        properties.read();

        DemHeaderReader::Result result;
        try {
            result = DemHeaderReader::read(properties);
        } catch (BadDataException& e) {
            std::cerr << e.what() << std::endl;
            continue;
        }
        DemHeader& header = result.header;

        if (result.dialect == DemHeaderReader::MAP_XY_DIALECT) {
            const double west = header.area.x;
            const double north = header.area.y;
            if (!(result.east - west >= 0) || !(north - result.south >= 0)) {
                UIProvider::get().displayError(
                    "The DEM header '" + headerPath +
                        "' contains invalid coordinates, you should download it again after making sure "
                        "that the North latitude value is greater than the South one, and that the East "
                        "longitude value is greater than the West one.",
                    invalidCoordinatesDetails(north, result.south, result.east, west));
                continue;
            }
        }

        const std::string extension = DemHeaderReader::dataExtension(result.dialect);
        // The data file has the header's name with the dialect's extension in any case.
        const std::string base = name.substr(0, name.size() - 4);
        for (const std::string& candidate : names) {
            if (candidate.size() == base.size() + extension.size() && candidate.compare(0, base.size(), base) == 0 &&
                endsWithIgnoringAsciiCase(candidate, extension)) {
                header.filename = directory + "/" + candidate;
                // A FIFO there would hold loadArea for ever: the header goes with it.
                if (!skipIfNotRegularFile(header.filename)) dems.push_back(header);
                break;
            }
        }
    }

    scanFetchedFolder(directory + "/" + FETCHED_FOLDER);
    notifyObservers("");
}

void Elevation::scanFetchedFolder(const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return;
    // Only what the fetcher kept: its files being written wait in hidden sub-folders.
    std::set<std::string> names;
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() >= MIN_NAME_LENGTH && name[0] != '.' && GdalDem::isGdalDemName(name)) names.insert(name);
    }
    for (const std::string& name : names) addGdalDem(folder + "/" + name);
}

void Elevation::addGdalDem(const std::string& path) {
    if (skipIfNotRegularFile(path)) return;
    DemHeader header;
    std::string reason;
    if (!GdalDem::describe(path, header, reason)) {
        std::cerr << "DEM file " << path << " skipped: " << reason << std::endl;
        return;
    }
    header.nodata = MISSING_SAMPLE;
    dems.push_back(header);
}

bool Elevation::loadArea(const GTRectangle& rectangle) {
    const DemHeader* chosen = nullptr;
    for (const DemHeader& header : dems) {
        if (header.area.contains(rectangle)) {
            chosen = &header;
            break;
        }
    }
    if (!chosen) return false;
    const DemHeader& hdr = *chosen;

    const double south = rectangle.y - rectangle.height;
    const double east = rectangle.x + rectangle.width;
    // Containment bounds every quotient by the grid size; the clamps below also absorb the
    // rounding of the divisions and give an area whose south or east edge lies within the
    // last grid step its last row or column.
    long firstRow = gridIndex((hdr.area.y - rectangle.y) / hdr.gridy, false);
    long lastRow = gridIndex((hdr.area.y - south) / hdr.gridy, true);
    long firstCol = gridIndex((rectangle.x - hdr.area.x) / hdr.gridx, false);
    long lastCol = gridIndex((east - hdr.area.x) / hdr.gridx, true);
    lastRow = std::clamp(lastRow, 0L, static_cast<long>(hdr.rows) - 1);
    lastCol = std::clamp(lastCol, 0L, static_cast<long>(hdr.columns) - 1);
    firstRow = std::clamp(firstRow, 0L, lastRow);
    firstCol = std::clamp(firstCol, 0L, lastCol);

    const long blockRows = lastRow - firstRow + 1;
    const long blockColumns = lastCol - firstCol + 1;
    const GTRectangle blockArea(hdr.area.x + firstCol * hdr.gridx, hdr.area.y - firstRow * hdr.gridy,
                                (lastCol - firstCol) * hdr.gridx, (lastRow - firstRow) * hdr.gridy);

    if (hdr.throughGdal) {
        std::unique_ptr<short[]> samples(new short[static_cast<std::size_t>(blockRows * blockColumns)]);
        GdalDem::readBlock(hdr, static_cast<int>(firstCol), static_cast<int>(firstRow), static_cast<int>(blockColumns),
                           static_cast<int>(blockRows), samples.get(), MISSING_SAMPLE);
        VoidFill::fill(samples.get(), static_cast<int>(blockColumns), static_cast<int>(blockRows), MISSING_SAMPLE);
        buffers.push_back(new DemBuffer(blockArea, samples.release(), hdr.gridx, hdr.gridy,
                                        static_cast<int>(blockColumns), static_cast<int>(blockRows)));
        return true;
    }

    DemFile file(hdr.filename);
    // The block's last sample must lie inside the file: a short grid is refused before the
    // block is allocated, so a header cannot make us allocate more than its file holds.
    const std::int64_t lastByte =
        2 * (static_cast<std::int64_t>(lastCol) + static_cast<std::int64_t>(hdr.columns) * lastRow) + 2;
    if (file.size() < lastByte) throw IOException("Error while reading file (" + hdr.filename + ")");

    std::unique_ptr<short[]> samples(new short[static_cast<std::size_t>(blockRows * blockColumns)]);
    for (long j = 0; j < blockRows; ++j) {
        file.seek(2 * (static_cast<std::int64_t>(firstCol) + static_cast<std::int64_t>(hdr.columns) * (firstRow + j)));
        file.readSamples(samples.get() + j * blockColumns, static_cast<std::size_t>(blockColumns));
    }
    file.close();

    // The SRTM void value is never a height, whatever no-data value the header names.
    short* end = samples.get() + blockRows * blockColumns;
    for (short* s = samples.get(); s != end; ++s)
        if (*s == hdr.nodata || *s == SRTM_VOID) *s = MISSING_SAMPLE;
    VoidFill::fill(samples.get(), static_cast<int>(blockColumns), static_cast<int>(blockRows), MISSING_SAMPLE);

    buffers.push_back(new DemBuffer(blockArea, samples.release(), hdr.gridx, hdr.gridy, static_cast<int>(blockColumns),
                                    static_cast<int>(blockRows)));
    return true;
}

void Elevation::setInterpolation(int mode) {
    if (mode < None || mode > Bicubic) return;
    const Interpolation previous = interpolation;
    interpolation = static_cast<Interpolation>(mode);
    if (interpolation != previous) notifyObservers(INTERPOLATION);
}
