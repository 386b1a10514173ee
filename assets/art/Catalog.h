#pragma once
// Everything the generator draws, collected before anything is written:
// sprite frames grouped by sheet, and stand-alone image files.

#include <string>
#include <vector>

#include "Canvas.h"

namespace art {

/// Largest sheet picture and the free margin around every packed frame.
inline constexpr int kSheetMaxSize = 2048;
inline constexpr int kSheetPadding = 2;

struct Picture {
    std::string name;
    Canvas canvas;
};

struct Sheet {
    std::string name;  // base name: "<name>.png" and "<name>.plist"
    std::vector<Picture> frames;
};

class Catalog {
  public:
    /// Adds a frame to a sheet (created on first use, sheets keep the order
    /// in which they were first named). Throws on a duplicate frame name in
    /// any sheet, since the frame cache is global.
    void addFrame(const std::string& sheet, const std::string& name, Canvas canvas);
    /// Adds an image file; ".jpg" names are written as JPEG, others as PNG.
    /// Throws on a duplicate image name.
    void addImage(const std::string& name, Canvas canvas);

    /// Declares a sheet so it exists (in this position) even before frames.
    void declareSheet(const std::string& name);

    const std::vector<Sheet>& sheets() const { return _sheets; }
    const std::vector<Picture>& images() const { return _images; }
    const Sheet* findSheet(const std::string& name) const;
    bool hasFrame(const std::string& name) const;
    /// A frame drawn earlier, to reuse in a picture (help pages show the
    /// real cannons and fish). Throws when there is none of that name.
    const Canvas& frame(const std::string& name) const;
    bool hasImage(const std::string& name) const;

  private:
    Sheet& sheet(const std::string& name);

    std::vector<Sheet> _sheets;
    std::vector<Picture> _images;
};

}  // namespace art
