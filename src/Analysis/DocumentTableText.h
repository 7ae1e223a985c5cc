// What the document window's tables show, without a window: the track and waypoint
// columns, the text of each cell in the user's units and position format, and the stored
// choice of visible track columns read back safely. Dates and symbol pictures are left to
// the window (they depend on the time zone and on images).
#pragma once

#include "Toolkit/GTPositionFormater.h"

#include <string>
#include <vector>

class SVUnits;
class Track;
class Waypoint;

namespace DocumentTableText {

struct Column {
    const char* title;  // also its identifier in the stored choice
    int width;          // default width in points
};

// "Points", "Pilot", "Type", "Ident", "Start", "Duration", "Length", "Comment".
const std::vector<Column>& trackColumns();
// "Name", "Symbol", "Comment", "Description", "Latitude", "Longitude", "Elevation", "Date".
const std::vector<std::string>& waypointColumns();

// The default width of a track column, 0 for an unknown title.
int defaultWidth(const std::string& title);

// The visible track columns from a stored list: known titles in their stored order, each
// once; an empty list, or one that names no known column, gives all eight.
std::vector<std::string> visibleTrackColumns(const std::vector<std::string>& stored);

// "h:mm:ss" ("%d:%02d:%02d"), or "--:--:--" for NaN, infinity or a negative duration.
std::string duration(double seconds);

// The layout of single latitudes and longitudes: the user's position format, except that
// the UTM layouts (which need both coordinates) give decimal degrees.
GTPositionFormater coordinateFormater(const GTPositionFormater& userFormat);

// The text of a track cell; "" for "Start" (a date) and for an unknown column.
std::string trackCell(Track& track, const std::string& column, const SVUnits& units);
// The text of a waypoint cell; "" for "Symbol" and "Date" and for an unknown column.
std::string waypointCell(const Waypoint& waypoint, const std::string& column, const SVUnits& units);

// The number a waypoint cell sorts by: signed degrees for "Latitude" and "Longitude" (south
// and west below zero), metres for "Elevation" and seconds for "Date". False for the columns of
// names, which sort in natural order (Toolkit/NaturalOrder) instead.
bool waypointSortNumber(const Waypoint& waypoint, const std::string& column, double& number);

}  // namespace DocumentTableText
