// The camera of the scene: angles in degrees, distances in scene units.
#pragma once

struct WorldView {
    float theta = 0.0f;     // [deg] rotation about the vertical axis
    float phi = 0.0f;       // [deg] tilt about the horizontal axis
    float distance = 4.0f;  // from the eye to the centre
    float centerX = 0.0f;   // the point looked at
    float centerY = 0.0f;
    float centerZ = 0.0f;
};
