// A private copy of the catalogue's blocks over an area, with the sampling mode of the
// moment: heights for a worker thread while the catalogue goes on cutting blocks for the
// interface thread. Used by one thread at a time (a block keeps a sampling cache).
#pragma once

#include <memory>
#include <vector>

#include "Elevation/Elevation.h"
#include "Toolkit/Geometry.h"

class DemBuffer;

class DemSnapshot {
  public:
    // Copies the loaded blocks that overlap the rectangle, in load order; empty when none does.
    DemSnapshot(const Elevation& catalogue, const GTRectangle& area);
    ~DemSnapshot();
    DemSnapshot(const DemSnapshot&) = delete;
    DemSnapshot& operator=(const DemSnapshot&) = delete;

    bool empty() const { return blocks.empty(); }
    // The catalogue's answer at that point when the snapshot was taken, for points inside
    // the area; NODATA elsewhere.
    float getElevation(double latitude, double longitude) const;
    // Degrees between two samples of the finest block (0 when empty).
    double getGridX() const { return gridx; }
    double getGridY() const { return gridy; }

  private:
    std::vector<std::unique_ptr<DemBuffer>> blocks;
    Elevation::Interpolation mode;
    double gridx = 0.0;
    double gridy = 0.0;
};
