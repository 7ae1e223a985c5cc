#include "Elevation/DemBuffer.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

// A sample holding this value (as a float) has no height.
constexpr double MISSING = -9999.0;
// Value an inner bicubic neighbour without height counts with.
constexpr double MISSING_INNER_VALUE = -10.0;

}  // namespace

DemBuffer::DemBuffer(GTRectangle blockArea, short* samples, double gx, double gy, int cols, int rowCount)
    : area(blockArea), gridx(gx), gridy(gy), buffer(samples), columns(cols), rows(rowCount)
{
}

DemBuffer::~DemBuffer() = default;

int DemBuffer::value(int column, int row) const
{
    column = std::clamp(column, 0, columns - 1);
    row = std::clamp(row, 0, rows - 1);
    return buffer[column + row * columns];
}

double DemBuffer::mass1(double t)
{
    t = std::fabs(t);
    if (t > 1.0) std::cerr << "mass1" << t << std::endl;
    return t * t * t - 2.0 * t * t + 1.0;
}

double DemBuffer::mass2(double t)
{
    t = std::fabs(t);
    if (t < 1.0 || t > 2.0) std::cerr << "mass2" << t << std::endl;
    return -t * t * t + 5.0 * t * t - 8.0 * t + 4.0;
}

double DemBuffer::interpolate(const double* weights, const double* values, int count)
{
    double sum = 0.0;
    double weightSum = 0.0;
    for (int i = 0; i < count; ++i) {
        sum += weights[i] * values[i];
        weightSum += weights[i];
    }
    return sum / weightSum;
}

float DemBuffer::getElevation(double latitude, double longitude, Elevation::Interpolation mode) const
{
    const double fx = (longitude - area.x) / gridx;
    const double fy = (area.y - latitude) / gridy;
    // Written so that NaN fails the test as well.
    if (!(fx >= 0.0 && fy >= 0.0 && fx < columns && fy < rows)) {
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
    case Elevation::None:
        return static_cast<float>(value(x0, y0));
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
        const double h = (value(x0, y0) / d00 + value(x1, y0) / d10 + value(x1, y1) / d11 +
                          value(x0, y1) / d01) /
                         (1 / d00 + 1 / d10 + 1 / d11 + 1 / d01);
        return static_cast<float>(h);
    }
    case Elevation::Bicubic:
        return bicubic(x0, y0, dx, dy);
    }
    return Elevation::NODATA;
}

float DemBuffer::bicubic(int x0, int y0, double dx, double dy) const
{
    // Columns x0-1, x0, x0+1, x0+2 and rows y0-1 .. y0+2; entries 1 and 2 are the inner ones.
    const double colWeight[4] = {mass2(1 + dx), mass1(dx), mass1(1 - dx), mass2(2 - dx)};
    const double rowWeight[4] = {mass2(1 + dy), mass1(dy), mass1(1 - dy), mass2(2 - dy)};

    int samples[4][4];
    if (x0 >= 1 && y0 >= 1 && x0 + 2 < columns && y0 + 2 < rows) {
        // Away from the block's edges: read the 4 x 4 window directly.
        const short* base = buffer.get() + (x0 - 1) + (y0 - 1) * columns;
        for (int r = 0; r < 4; ++r, base += columns)
            for (int c = 0; c < 4; ++c) samples[r][c] = base[c];
    } else {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) samples[r][c] = value(x0 - 1 + c, y0 - 1 + r);
    }

    const bool innerMissing[4] = {samples[1][1] == MISSING, samples[1][2] == MISSING,
                                  samples[2][1] == MISSING, samples[2][2] == MISSING};
    if (innerMissing[0] && innerMissing[1] && innerMissing[2] && innerMissing[3])
        return Elevation::NODATA;
    const bool anyInnerMissing = innerMissing[0] || innerMissing[1] || innerMissing[2] || innerMissing[3];

    double weights[16];
    double values[16];
    int n = 0;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c, ++n) {
            const bool inner = (r == 1 || r == 2) && (c == 1 || c == 2);
            const double v = samples[r][c];
            if (v != MISSING) {
                weights[n] = colWeight[c] * rowWeight[r];
                values[n] = v;
            } else if (inner) {
                weights[n] = colWeight[c] * rowWeight[r];
                values[n] = MISSING_INNER_VALUE;
            } else {
                weights[n] = 0.0;
                values[n] = 0.0;
            }
        }
    }
    const double blended = interpolate(weights, values, 16);
    // The weights never sum to zero for a point inside the block; guard the conversion anyway.
    if (!std::isfinite(blended)) return Elevation::NODATA;
    const int h = static_cast<int>(blended);
    if (h < 0 && anyInnerMissing) return Elevation::NODATA;
    return static_cast<float>(h);
}
