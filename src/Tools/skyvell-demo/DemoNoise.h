// Seeded, platform-independent pseudo-random numbers and gradient noise for the demo data.
#pragma once

#include <array>
#include <cstdint>

namespace demo {

// SplitMix64: tiny, fast and identical on every platform (unlike the standard
// distributions, whose output differs between library implementations).
class DemoRandom {
  public:
    explicit DemoRandom(std::uint64_t seed) : state(seed) {}
    std::uint64_t next();
    // Uniform in [0, 1).
    double uniform();
    // Uniform in [lo, hi).
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Standard normal (Box-Muller).
    double gaussian();

  private:
    std::uint64_t state;
};

// Two-dimensional gradient noise (Perlin's improved noise) with a seeded permutation.
class DemoNoise {
  public:
    explicit DemoNoise(std::uint64_t seed);
    // Smooth noise, roughly in [-1, 1], with features about one unit apart.
    double noise(double x, double y) const;
    // Fractal sum of octaves, roughly in [-1, 1].
    double fbm(double x, double y, int octaves, double gain = 0.5, double lacunarity = 2.0) const;
    // Ridged multifractal: sharp crests where the noise crosses zero, in [0, 1].
    double ridged(double x, double y, int octaves, double gain = 0.5, double lacunarity = 2.0) const;

  private:
    std::array<int, 512> perm{};
};

}  // namespace demo
