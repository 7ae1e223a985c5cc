#include "Elevation/DemSnapshot.h"

#include <algorithm>

#include "Elevation/DemBuffer.h"

DemSnapshot::DemSnapshot(const Elevation& catalogue, const GTRectangle& area) : mode(catalogue.getInterpolation()) {
    const double east = area.x + area.width, south = area.y - area.height;
    for (const DemBuffer* b : catalogue.getBuffers()) {
        const GTRectangle& a = b->getArea();
        const bool overlaps = area.x <= a.x + a.width && east >= a.x && south <= a.y && area.y >= a.y - a.height;
        if (!overlaps) continue;
        const size_t count = static_cast<size_t>(b->getColumns()) * static_cast<size_t>(b->getRows());
        auto samples = std::make_unique<short[]>(count);
        for (int r = 0; r < b->getRows(); ++r) {
            for (int c = 0; c < b->getColumns(); ++c)
                samples[static_cast<size_t>(c + r * b->getColumns())] = b->sampleAt(c, r);
        }
        blocks.push_back(std::make_unique<DemBuffer>(a, samples.release(), b->getGridX(), b->getGridY(),
                                                     b->getColumns(), b->getRows()));
        gridx = gridx == 0.0 ? b->getGridX() : std::min(gridx, b->getGridX());
        gridy = gridy == 0.0 ? b->getGridY() : std::min(gridy, b->getGridY());
    }
}

DemSnapshot::~DemSnapshot() = default;

float DemSnapshot::getElevation(double latitude, double longitude) const {
    // The first block holding the point answers, as in the catalogue.
    for (const auto& b : blocks) {
        const GTRectangle& a = b->getArea();
        if (longitude >= a.x && longitude <= a.x + a.width && latitude <= a.y && latitude >= a.y - a.height)
            return b->getElevation(latitude, longitude, mode);
    }
    return Elevation::NODATA;
}
