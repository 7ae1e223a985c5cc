#include "AnalysisTestSupport.h"

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <fstream>

#include "Document/SVDocument.h"
#include "Tracks/IGCFormat.h"

namespace analysistest {

std::unique_ptr<SVDocument> readIgc(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    IGCFormat format;
    return std::unique_ptr<SVDocument>(format.readDocument(in));
}

XCPosition at(double north, double east) {
    const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
    double lat, lon;
    const double km = std::hypot(north, east);
    g.Direct(45.0, 6.0, std::atan2(east, north) * 180.0 / M_PI, km * 1000.0, lat, lon);
    return {lat, lon};
}

std::vector<XCPosition> along(const std::vector<XCPosition>& corners, double step) {
    const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
    std::vector<XCPosition> out;
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        const XCPosition &a = corners[i], &b = corners[i + 1];
        double s12, azi1, azi2;
        g.Inverse(a.latitude, a.longitude, b.latitude, b.longitude, s12, azi1, azi2);
        const int steps = std::max(1, static_cast<int>(std::ceil(s12 / (step * 1000.0))));
        for (int k = 0; k < steps; ++k) {
            XCPosition p;
            g.Direct(a.latitude, a.longitude, azi1, s12 * k / steps, p.latitude, p.longitude);
            out.push_back(p);
        }
    }
    out.push_back(corners.back());
    return out;
}

double geodesic(const XCPosition& a, const XCPosition& b) {
    double s12;
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, s12);
    return s12;
}

}  // namespace analysistest
