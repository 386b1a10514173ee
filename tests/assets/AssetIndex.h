#pragma once
// What the built Resources/ folder holds, read the way the game reads it:
// the frames of the play sheets, picture sizes from image headers, the
// list of required names, and the data plists.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Value.h"

namespace coral::test {

/// Full path of a file in the built resources.
std::string resource(const std::string& name);

struct Size {
    double width = 0;
    double height = 0;
};

/// Pixel size from a PNG's IHDR or a JPEG's SOF header; nothing when the
/// file is missing or is neither (or its header does not match its kind).
std::optional<Size> imageSize(const std::string& path);
/// True when `name` is an image file in the resources whose header matches
/// its extension (.png, .jpg / .jpeg).
bool isImageFile(const std::string& name);

struct Frame {
    std::string sheet;
    Size size;            ///< the frame's untrimmed size (what a sprite shows)
    double x = 0, y = 0;  ///< where its pixels sit in the sheet picture
    Size area;            ///< their extent in the sheet picture (swapped when rotated)
};

struct Sheet {
    std::string name;
    bool loaded = false;
    std::string problem;              ///< why it did not load
    std::string textureFileName;      ///< from the metadata, or ""
    std::optional<Size> pictureSize;  ///< of <name>.png
    std::map<std::string, Frame> frames;
};

/// The eight play sheets, parsed once per process.
class SheetIndex {
  public:
    static const SheetIndex& built();
    static const std::vector<std::string>& playSheets();

    const Sheet& sheet(const std::string& name) const;
    /// The frame of that name in the first of `sheets` that has it.
    const Frame* find(const std::string& frame, const std::vector<std::string>& sheets) const;
    /// The frame in any play sheet.
    const Frame* find(const std::string& frame) const;

  private:
    std::map<std::string, Sheet> _sheets;
};

struct Requirement {
    int line = 0;
    std::string kind;                 ///< sheet, frame, frame-or-image, image, ...
    std::string group;                ///< for frames: the sheet group name
    std::vector<std::string> sheets;  ///< the group's sheets
    std::string name;
};

struct RequiredList {
    std::vector<Requirement> items;
    std::vector<std::string> errors;  ///< malformed lines
};

/// assets/required.txt of the source tree.
const RequiredList& requiredList();

/// Reads a data plist from the resources; `warnings` gets every log line
/// the reader produced.
engine::Value readData(const std::string& name, std::vector<std::string>* warnings = nullptr);

}  // namespace coral::test
