// One block of a DEM grid cut out by Elevation::loadArea, with the height sampling
// used by the terrain and the track renderer.
#pragma once

#include "Elevation/Elevation.h"
#include "Toolkit/Geometry.h"

#include <cstdint>
#include <limits>
#include <memory>

class DemBuffer {
public:
    // Takes ownership of buffer (allocated with new[]): columns x rows big-endian-decoded
    // heights, row-major, north row first, missing samples already set to -9999.
    DemBuffer(GTRectangle area, short* buffer, double gridx, double gridy, int columns, int rows);
    virtual ~DemBuffer();
    DemBuffer(const DemBuffer&) = delete;
    DemBuffer& operator=(const DemBuffer&) = delete;

    // Height at the point; writes "Error: coordinate out of range" and answers
    // Elevation::NODATA for a point outside the block or an unknown mode.
    virtual float getElevation(double latitude, double longitude,
                               Elevation::Interpolation mode) const;

    const GTRectangle& getArea() const { return area; }
    double getGridX() const { return gridx; }
    double getGridY() const { return gridy; }
    int getColumns() const { return columns; }
    int getRows() const { return rows; }
    // Raw sample without clamping; column and row must lie inside the block.
    short sampleAt(int column, int row) const { return buffer[column + row * columns]; }

private:
    // Sample with the column and row clamped into the block.
    int value(int column, int row) const;
    static double mass1(double t);
    static double mass2(double t);
    // Normalised weighted sum of count (weight, value) pairs.
    static double interpolate(const double* weights, const double* values, int count);

    float bicubic(int x0, int y0, double dx, double dy) const;
    // Starts a new row of points (cell row y0, fraction dy): new row weights, no column blend kept.
    void prepareRow(int y0, double dy) const;
    // The vertical blend of one column for the current row of points, computed once per row.
    void computeColumn(int column, int y0) const;
    // The cubic convolution when some of the sixteen neighbours have no height.
    float bicubicWithMissing(const int (&samples)[4][4], double dx, double dy) const;

    GTRectangle area;
    double gridx;
    double gridy;
    std::unique_ptr<short[]> buffer;
    int columns;
    int rows;

    // Bicubic sampling cache, sized at construction so that sampling allocates nothing. Not
    // shared between threads: like the catalogue, a block is used from one thread.
    mutable int cachedRow = -1;
    mutable double cachedDy = std::numeric_limits<double>::quiet_NaN();
    mutable double cachedRowWeight[4] = {0, 0, 0, 0};
    mutable std::uint32_t generation = 0;
    std::unique_ptr<double[]> columnAnchor;
    std::unique_ptr<double[]> columnDelta;
    std::unique_ptr<std::uint32_t[]> columnStamp;
};
