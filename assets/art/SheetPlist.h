#pragma once
// The frame-list property list that accompanies a sheet picture: a "frames"
// dictionary (name -> frame, offset, rotated, sourceColorRect, sourceSize)
// and a "metadata" dictionary (format 2, texture file names, size).

#include <string>
#include <vector>

#include "Packer.h"

namespace art {

struct SheetFrame {
    std::string name;
    PackRect rect;
};

/// Frames are written in the given order. Names are XML-escaped.
std::string sheetPlist(const std::string& textureFileName, int width, int height,
                       const std::vector<SheetFrame>& frames);

}  // namespace art
