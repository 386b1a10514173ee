#pragma once
// Whole-picture filters.

#include "Canvas.h"

namespace art {

/// Approximates a gaussian blur of the given radius (three box passes in
/// each direction), edges clamped.
void blur(Canvas& canvas, int radius);

}  // namespace art
