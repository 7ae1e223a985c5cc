#include "Analysis/XCSimplify.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Squared distance from p to the segment a-b (chords, in metres).
double segmentDistance2(const XCVec& p, const XCVec& a, const XCVec& b) {
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = p.x - a.x, vy = p.y - a.y, vz = p.z - a.z;
    const double len2 = ux * ux + uy * uy + uz * uz;
    double t = len2 > 0 ? (ux * vx + uy * vy + uz * vz) / len2 : 0.0;
    t = std::min(1.0, std::max(0.0, t));
    const double dx = vx - t * ux, dy = vy - t * uy, dz = vz - t * uz;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

std::vector<std::size_t> simplifyTrack(const std::vector<XCVec>& points, double tolerance) {
    const std::size_t n = points.size();
    std::vector<std::size_t> kept;
    if (n <= 2) {
        for (std::size_t i = 0; i < n; ++i) kept.push_back(i);
        return kept;
    }
    std::vector<char> keep(n, 0);
    keep[0] = keep[n - 1] = 1;
    const double tolerance2 = tolerance * tolerance;
    // Length of the track (chords) from the first fix to each fix.
    std::vector<double> path(n, 0.0);
    for (std::size_t i = 1; i < n; ++i) path[i] = path[i - 1] + std::sqrt(xcgeo::chord2(points[i - 1], points[i]));
    // An explicit stack: a deep recursion on a long track would exhaust the call stack.
    std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, n - 1}};
    while (!ranges.empty()) {
        const auto [a, b] = ranges.back();
        ranges.pop_back();
        double worst = tolerance2;
        std::size_t at = 0;
        for (std::size_t i = a + 1; i < b; ++i) {
            const double d2 = segmentDistance2(points[i], points[a], points[b]);
            if (d2 > worst) worst = d2, at = i;
        }
        if (at == 0) {
            // Close to the chord, but too long a way along it: split in the middle.
            if (b - a < 2 || path[b] - path[a] <= std::sqrt(xcgeo::chord2(points[a], points[b])) + tolerance) continue;
            at = a + (b - a) / 2;
        }
        keep[at] = 1;
        ranges.push_back({a, at});
        ranges.push_back({at, b});
    }
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i]) kept.push_back(i);
    return kept;
}
