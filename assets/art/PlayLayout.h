#pragma once
// Measures shared by the play-screen pictures that must line up on screen:
// the bottom bar, the turret socket cut into it and the energy dial that
// shows through the socket.
//
// The bar is wider than the 960 design width, so the play factor
// t = window width / bar width is 960/1100 there: the game puts the item
// buttons at W/2 + 210t (then 85s apart) and the menu button at W - 70t,
// and with t = s the last item button would sit under the menu button.
// The bar's art is drawn pre-stretched by 1/t so it looks right at 960.

namespace art::play {

inline constexpr int kBarWidth = 1100;
inline constexpr int kBarHeight = 62;  // placed at y = height/2 - 4
inline constexpr double kDesignT = 960.0 / kBarWidth;
inline constexpr double kBarBottom = -4;      // window y of the bar's lower edge
inline constexpr double kPivotY = 50;         // cannon pivot and dial centre (window y)
inline constexpr double kSocketRadius = 113;  // round cut in the bar around the pivot
inline constexpr double kPlatformLift = 8;    // dial platform top, above the pivot
inline constexpr int kDialSize = 272;
inline constexpr double kArcInner = 90;
inline constexpr double kArcOuter = 108;

// Window x of the bottom elements at the design width (s = 1).
inline constexpr double kGoldButtonX = 65 * kDesignT;
inline constexpr double kGoldCounterRight = 480 - 240 * kDesignT;  // seven 21.5 wheels to its left
inline constexpr double kItemBarX = 480 + 210 * kDesignT;  // first of three buttons 85 apart
inline constexpr double kMenuButtonX = 960 - 70 * kDesignT;

/// Bar picture x for a window x at the design width (centre-aligned).
inline double barX(double windowX) {
    return kBarWidth / 2.0 + (windowX - 480.0) / kDesignT;
}
/// Bar picture y (top-down) for a window y.
inline double barY(double windowY) {
    return (kBarHeight + kBarBottom) - windowY;
}

}  // namespace art::play
