// The projection methods offered for a scanned map, with the parameters each one takes,
// in OGR's names (underscores between words). GDAL no longer lists its methods itself,
// so the common ones of a paper map's legend are named here.
#pragma once

#include <string>
#include <vector>

namespace ProjectionMethods {
// Every method name (OGR's spelling).
std::vector<std::string> names();
// The parameters of a method, in the order they are asked for; empty for an unknown one.
std::vector<std::string> parametersOf(const std::string& method);

enum class ParameterKind { Plain, Longitude, Latitude };
// Longitudes and latitudes are typed in the user's position format, the rest as numbers.
ParameterKind kindOf(const std::string& parameter);

// Underscores shown as spaces, and back.
std::string displayName(const std::string& method);
std::string methodName(const std::string& displayName);
}  // namespace ProjectionMethods
