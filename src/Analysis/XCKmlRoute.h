// The best claim of a flight as a route for the KML export: its turnpoints in flight order
// (a triangle closed back to its first), named with the league, the type, the distance and
// the points.
#pragma once

#include "Analysis/XCScore.h"
#include "Tracks/KMLWriter.h"

class Track;

// False (route untouched) when the score has no claim.
bool xcKmlRoute(const Track& track, const XCScore& score, KMLRoute& route);
