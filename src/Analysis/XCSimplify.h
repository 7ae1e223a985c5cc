// Thins a track for the free-distance search. A run of fixes between two kept fixes a
// and b is dropped when every fix of it lies within `tolerance` of the chord a-b and the
// track from a to b is at most `tolerance` longer than that chord (Douglas-Peucker with
// a path condition, so that a run that goes back and forth along the chord is kept).
//
// Then every route through the track has a route through kept fixes, in the same order,
// at most 2 * tolerance shorter per route point: a route point within a run moves to the
// run's ends, and a group of route points within one run is bounded by the path between
// them. Long straight glides, where every fix is as good a turnpoint as its neighbours,
// shrink to a few fixes.
#pragma once

#include <cstddef>
#include <vector>

#include "Analysis/XCGeometry.h"

// The indices of the kept fixes, in order; the first and last fix are always kept.
std::vector<std::size_t> simplifyTrack(const std::vector<XCVec>& points, double tolerance);
