/*
 * Lays the page out in the picture's own units, measured from its centre, then multiplies by the
 * UI scale and adds the window's centre. init() places the ground picture, the title and the
 * number, then calls addPanel for the keyboard on the left and the gamepad on the right. A missing
 * title or number label fails the whole page, while a panel merely goes without a label that could
 * not be made.
 */
#include "screens/OZHelpControlsPage.h"

#include <string>

#include "app/OZUtils.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "screens/OZScreenLayout.h"

namespace {

constexpr const char* kScreen = "help";
constexpr const char* kPageName = "help controls page";
// The page picture is 700 x 440 like the picture pages; its ribbon is 52
// high, 12 below the top edge. The panels fill the rest, side by side.
constexpr float kPageHeight = 440.0f;
// 220 - 38 = 182 above the centre: the 12 above the ribbon plus half of its 52.
constexpr float kRibbonY = kPageHeight / 2.0f - 38.0f;
// The title keeps clear of the number's disc at the ribbon's left end.
constexpr float kRibbonWidth = 540.0f;
// 46 from the left edge of a picture 700 wide, so 304 left of its centre.
constexpr float kNumberX = 46.0f - 350.0f;
constexpr float kNumberDisc = 42.0f;
constexpr float kRibbonHeight = 48.0f;
constexpr float kPanelWidth = 324.0f;
constexpr float kPanelHeight = 344.0f;
constexpr float kPanelGap = 16.0f;
// 220 - 76 - 172 = -28, so the panels reach from 144 above the centre to 200 below it, 20 short of
// the bottom edge.
constexpr float kPanelY = kPageHeight / 2.0f - 76.0f - kPanelHeight / 2.0f;
constexpr float kPanelMargin = 18.0f;
constexpr float kHeadingHeight = 44.0f;
const engine::Color3B kInk{74, 42, 8};  // the brown of the picture pages' text

}  // namespace

OZHelpControlsPage* OZHelpControlsPage::create(int number) {
    return engine::createObject<OZHelpControlsPage>(number);
}

bool OZHelpControlsPage::init(int number) {
    if (!Layer::init()) return false;
    const engine::Size win = OZScreenLayout::winSize();
    const float s = OZScreenLayout::uiScale();
    const float cx = win.width / 2.0f;
    const float cy = win.height / 2.0f;

    engine::Sprite* ground = OZScreenLayout::sprite("help_controls.jpg", kScreen);
    ground->setScale(s);
    ground->setPosition(cx, cy);
    ground->setName(kPageName);
    addChild(ground);

    // The font size and the text box carry s already, so the label node is not scaled as the
    // sprites are.
    engine::Label* title =
        engine::Label::create(OZUtils::getLocaleString(kTitleKey), kTitleFont, kTitleSize * s,
                              engine::Size(kRibbonWidth * s, kRibbonHeight * s),
                              engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    if (!title) return false;
    title->setPosition(cx, cy + kRibbonY * s);
    title->setPlateName(kPageName);
    addChild(title);

    engine::Label* numberLabel =
        engine::Label::create(std::to_string(number), kTitleFont, kNumberSize * s,
                              engine::Size(kNumberDisc * s, kNumberDisc * s),
                              engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    if (!numberLabel) return false;
    numberLabel->setPosition(cx + kNumberX * s, cy + kRibbonY * s);
    numberLabel->setPlateName(kPageName);
    addChild(numberLabel);

    // Half a panel plus half the gap, (324 + 16) / 2 = 170 before scaling, so the panels sit 16
    // apart around the centre.
    const float dx = (kPanelWidth + kPanelGap) / 2.0f * s;
    addPanel("help keyboard panel", cx - dx, cy + kPanelY * s, kKeyboardKey, kKeyboardLinesKey);
    addPanel("help gamepad panel", cx + dx, cy + kPanelY * s, kGamepadKey, kGamepadLinesKey);
    return true;
}

void OZHelpControlsPage::addPanel(const char* name, float x, float y, const char* headingKey,
                                  const char* linesKey) {
    const float s = OZScreenLayout::uiScale();
    engine::Sprite* panel = OZScreenLayout::sprite("help_controls_panel.png", kScreen);
    panel->setScale(s);
    panel->setPosition(x, y);
    panel->setName(name);
    addChild(panel);

    // The labels below become children of the page, not of the panel sprite, whose own scale would
    // otherwise apply to them a second time.
    const float width = (kPanelWidth - 2.0f * kPanelMargin) * s;
    const float top = y + (kPanelHeight / 2.0f - kPanelMargin / 2.0f) * s;
    engine::Label* heading =
        engine::Label::create(OZUtils::getLocaleString(headingKey), kTitleFont, kHeadingSize * s,
                              engine::Size(width, kHeadingHeight * s),
                              engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    if (heading) {
        heading->setColor(kInk);
        heading->setPosition(x, top - kHeadingHeight / 2.0f * s);
        heading->setPlateName(name);
        addChild(heading);
    }

    // 344 - 27 - 44 - 18 = 255 unscaled: with 9 above the heading and 44 for it, 36 stay free at
    // the bottom.
    const float linesHeight = kPanelHeight - kPanelMargin * 1.5f - kHeadingHeight - kPanelMargin;
    engine::Label* lines =
        engine::Label::create(OZUtils::getLocaleString(linesKey), kLineFont, kLineSize * s,
                              engine::Size(width, linesHeight * s), engine::TextHAlignment::Left);
    if (lines) {
        lines->setColor(kInk);
        // The position is the box's centre, so half its height is added to the heading's: 44 +
        // 127.5 below top.
        lines->setPosition(x, top - (kHeadingHeight + linesHeight / 2.0f) * s);
        lines->setPlateName(name);
        addChild(lines);
    }
}
