#pragma once
// Building blocks shared by the full-screen menus: the UI scale factor, the
// window size, pictures that never come back null, stretched backgrounds
// and one-button menus.
//
// A picture that cannot be loaded is logged once per use, naming the
// picture and the screen, and replaced by an empty sprite, so a broken
// install shows a screen with a gap rather than no screen at all.

#include <string>

#include "engine/Menu.h"
#include "engine/Types.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class OZScreenLayout {
  public:
    /// The picture whose width fixes the UI scale factor.
    static constexpr const char* kScalePicture = "bgblur01.jpg";

    /// The window (design) size the screens lay themselves out in.
    static engine::Size winSize();
    /// The smaller of window width / width of kScalePicture and window
    /// height / its height (a 960x640 picture when it is missing), so every
    /// screen built on it fits the window on both axes. The main menu
    /// stores it; see uiScale.
    static float computeScaleFactor();
    /// The stored UI scale factor (DataEnvironment::getScaleX), or the
    /// computed one when no main menu has stored one yet.
    static float uiScale();

    /// The picture file as a sprite; an empty sprite (logged) when missing.
    static engine::Sprite* sprite(const std::string& file, const char* screen);
    /// A sprite frame by name (falling back to the picture file of that
    /// name); an empty sprite (logged) when neither exists.
    static engine::Sprite* frameSprite(const std::string& name, const char* screen);
    /// `file` centred on the window and stretched on each axis to fill it,
    /// added to `parent` at `z`.
    static engine::Sprite* addBackground(engine::Node* parent, const std::string& file, int z,
                                         const char* screen);

    /// A window-sized node added to `parent` whose own space is window
    /// coordinates, scaled by `scale` about the window centre: a panel laid
    /// out for 960x640 put in it keeps its shape and fits any window.
    static engine::Node* addPanel(engine::Node* parent, float scale, int z = 0);

    /// A button from two picture files; null (logged) when the normal
    /// picture is missing.
    static engine::MenuItemSprite* button(const std::string& normal, const std::string& pressed,
                                          engine::MenuItem::Callback callback, const char* screen);
    /// A menu holding one item (none when `item` is null) with the item
    /// centred at `position` in the parent's space.
    static engine::Menu* menuAt(engine::MenuItem* item, const engine::Vec2& position);

    /// Leaves a pushed screen: pops back to the scene underneath. A screen
    /// with nothing underneath (opened as the first scene) opens the main
    /// menu instead, so the window never goes blank.
    static void popPushedScreen();
};
