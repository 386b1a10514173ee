#pragma once
// Pieces shared by the curve motions: the window they sweep across, the
// mirror sweep of the running coordinate and the angle conversion. Angles
// are worked out in double; positions stay float like the nodes' own.

#include "engine/Director.h"
#include "engine/Types.h"

namespace ozcurve {

/// Used where a slope would divide by zero.
inline constexpr float kSteepSlope = 10000.0f;

inline constexpr double kPi = 3.14159265358979323846;

/// The window size, read afresh on every update so a resize takes effect.
inline engine::Size windowSize() {
    return engine::Director::getInstance().getWinSize();
}

/// Runs from `start` at t = 0 to its mirror image `span - start` at t = 1.
inline float mirrorSweep(float start, float span, float t) {
    return start + t * span - 2.0f * start * t;
}

inline double toDegrees(double radians) {
    return radians * 180.0 / kPi;
}

}  // namespace ozcurve
