// Parameters of OpenGL light 0 (homogeneous position, RGBA colours).
#pragma once

struct WorldLight {
    float position[4] = {0, 0, 1, 0};
    float diffuse[4] = {0, 0, 0, 1};
    float ambient[4] = {0, 0, 0, 1};
    float specular[4] = {0, 0, 0, 1};
};
