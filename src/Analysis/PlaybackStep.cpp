#include "Analysis/PlaybackStep.h"

#include <cmath>

namespace {
constexpr float HALF_TURN = 180.0f;  // [deg]
constexpr float FULL_TURN = 360.0f;  // [deg]
}  // namespace

PlaybackStep PlaybackStep::after(std::size_t fixCount, unsigned current, int skip) {
    PlaybackStep step;
    if (fixCount == 0 || static_cast<std::size_t>(current) + 1 == fixCount) {
        step.stop = true;
        return step;
    }
    const std::size_t last = fixCount - 1;
    // A step below 1 would stand still for ever.
    const std::size_t next = static_cast<std::size_t>(current) + static_cast<std::size_t>(skip < 1 ? 1 : skip);
    step.next = static_cast<unsigned>(next > last ? last : next);
    return step;
}

bool FollowAngles::along(float heading, bool forward, float tilt, FollowAngles& angles) {
    if (std::isnan(heading)) return false;
    angles.theta = forward ? heading : heading + HALF_TURN;
    angles.phi = FULL_TURN - tilt;
    return true;
}
