#include "Elevation/DemBuffer.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

namespace {

// A sample holding this value (as a float) has no height.
constexpr double MISSING = -9999.0;
// Value an inner bicubic neighbour without height counts with.
constexpr double MISSING_INNER_VALUE = -10.0;

}  // namespace

DemBuffer::DemBuffer(GTRectangle blockArea, short* samples, double gx, double gy, int cols, int rowTotal)
    : area(blockArea), gridx(gx), gridy(gy), buffer(samples), columns(cols), rows(rowTotal), columnCount(cols),
      rowCount(rowTotal), columnBlends(new ColumnBlend[static_cast<std::size_t>(cols)]()) {}

DemBuffer::~DemBuffer() = default;

int DemBuffer::value(int column, int row) const {
    column = std::clamp(column, 0, columns - 1);
    row = std::clamp(row, 0, rows - 1);
    return buffer[column + row * columns];
}

namespace {

// Kept out of line: the kernel's callers only pass distances inside its domain.
[[gnu::noinline, gnu::cold]] void reportKernelDomain(const char* name, double t) {
    std::cerr << name << t << std::endl;
}

}  // namespace

inline double DemBuffer::mass1(double t) {
    t = std::fabs(t);
    if (t > 1.0) reportKernelDomain("mass1", t);
    return t * t * t - 2.0 * t * t + 1.0;
}

inline double DemBuffer::mass2(double t) {
    t = std::fabs(t);
    if (t < 1.0 || t > 2.0) reportKernelDomain("mass2", t);
    return -t * t * t + 5.0 * t * t - 8.0 * t + 4.0;
}

double DemBuffer::interpolate(const double* weights, const double* values, int count) {
    double sum = 0.0;
    double weightSum = 0.0;
    for (int i = 0; i < count; ++i) {
        sum += weights[i] * values[i];
        weightSum += weights[i];
    }
    return sum / weightSum;
}

float DemBuffer::getElevation(double latitude, double longitude, Elevation::Interpolation mode) const {
    return sample(latitude, longitude, mode);
}

inline float DemBuffer::sample(double latitude, double longitude, Elevation::Interpolation mode) const {
    const double fx = (longitude - area.x) / gridx;
    // Points come in rows of one latitude: the row position is worked out once per row.
    if (!(latitude == lastLatitude)) {
        lastLatitude = latitude;
        lastFy = (area.y - latitude) / gridy;
    }
    const double fy = lastFy;
    // Written so that NaN fails the test as well.
    if (!(fx >= 0.0 && fy >= 0.0 && fx < columnCount && fy < rowCount)) {
        std::cerr << "Error: coordinate out of range" << std::endl;
        return Elevation::NODATA;
    }
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const int x1 = x0 + 1;
    const int y1 = y0 + 1;
    const double dx = fx - x0;
    const double dy = fy - y0;

    switch (mode) {
    case Elevation::None: return static_cast<float>(value(x0, y0));
    case Elevation::Bilinear: {
        const double h = (1 - dx) * (1 - dy) * value(x0, y0) + dx * (1 - dy) * value(x1, y0) +
                         (1 - dx) * dy * value(x0, y1) + dx * dy * value(x1, y1);
        return static_cast<float>(h);
    }
    case Elevation::Bilinear2: {
        const double d00 = dx * dx + dy * dy;
        const double d10 = (1 - dx) * (1 - dx) + dy * dy;
        const double d11 = (1 - dx) * (1 - dx) + (1 - dy) * (1 - dy);
        const double d01 = dx * dx + (1 - dy) * (1 - dy);
        if (d00 == 0) return static_cast<float>(value(x0, y0));
        if (d10 == 0) return static_cast<float>(value(x1, y0));
        if (d11 == 0) return static_cast<float>(value(x1, y1));
        if (d01 == 0) return static_cast<float>(value(x0, y1));
        const double h = (value(x0, y0) / d00 + value(x1, y0) / d10 + value(x1, y1) / d11 + value(x0, y1) / d01) /
                         (1 / d00 + 1 / d10 + 1 / d11 + 1 / d01);
        return static_cast<float>(h);
    }
    case Elevation::Bicubic: return bicubic(x0, y0, dx, dy);
    }
    return Elevation::NODATA;
}

namespace {

// The cubic kernel on the distances 1 + d, d, 1 - d and 2 - d of the four neighbours along one
// axis, factored: mass2(1 + d) = -d (1 - d)^2, mass1(d) = d^3 - 2 d^2 + 1,
// mass1(1 - d) = e^3 - 2 e^2 + 1 with e = 1 - d, mass2(2 - d) = -(1 - d) d^2.
inline void kernelWeights(double d, double (&w)[4]) {
    const double e = 1.0 - d;
    w[0] = -d * e * e;
    w[1] = (d - 2.0) * d * d + 1.0;
    w[2] = (e - 2.0) * e * e + 1.0;
    w[3] = -e * d * d;
}

}  // namespace

void DemBuffer::prepareRow(int y0, double dy) const {
    cachedRow = y0;
    cachedDy = dy;
    kernelWeights(dy, cachedRowWeight);
    if (++generation == 0) {
        // The stamps wrapped around: forget every column.
        for (int c = 0; c < columns; ++c) columnBlends[c].stamp = 0;
        generation = 1;
    }
}

void DemBuffer::computeColumns(int first, int y0) const {
    // A run of columns at once: a sweep along the row then finds its next columns ready.
    const int last = std::min(first + COLUMNS_PER_FILL, columns) - 1;
    const short* row0 = buffer.get() + static_cast<std::ptrdiff_t>(std::max(y0 - 1, 0)) * columns;
    const short* row1 = buffer.get() + static_cast<std::ptrdiff_t>(y0) * columns;
    const short* row2 = buffer.get() + static_cast<std::ptrdiff_t>(std::min(y0 + 1, rows - 1)) * columns;
    const short* row3 = buffer.get() + static_cast<std::ptrdiff_t>(std::min(y0 + 2, rows - 1)) * columns;
    for (int column = first; column <= last; ++column) {
        // The column's four rows around the cell, blended with the row weights, relative to its
        // sample on row y0 (the weights sum to one, so the anchor passes through unchanged).
        const int s0 = row0[column];
        const int s1 = row1[column];
        const int s2 = row2[column];
        const int s3 = row3[column];
        const bool missing = s0 == MISSING || s1 == MISSING || s2 == MISSING || s3 == MISSING;
        ColumnBlend& blend = columnBlends[column];
        blend.anchor = s1;
        // A column with a missing sample is marked by a NaN blend.
        blend.delta = missing ? std::numeric_limits<double>::quiet_NaN()
                              : (cachedRowWeight[0] * (s0 - s1) + cachedRowWeight[2] * (s2 - s1)) +
                                    cachedRowWeight[3] * (s3 - s1);
        blend.stamp = generation;
    }
}

inline float DemBuffer::bicubic(int x0, int y0, double dx, double dy) const {
    // Sweeps along a row of points reuse the columns' vertical blends: the terrain and the
    // track renderer ask for long runs of points at one latitude.
    GridColumn column;
    column.x0 = x0;
    column.c0 = x0 > 0 ? x0 - 1 : 0;
    column.c2 = x0 + 1 < columns ? x0 + 1 : columns - 1;
    column.c3 = x0 + 2 < columns ? x0 + 2 : columns - 1;
    if (y0 != cachedRow || dy != cachedDy) prepareRow(y0, dy);
    const ColumnBlend* blends = columnBlends.get();
    if (blends[column.c0].stamp != generation) computeColumns(column.c0, y0);
    if (blends[x0].stamp != generation) computeColumns(x0, y0);
    if (blends[column.c2].stamp != generation) computeColumns(column.c2, y0);
    if (blends[column.c3].stamp != generation) computeColumns(column.c3, y0);
    kernelWeights(dx, column.weight);
    return blendColumns(column, y0, dx, dy);
}

inline float DemBuffer::blendColumns(const GridColumn& column, int y0, double dx, double dy) const {
    const ColumnBlend* blends = columnBlends.get();
    const ColumnBlend& b0 = blends[column.c0];
    const ColumnBlend& b1 = blends[column.x0];
    const ColumnBlend& b2 = blends[column.c2];
    const ColumnBlend& b3 = blends[column.c3];
    const double d0 = b0.delta;
    const double d1 = b1.delta;
    const double d2 = b2.delta;
    const double d3 = b3.delta;

    // NaN marks a column with a missing sample; the comparisons fail for it.
    if (d0 == d0 && d1 == d1 && d2 == d2 && d3 == d3) {
        // Every neighbour has a height. The weights (column weight times row weight) sum to one,
        // so the normalised sum needs no division; it is gathered relative to the cell's
        // north-west sample, so that a flat field or a point on a sample gives its height
        // exactly instead of a rounding error below it that truncation would turn into one
        // metre less.
        const double* colWeight = column.weight;
        const double base = b1.anchor;
        const double sum = (colWeight[0] * ((b0.anchor - base) + d0) + colWeight[1] * d1) +
                           (colWeight[2] * ((b2.anchor - base) + d2) + colWeight[3] * ((b3.anchor - base) + d3));
        return static_cast<float>(static_cast<int>(base + sum));
    }

    int samples[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) samples[r][c] = value(column.x0 - 1 + c, y0 - 1 + r);
    return bicubicWithMissing(samples, dx, dy);
}

void DemBuffer::prepareColumns(int first, int last, int y0, double dy) const {
    if (y0 != cachedRow || dy != cachedDy) prepareRow(y0, dy);
    const ColumnBlend* blends = columnBlends.get();
    for (int c = first; c <= last; ++c)
        if (blends[c].stamp != generation) computeColumns(c, y0);
}

void DemBuffer::sampleGrid(double north, double west, double latStep, double lonStep, int gridColumns, int gridRows,
                           Elevation::Interpolation mode, float* out) const {
    if (gridColumns <= 0 || gridRows <= 0) return;
    if (mode != Elevation::Bicubic) {
        for (int j = 0; j < gridRows; ++j) {
            const double latitude = north - latStep * j;
            for (int i = 0; i < gridColumns; ++i) *out++ = sample(latitude, west + lonStep * i, mode);
        }
        return;
    }
    // The columns' cells and weights, once for the whole grid.
    std::vector<GridColumn> grid(static_cast<std::size_t>(gridColumns));
    int first = columns;
    int last = -1;
    for (int i = 0; i < gridColumns; ++i) {
        GridColumn& column = grid[static_cast<std::size_t>(i)];
        column.longitude = west + lonStep * i;
        // The same arithmetic as a single point, so that the heights are the same to the bit.
        const double fx = (column.longitude - area.x) / gridx;
        column.inside = fx >= 0.0 && fx < columnCount;
        if (!column.inside) continue;
        column.x0 = static_cast<int>(fx);
        column.c0 = column.x0 > 0 ? column.x0 - 1 : 0;
        column.c2 = column.x0 + 1 < columns ? column.x0 + 1 : columns - 1;
        column.c3 = column.x0 + 2 < columns ? column.x0 + 2 : columns - 1;
        column.dx = fx - column.x0;
        kernelWeights(column.dx, column.weight);
        first = std::min(first, column.c0);
        last = std::max(last, column.c3);
    }
    for (int j = 0; j < gridRows; ++j) {
        const double latitude = north - latStep * j;
        const double fy = (area.y - latitude) / gridy;
        if (!(fy >= 0.0 && fy < rowCount)) {
            // Outside the block: the single-point path reports it.
            for (const GridColumn& column : grid) *out++ = sample(latitude, column.longitude, mode);
            continue;
        }
        const int y0 = static_cast<int>(fy);
        const double dy = fy - y0;
        if (last >= first) prepareColumns(first, last, y0, dy);
        for (const GridColumn& column : grid) {
            *out++ = column.inside ? blendColumns(column, y0, column.dx, dy) : sample(latitude, column.longitude, mode);
        }
    }
}

float DemBuffer::bicubicWithMissing(const int (&samples)[4][4], double dx, double dy) const {
    const bool innerMissing[4] = {samples[1][1] == MISSING, samples[1][2] == MISSING, samples[2][1] == MISSING,
                                  samples[2][2] == MISSING};
    if (innerMissing[0] && innerMissing[1] && innerMissing[2] && innerMissing[3]) return Elevation::NODATA;
    const bool anyInnerMissing = innerMissing[0] || innerMissing[1] || innerMissing[2] || innerMissing[3];

    // Columns x0-1, x0, x0+1, x0+2 and rows y0-1 .. y0+2; entries 1 and 2 are the inner ones.
    const double colWeight[4] = {mass2(1 + dx), mass1(dx), mass1(1 - dx), mass2(2 - dx)};
    const double rowWeight[4] = {mass2(1 + dy), mass1(dy), mass1(1 - dy), mass2(2 - dy)};
    // Relative to the north-west sample when it has a height, as in the full case.
    const double base = innerMissing[0] ? 0.0 : samples[1][1];

    double weights[16];
    double values[16];
    int n = 0;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c, ++n) {
            const bool inner = (r == 1 || r == 2) && (c == 1 || c == 2);
            const double v = samples[r][c];
            if (v != MISSING) {
                weights[n] = colWeight[c] * rowWeight[r];
                values[n] = v - base;
            } else if (inner) {
                weights[n] = colWeight[c] * rowWeight[r];
                values[n] = MISSING_INNER_VALUE - base;
            } else {
                weights[n] = 0.0;
                values[n] = 0.0;
            }
        }
    }
    const double blended = base + interpolate(weights, values, 16);
    // The weights never sum to zero for a point inside the block; guard the conversion anyway.
    if (!std::isfinite(blended)) return Elevation::NODATA;
    const int h = static_cast<int>(blended);
    if (h < 0 && anyInnerMissing) return Elevation::NODATA;
    return static_cast<float>(h);
}

// The catalogue's height query lives beside the sampling, so that the sampling is inlined
// into it: the terrain asks for a million points at a time.
float Elevation::getElevation(double latitude, double longitude) const {
    for (const DemBuffer* buffer : buffers) {
        // Edges included, as GTRectangle::contains.
        const GTRectangle& a = buffer->getArea();
        if (longitude >= a.x && longitude <= a.x + a.width && latitude <= a.y && latitude >= a.y - a.height)
            return buffer->sample(latitude, longitude, interpolation);
    }
    return NODATA;
}

void Elevation::getElevations(double north, double west, double latStep, double lonStep, int columns, int rows,
                              float* out) const {
    if (columns <= 0 || rows <= 0) return;
    // The grid's extent (the points move monotonically along a row and down a column).
    const double lastLat = north - latStep * (rows - 1);
    const double lastLon = west + lonStep * (columns - 1);
    const double south = std::min(north, lastLat), top = std::max(north, lastLat);
    const double left = std::min(west, lastLon), right = std::max(west, lastLon);
    for (const DemBuffer* buffer : buffers) {
        const GTRectangle& a = buffer->getArea();
        const bool holdsAll = left >= a.x && right <= a.x + a.width && top <= a.y && south >= a.y - a.height;
        if (holdsAll) {
            buffer->sampleGrid(north, west, latStep, lonStep, columns, rows, interpolation, out);
            return;
        }
        // A block before the one holding the grid takes some of its points: point by point.
        const bool overlaps = left <= a.x + a.width && right >= a.x && south <= a.y && top >= a.y - a.height;
        if (overlaps) break;
    }
    for (int j = 0; j < rows; ++j) {
        const double latitude = north - latStep * j;
        for (int i = 0; i < columns; ++i) *out++ = getElevation(latitude, west + lonStep * i);
    }
}
