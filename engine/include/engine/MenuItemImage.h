#pragma once
// A menu item made of pictures: normal, selected and (optionally) disabled,
// from picture files or from sprite frame names. When the normal picture
// cannot be had the item is still made, drawn as a plain plate labelled
// with the picture's name (one log line names it), so it can be seen and
// pressed; a selected or disabled picture that cannot be had falls back to
// the normal one (logged).

#include <string>

#include "engine/Menu.h"

namespace engine {

class SpriteFrame;

class MenuItemImage : public MenuItemSprite {
  public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 Callback callback = nullptr);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, Callback callback = nullptr);
    /// The pictures are sprite frames; an empty disabled name means none.
    static MenuItemImage* createWithFrameNames(const std::string& normalFrame,
                                               const std::string& selectedFrame,
                                               const std::string& disabledFrame = std::string(),
                                               Callback callback = nullptr);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);
};

}  // namespace engine
