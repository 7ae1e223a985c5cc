#include "Maps/ProjectionMethods.h"

#include <algorithm>
#include <map>

namespace ProjectionMethods {

namespace {
const std::map<std::string, std::vector<std::string>>& table() {
    static const std::vector<std::string> tm = {"latitude_of_origin", "central_meridian", "scale_factor",
                                                "false_easting", "false_northing"};
    static const std::vector<std::string> origin = {"latitude_of_origin", "central_meridian", "false_easting",
                                                    "false_northing"};
    static const std::vector<std::string> centre = {"latitude_of_center", "longitude_of_center", "false_easting",
                                                    "false_northing"};
    static const std::vector<std::string> conic = {"standard_parallel_1", "standard_parallel_2", "latitude_of_center",
                                                   "longitude_of_center", "false_easting",       "false_northing"};
    static const std::map<std::string, std::vector<std::string>> methods = {
        {"Albers_Conic_Equal_Area", conic},
        {"Azimuthal_Equidistant", centre},
        {"Cassini_Soldner", origin},
        {"Equidistant_Conic", conic},
        {"Equirectangular",
         {"latitude_of_origin", "central_meridian", "standard_parallel_1", "false_easting", "false_northing"}},
        {"Gnomonic", origin},
        {"Hotine_Oblique_Mercator",
         {"latitude_of_center", "longitude_of_center", "azimuth", "rectified_grid_angle", "scale_factor",
          "false_easting", "false_northing"}},
        {"Krovak",
         {"latitude_of_center", "longitude_of_center", "azimuth", "pseudo_standard_parallel_1", "scale_factor",
          "false_easting", "false_northing"}},
        {"Lambert_Azimuthal_Equal_Area", centre},
        {"Lambert_Conformal_Conic_1SP", tm},
        {"Lambert_Conformal_Conic_2SP",
         {"standard_parallel_1", "standard_parallel_2", "latitude_of_origin", "central_meridian", "false_easting",
          "false_northing"}},
        {"Mercator_1SP", tm},
        {"Mercator_2SP", {"standard_parallel_1", "central_meridian", "false_easting", "false_northing"}},
        {"Miller_Cylindrical", centre},
        {"Mollweide", {"central_meridian", "false_easting", "false_northing"}},
        {"Oblique_Stereographic", tm},
        {"Orthographic", origin},
        {"Polar_Stereographic", tm},
        {"Polyconic", origin},
        {"Sinusoidal", {"longitude_of_center", "false_easting", "false_northing"}},
        {"Stereographic", tm},
        {"Swiss_Oblique_Cylindrical", centre},
        {"Transverse_Mercator", tm},
    };
    return methods;
}
}  // namespace

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& m : table()) out.push_back(m.first);
    return out;
}

std::vector<std::string> parametersOf(const std::string& method) {
    const auto it = table().find(method);
    return it == table().end() ? std::vector<std::string>{} : it->second;
}

ParameterKind kindOf(const std::string& p) {
    static const char* const longitudes[] = {"central_meridian",     "longitude_of_center",  "longitude_of_origin",
                                             "longitude_of_point_1", "longitude_of_point_2", "longitude_of_point_3"};
    static const char* const latitudes[] = {"standard_parallel_1", "standard_parallel_2", "pseudo_standard_parallel_1",
                                            "latitude_of_center",  "latitude_of_origin",  "latitude_of_point_1",
                                            "latitude_of_point_2", "latitude_of_point_3"};
    for (const char* n : longitudes)
        if (p == n) return ParameterKind::Longitude;
    for (const char* n : latitudes)
        if (p == n) return ParameterKind::Latitude;
    return ParameterKind::Plain;
}

std::string displayName(const std::string& method) {
    std::string s = method;
    std::replace(s.begin(), s.end(), '_', ' ');
    return s;
}

std::string methodName(const std::string& display) {
    std::string s = display;
    std::replace(s.begin(), s.end(), ' ', '_');
    return s;
}

}  // namespace ProjectionMethods
