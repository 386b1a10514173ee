/*
 * Builds small scenes with known faults and compares the violations LayoutCheck reports with the
 * expected ones, for labels, for touchable items and for items behind a modal panel. The fixture's
 * check() runs a frame, calls LayoutCheck on the scene and flattens each violation to a "node:
 * what" line. Positions are chosen so that the overlaps and overhangs can be worked out by hand on
 * a 960 by 640 screen. Valid elements sit beside the faulty ones, so a false report changes the
 * number of lines and fails the test.
 */
#include "LayoutCheck.h"

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/SceneTestSupport.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "screens/OZModalDialog.h"
#include "support/TestPaths.h"

namespace {

using engine::Vec2;

/// An opaque square picture of `side` points.
engine::Sprite* square(float side) {
    // Four bytes per pixel, each 255, so alpha is full and the square counts as something that can
    // hide what lies beneath it. `side` should be a whole number, since the casts drop any
    // fraction.
    std::vector<uint8_t> rgba(size_t(side) * size_t(side) * 4, 255);
    engine::Texture2D* texture =
        engine::Texture2D::createWithRGBA(rgba.data(), int(side), int(side));
    return engine::Sprite::createWithTexture(texture);
}

engine::MenuItem* button(const std::string& name, float side) {
    // The item takes its size from the picture, so `side` is also the width and height of its
    // touch area.
    engine::MenuItem* item = engine::MenuItemSprite::create(square(side), nullptr);
    item->setName(name);
    return item;
}

class LayoutCheckTest : public coral::test::SceneGraphTest {
  protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        scene = runNewScene();
    }
    std::vector<std::string> check() {
        // A frame of zero seconds lets the scene pass through the main loop before it is examined,
        // without moving timers or actions forward.
        director().mainLoop(0.0f);
        std::vector<std::string> lines;
        for (const LayoutViolation& v : LayoutCheck::check(scene, engine::Rect(0, 0, 960, 640))) {
            lines.push_back(v.node + ": " + v.what);
        }
        return lines;
    }
    engine::Scene* scene = nullptr;
};

TEST_F(LayoutCheckTest, TextMustLieInsideItsPlate) {
    engine::Sprite* plate = square(100);
    plate->setName("ribbon");
    plate->setPosition(480, 320);
    scene->addChild(plate);
    engine::Label* title = engine::Label::create("A title far wider than its ribbon", "Bold", 28);
    title->setPosition(480, 320);
    title->setPlateName("ribbon");
    scene->addChild(title);
    const auto lines = check();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "label 'A title far wider than its ribbon': text runs outside its plate "
              "\"ribbon\"");

    // The same label with a shorter text must pass, which shows that each check measures the
    // current string and keeps nothing from the last one.
    title->setString("Fits");
    EXPECT_TRUE(check().empty());
}

TEST_F(LayoutCheckTest, TextTooSmallCutOffOrOffScreen) {
    // Each faulty case breaks one rule only, so exactly one line is expected. 19 px fails while 22
    // px passes, so the limit itself is allowed. An empty box means the text is not confined, and
    // a null `expected` means no violation.
    struct Case {
        const char* text;
        float size;
        engine::Size box;
        Vec2 at;
        const char* expected;
    } cases[] = {
        {"Small", 19.0f, {}, {480, 320}, "text 19 px, below the readable 22 px"},
        {"Readable", 22.0f, {}, {480, 320}, nullptr},
        {"Two lines of text in a box one line high",
         24.0f,
         {160, 30},
         {480, 320},
         "cut off by its"},
        {"Off the edge", 24.0f, {}, {960, 320}, "text runs off the screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The previous case's label would otherwise stay in the scene and add its own line.
        scene->removeAllChildren();
        engine::Label* label =
            engine::Label::create(c.text, "Bold", c.size, c.box, engine::TextHAlignment::Left);
        label->setPosition(c.at);
        scene->addChild(label);
        const auto lines = check();
        if (!c.expected) {
            EXPECT_TRUE(lines.empty()) << (lines.empty() ? "" : lines[0]);
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
    }
}

TEST_F(LayoutCheckTest, TouchablesApartOnScreenAndUncovered) {
    engine::MenuItem* a = button("A", 60);
    engine::MenuItem* b = button("B", 60);
    engine::MenuItem* c = button("C", 60);
    a->setPosition(100, 100);
    // A spans x 70 to 130 and B 110 to 170, so they share 110 to 130.
    b->setPosition(140, 100);  // 20 points over A
    // C spans x 920 to 980 on a screen 960 wide, and y 570 to 630, which fits. The expected line
    // gives its lower left corner and size: 920,570 60x60.
    c->setPosition(950, 600);  // half off the right edge
    engine::Menu* upper = engine::Menu::create({a, b, c});
    upper->setPosition(0, 0);
    scene->addChild(upper);
    // A frame drawn above D hides it, a knob within E is part of its face.
    engine::MenuItem* d = button("D", 60);
    engine::MenuItem* e = button("E", 60);
    d->setPosition(400, 300);
    e->setPosition(600, 300);
    engine::Menu* lower = engine::Menu::create({d, e});
    lower->setPosition(0, 0);
    scene->addChild(lower);
    // Centred on D and 200 wide, it spans x 300 to 500 and covers D's 370 to 430 completely. It
    // must be added after the menu to be drawn above it.
    engine::Sprite* frame = square(200);
    frame->setPosition(400, 300);
    scene->addChild(frame);
    // Spans x 600 to 620, inside E's 570 to 630. E must produce no line, so a small picture on a
    // button is not taken for a cover.
    engine::Sprite* knob = square(20);
    knob->setPosition(610, 300);
    scene->addChild(knob);

    const auto lines = check();
    // B, drawn over A, also hides part of it.
    const std::vector<std::string> expected = {
        "A: hidden under \"sprite\"",
        "B: overlaps touchable \"A\"",
        "C: touchable 920,570 60x60 not wholly on screen",
        "D: hidden under \"sprite\"",
    };
    ASSERT_EQ(lines.size(), expected.size()) << ::testing::PrintToString(lines);
    // Only the start of each line is compared, so details after it may vary, but the order of the
    // violations is fixed.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i].substr(0, expected[i].size()), expected[i]) << lines[i];
    }
}

TEST_F(LayoutCheckTest, BehindAModalPanelOnlyItsOwnMenusCount) {
    engine::MenuItem* under = button("under", 60);
    under->setPosition(200, 200);
    engine::Menu* behind = engine::Menu::create({under});
    behind->setPosition(0, 0);
    scene->addChild(behind);
    OZModalDialog* panel = OZModalDialog::create();
    scene->addChild(panel);
    engine::MenuItem* left = button("left", 60);
    engine::MenuItem* right = button("right", 60);
    left->setPosition(480, 320);
    // Left spans x 450 to 510 and right 470 to 530. The later item is drawn on top, so the 40
    // shared points give two lines: left is hidden and right overlaps.
    right->setPosition(500, 320);  // overlaps left: reported
    engine::Menu* menu = engine::Menu::create({left, right});
    menu->setPosition(0, 0);
    panel->addChild(menu);
    // Adding the menu as a child only places it in the scene; pushing it makes it one of the
    // panel's own menus.
    panel->pushMenu(menu);

    // "under" is out of play behind the panel; the panel's own buttons count.
    const auto lines = check();
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "left: hidden under \"sprite\"");
    EXPECT_EQ(lines[1], "right: overlaps touchable \"left\"");
}

}  // namespace
