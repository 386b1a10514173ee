#pragma once
// Sprite frames by name, loaded from sheet property lists in the common
// layout that sheet packers write:
//
//   frames   -> { name -> frame description }
//   metadata -> { format, textureFileName | realTextureFileName, ... }
//
// Formats 0 (x, y, width, height, offsetX, offsetY, originalWidth,
// originalHeight), 1 and 2 ("frame" "{{x,y},{w,h}}", "offset" "{x,y}",
// "rotated", "sourceSize" "{w,h}") and 3 ("textureRect", "textureRotated",
// "spriteOffset", "spriteSourceSize", "aliases"). The picture is found
// beside the sheet first, then through the search paths; without a
// metadata name it is the sheet's name with ".png".
//
// A name that is not a registered frame but names a picture file in the
// resources answers a frame of that whole picture; a registered frame of the
// same name always wins. Main thread only.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

namespace engine {

class SpriteFrameCache {
  public:
    static SpriteFrameCache& getInstance();

    /// Registers every usable frame of the sheet (a later frame replaces one
    /// of the same name). False and one log line when the sheet or its
    /// picture cannot be used; frames that are malformed or lie outside the
    /// picture are skipped and reported together in one line.
    [[nodiscard]] bool addSpriteFramesWithFile(const std::string& plist);
    /// As above, with the picture given by file name.
    [[nodiscard]] bool addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile);
    /// As above, with the picture already loaded.
    [[nodiscard]] bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    /// The frame, or null (no warning: callers probe names to find where a
    /// numbered sequence ends).
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    /// Registered frames only (no picture-file fallback).
    bool hasSpriteFrame(const std::string& name) const { return _frames.count(name) != 0; }
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void removeSpriteFrameByName(const std::string& name);
    /// Removes the frames a sheet registered (those still registered under
    /// the names it gave them).
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    /// Drops the frames nobody but the cache holds whose picture nobody
    /// but the caches holds either, so a sheet goes whole or not at all
    /// (a screen keeps its sheets by holding their pictures). A sheet none
    /// of whose frames remain is forgotten.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

  private:
    friend class EngineServices;
    SpriteFrameCache() = default;
    bool loadSheet(const std::string& plist, Texture2D* texture, const std::string& textureFile);
    std::string sheetKey(const std::string& plist) const;

    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    // Whole-picture frames made for names that are image files.
    std::unordered_map<std::string, RefPtr<SpriteFrame>> _imageFrames;
    // Sheet (full path) -> frame names it registered, for removal.
    std::unordered_map<std::string, std::vector<std::string>> _sheets;
};

}  // namespace engine
