// Command line of skyvell-render.
#pragma once

#include <cmath>
#include <string>
#include <vector>

struct RenderOptions {
    static constexpr int DEFAULT_WIDTH = 1280;
    static constexpr int DEFAULT_HEIGHT = 800;
    static constexpr int MAX_SIDE = 8192;  // [px] the largest pbuffer side asked for

    std::string output;              // the PNG to write
    std::vector<std::string> files;  // IGC and GPX documents
    int width = DEFAULT_WIDTH;       // [px]
    int height = DEFAULT_HEIGHT;     // [px]
    float theta = 0.0f;              // [deg] turn about the vertical axis, as the 3D view
    float phi = -55.0f;              // [deg] tilt: 0 looks straight down, -90 at the horizon
    float distance = NAN;            // [m] from the eye to the centre; NaN fits the flight
    float zoom = 1.0f;               // fitted distance divided by this
    float verticalScale = NAN;       // NaN keeps the setting "VerticalScale"
    bool vario = false;              // track coloured by vertical speed
    float lineWidth = 2.5f;          // [px] track line width (pictures want bolder lines than the screen)
    std::string map;                 // map to drape: a name from Maps/, a path, or "auto"
    bool mapDecal = false;           // the map replaces the terrain colours instead of shading them
    std::string terrainDetail;       // "grid" or "full"; "" keeps the setting "TerrainDetail"
    std::string xcRules;             // "ffvl" or "xcontest": draw each track's best route; "" none
    std::string terrainSource;       // a preset name or an address template: fetch the flight's terrain first
    bool offline = false;            // never use the network: the terrain source is read from the cache only
    bool help = false;
};

extern const char* const RENDER_USAGE;

// Reads the arguments after the program name ("--support-dir DIR" already taken out).
// Throws IllegalArgumentException with a one-line reason on bad arguments.
RenderOptions parseRenderOptions(const std::vector<std::string>& args);
