// The label style shared by every label of a waypoint renderer.
#pragma once

#include "World/TextAttributes.h"

struct GraphicAttributes {
    static constexpr float HALO_BLUR_RADIUS = 3.0f;  // [px]

    TextAttributes stringAttributes;     // white 10-point text
    TextAttributes secStringAttributes;  // the halo: black text with a black blurred shadow
    float textColor[4] = {1, 1, 1, 1};
    float borderColor[4] = {1, 1, 1, 0};  // transparent: no box is drawn
    float boxColor[4] = {1, 1, 1, 0};

    GraphicAttributes() {
        for (int k = 0; k < 3; ++k) {
            secStringAttributes.color[k] = 0.0f;
            secStringAttributes.shadowColor[k] = 0.0f;
        }
        secStringAttributes.color[3] = 1.0f;
        secStringAttributes.shadowColor[3] = 1.0f;
        secStringAttributes.shadowBlurRadius = HALO_BLUR_RADIUS;
    }
};
