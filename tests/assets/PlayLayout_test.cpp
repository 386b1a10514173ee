// The play screen's bottom row, laid out with the game's own formulas from
// the built picture sizes: the item buttons must stay clear of the menu
// button at every window width, and the bottom bar must leave its turret
// socket open so the energy dial shows through it.

#include "PlayLayout.h"

#include <gtest/gtest.h>

#include "AssetIndex.h"
#include "engine/Texture2D.h"

namespace coral::test {
namespace {

class BottomRow : public testing::TestWithParam<double> {};

TEST_P(BottomRow, ItemButtonsStayClearOfTheMenuButton) {
    const double W = GetParam();
    const auto menuBackground = imageSize(resource("bgblur01.jpg"));
    const auto bar = imageSize(resource("game_bottom_bg.png"));
    const Frame* ice = SheetIndex::built().find("btn_magic_ice.png");
    const Frame* menu = SheetIndex::built().find("btn_menu.png");
    ASSERT_TRUE(menuBackground && bar && ice && menu);
    const double s = W / menuBackground->width, t = W / bar->width;
    // Item bar at W/2 + 210t, ice button 170s into it; menu button at W - 70t.
    const double iceRight = W / 2 + 210 * t + 170 * s + s * ice->size.width / 2;
    const double menuLeft = W - 70 * t - s * menu->size.width / 2;
    EXPECT_LT(iceRight, menuLeft) << "at window width " << W;
}

INSTANTIATE_TEST_SUITE_P(WindowWidths, BottomRow,
                         testing::Values(960.0, 1024.0, 1136.0, 1280.0, 2048.0));

TEST(BottomBar, TurretSocketIsOpenWhereTheDialShows) {
    engine::Texture2D* bar = engine::Texture2D::createWithFile(resource("game_bottom_bg.png"));
    ASSERT_NE(bar, nullptr);
    using namespace art::play;
    const int pivotY = static_cast<int>(barY(kPivotY));
    // The dial's empty mark (left), its full mark (right) and the platform
    // under the cannon are all inside the socket.
    for (double x : {480.0 - kArcOuter, 480.0 + kArcOuter - 1, 480.0}) {
        EXPECT_EQ(bar->alphaAt(static_cast<int>(barX(x)), pivotY), 0) << "window x " << x;
    }
    EXPECT_EQ(bar->alphaAt(static_cast<int>(barX(480)), kBarHeight - 2), 0);
    // Away from the socket the bar is solid.
    EXPECT_EQ(bar->alphaAt(static_cast<int>(barX(330)), kBarHeight / 2), 255);
    EXPECT_EQ(bar->alphaAt(static_cast<int>(barX(630)), kBarHeight / 2), 255);
}

}  // namespace
}  // namespace coral::test
