#pragma once
// The shared look of the small popups over the play scene: a dimmed window,
// a background picture in the middle and two buttons side by side under it.

#include <string>

#include "engine/Menu.h"
#include "screens/OZModalDialog.h"

namespace popupLayout {

/// Gap between the two buttons and how far below the centre they sit.
inline constexpr float kButtonGap = 5.0f;
inline constexpr float kButtonsBelowCentre = 145.0f;

struct Button {
    const char* normal;
    const char* pressed;
    engine::MenuItem::Callback action;
};

/// Adds the background picture at the window centre, then one menu with
/// the left and right buttons centred at (W/2, H/2 - 145), both in a panel
/// node (window coordinates, scaled by the UI scale about the centre, so the
/// popup keeps its 960x640 shape on any window). A missing picture is logged
/// (naming the popup) and left out. The menu is registered with the dialog,
/// so it alone takes touches. Returns the menu; `panel`, when given,
/// receives the panel node for the popup's other elements.
engine::Menu* build(OZModalDialog* popup, const char* popupName, const char* background,
                    const Button& left, const Button& right, engine::Node** panel = nullptr);

/// Closing a popup: it leaves its parent, the frame loop runs again and the
/// dialog flag is cleared.
void close(engine::Node* popup);

}  // namespace popupLayout
