// One tick of the flight replay: the fix to select next, or the end of the replay; and the
// camera angles that look along the course from the current fix.
#pragma once

#include <cstddef>

struct PlaybackStep {
    bool stop = false;  // the replay ends; the selection stays where it is
    unsigned next = 0;  // the fix to select when not stopping

    // From the selected fix `current` of a track of `fixCount` fixes, `skip` fixes on: the
    // last fix already selected (or an empty track) stops; a step past the end lands on
    // the last fix.
    static PlaybackStep after(std::size_t fixCount, unsigned current, int skip);
};

struct FollowAngles {
    float theta = 0.0f;  // [deg] about the vertical
    float phi = 0.0f;    // [deg] tilt

    // Looking along a course of `heading` degrees (or back against it), tilted by `tilt`
    // degrees. False, angles untouched, when the heading is NaN. Theta is not wrapped: a
    // backward view of 270 deg gives 450.
    static bool along(float heading, bool forward, float tilt, FollowAngles& angles);
};
