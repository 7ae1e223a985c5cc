// Fills the voids of a block of heights (SRTM's -32768, a GeoTIFF's no-data) from the samples
// around them, so that the terrain and the height above ground never see a hole as a pit.
#pragma once

#include <cstddef>

namespace VoidFill {

// Voids of more samples than this (about 11 km square at 3 arc-seconds) stay missing: a guess
// over that distance would be drawn and read as ground it is not.
constexpr std::size_t LARGEST_FILLED = 128 * 128;

// Each void of samples (columns x rows, row-major) holding `missing`, its samples joined
// through their eight neighbours, of at most LARGEST_FILLED samples and with a known sample
// beside it, is filled from its rim inward: a sample takes the rounded mean of its known
// neighbours. Every sample is visited a bounded number of times.
void fill(short* samples, int columns, int rows, short missing);

}  // namespace VoidFill
