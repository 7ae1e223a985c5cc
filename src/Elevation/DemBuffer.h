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
    virtual float getElevation(double latitude, double longitude, Elevation::Interpolation mode) const;

    // Heights of a grid of points, row after row from the north: point (column, row) lies at
    // latitude north - latStep * row and longitude west + lonStep * column. Each value is
    // exactly what getElevation gives for that point; in bicubic mode the weights of each
    // column and of each row are worked out once instead of at every point.
    void sampleGrid(double north, double west, double latStep, double lonStep, int gridColumns, int gridRows,
                    Elevation::Interpolation mode, float* out) const;

    const GTRectangle& getArea() const { return area; }
    double getGridX() const { return gridx; }
    double getGridY() const { return gridy; }
    int getColumns() const { return columns; }
    int getRows() const { return rows; }
    // Raw sample without clamping; column and row must lie inside the block.
    short sampleAt(int column, int row) const { return buffer[column + row * columns]; }

  private:
    friend class Elevation;
    // getElevation without the virtual call, for the catalogue's queries.
    float sample(double latitude, double longitude, Elevation::Interpolation mode) const;
    // Sample with the column and row clamped into the block.
    int value(int column, int row) const;
    static double mass1(double t);
    static double mass2(double t);
    // Normalised weighted sum of count (weight, value) pairs.
    static double interpolate(const double* weights, const double* values, int count);

    float bicubic(int x0, int y0, double dx, double dy) const;
    // One column of a grid: its cell, its outer neighbours clamped into the block, its weights.
    struct GridColumn {
        double longitude;
        double dx;  // position inside the cell
        double weight[4];
        int x0, c0, c2, c3;
        bool inside;
    };
    // The bicubic sum once the columns' blends for the current row are ready.
    float blendColumns(const GridColumn& column, int y0, double dx, double dy) const;
    // Makes the blends of the columns first..last current for the row of points (y0, dy).
    void prepareColumns(int first, int last, int y0, double dy) const;
    // Starts a new row of points (cell row y0, fraction dy): new row weights, no column blend kept.
    void prepareRow(int y0, double dy) const;
    // The vertical blends of the columns from first on for the current row of points.
    void computeColumns(int first, int y0) const;
    static constexpr int COLUMNS_PER_FILL = 16;
    // The cubic convolution when some of the sixteen neighbours have no height.
    float bicubicWithMissing(const int (&samples)[4][4], double dx, double dy) const;

    GTRectangle area;
    double gridx;
    double gridy;
    std::unique_ptr<short[]> buffer;
    int columns;
    int rows;
    // The same sizes as reals, for the range test.
    double columnCount;
    double rowCount;

    // Bicubic sampling cache, sized at construction so that sampling allocates nothing. Not
    // shared between threads: like the catalogue, a block is used from one thread.
    mutable double lastLatitude = std::numeric_limits<double>::quiet_NaN();
    mutable double lastFy = 0.0;
    mutable int cachedRow = -1;
    mutable double cachedDy = std::numeric_limits<double>::quiet_NaN();
    mutable double cachedRowWeight[4] = {0, 0, 0, 0};
    mutable std::uint32_t generation = 0;
    // One column's blend: its sample on the cell row and the weighted differences of the
    // other three rows (NaN when one of its samples is missing); valid while stamp is current.
    struct ColumnBlend {
        double anchor;
        double delta;
        std::uint32_t stamp;
    };
    std::unique_ptr<ColumnBlend[]> columnBlends;
};
