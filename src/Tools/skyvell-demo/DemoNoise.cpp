#include "DemoNoise.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace demo {

std::uint64_t DemoRandom::next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double DemoRandom::uniform() {
    // The 53 high bits give every double in [0, 1) on the 2^-53 lattice.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

double DemoRandom::gaussian() {
    double u1 = uniform();
    const double u2 = uniform();
    if (u1 < 1e-300) u1 = 1e-300;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}

DemoNoise::DemoNoise(std::uint64_t seed) {
    DemoRandom rnd(seed);
    std::array<int, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = i;
    for (int i = 255; i > 0; --i) {
        const int j = static_cast<int>(rnd.next() % static_cast<std::uint64_t>(i + 1));
        std::swap(p[i], p[j]);
    }
    for (int i = 0; i < 512; ++i) perm[i] = p[i & 255];
}

namespace {

double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double lerp(double a, double b, double t) { return a + t * (b - a); }

double grad(int hash, double x, double y) {
    // Eight gradient directions: the axes and the diagonals.
    switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
    }
}

}  // namespace

double DemoNoise::noise(double x, double y) const {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int xi = static_cast<int>(static_cast<long long>(fx) & 255);
    const int yi = static_cast<int>(static_cast<long long>(fy) & 255);
    const double xf = x - fx;
    const double yf = y - fy;
    const double u = fade(xf);
    const double v = fade(yf);
    const int aa = perm[perm[xi] + yi];
    const int ab = perm[perm[xi] + yi + 1];
    const int ba = perm[perm[xi + 1] + yi];
    const int bb = perm[perm[xi + 1] + yi + 1];
    const double x1 = lerp(grad(aa, xf, yf), grad(ba, xf - 1, yf), u);
    const double x2 = lerp(grad(ab, xf, yf - 1), grad(bb, xf - 1, yf - 1), u);
    return lerp(x1, x2, v);
}

double DemoNoise::fbm(double x, double y, int octaves, double gain, double lacunarity) const {
    double sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave is shifted so that the lattice points of the octaves do not line up.
        sum += amp * noise(x + 17.31 * i, y - 9.77 * i);
        norm += amp;
        amp *= gain;
        x *= lacunarity;
        y *= lacunarity;
    }
    return sum / norm;
}

double DemoNoise::ridged(double x, double y, int octaves, double gain, double lacunarity) const {
    double sum = 0, amp = 1, norm = 0, weight = 1;
    for (int i = 0; i < octaves; ++i) {
        double r = 1.0 - std::fabs(noise(x + 31.7 * i, y + 47.3 * i));
        r *= r;
        // Finer octaves are strongest on the crests of the coarser ones.
        r *= weight;
        weight = std::min(1.0, std::max(0.0, r * 2.0));
        sum += amp * r;
        norm += amp;
        amp *= gain;
        x *= lacunarity;
        y *= lacunarity;
    }
    return sum / norm;
}

}  // namespace demo
