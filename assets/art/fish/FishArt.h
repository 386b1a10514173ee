#pragma once
#include <cairo.h>

namespace art {

enum class FishPose { Swim, Catch, Big };

struct FishArtSpec {
    int kind;
    int swimFrames;
    int catchFrames;
    int bigFrames;
    int width;
    int height;
};

// kinds 1..19; bigFrames is 6 for kind 8 and 0 otherwise.
// Throws std::out_of_range for any other kind.
const FishArtSpec& fishArtSpec(int kind);

// Draws one frame, fish facing LEFT, centred, into a cairo context whose
// surface is exactly info.width x info.height. frameIndex counts from 0.
// Throws std::out_of_range for an unknown kind, a pose the kind lacks, or a
// frame index beyond the pose's frame count. The context's state is restored
// on return.
void drawFishFrame(cairo_t* cr, int kind, FishPose pose, int frameIndex);

}  // namespace art
