// Helpers of the analysis tests: real flights read through the IGC format, and positions
// laid out in kilometres around a point.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "Analysis/XCScore.h"

class SVDocument;
class Track;

namespace analysistest {

// The document of an IGC file (its first track is the flight), or null when unreadable.
std::unique_ptr<SVDocument> readIgc(const std::filesystem::path& path);

// The position `north` and `east` kilometres from 45 N 6 E (along the geodesics there).
XCPosition at(double north, double east);
// Positions every `step` kilometres along the straight legs between the corners.
std::vector<XCPosition> along(const std::vector<XCPosition>& corners, double step);
// Geodesic distance [m].
double geodesic(const XCPosition& a, const XCPosition& b);

}  // namespace analysistest
