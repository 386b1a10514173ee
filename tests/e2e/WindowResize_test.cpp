// A real window (on an Xvfb display) resized to other shapes and made
// fullscreen: the picture keeps its aspect and a click lands where it is
// drawn, with either renderer, and every button of a menu screen and of the
// play screen takes the clicks at the point it is drawn.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DataEnvironment.h"
#include "app/OZTopPopup.h"
#include "app/OZUtils.h"
#include "e2e/WindowGame.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "play/GameScene.h"
#include "play/GameSceneProbe.h"
#include "play/OZDaojuView.h"
#include "play/OZGunView.h"
#include "play/OZTopBarView.h"
#include "screens/OZSeeChooseController.h"
#include "screens/OZSeeChooseScene.h"
#include "screens/OZSeeChooseView.h"

namespace coral::e2e {
namespace {

struct Shape {
    int width;
    int height;  // 0: fullscreen by F11
};
// Shapes players reported, fullscreen from the default window, and back.
const std::vector<Shape> kShapes{{960, 600}, {1100, 640}, {1200, 700}, {0, 0}, {960, 640}};

void resizeWindow(uint32_t windowId, int width, int height) {
    SDL_SetWindowSize(SDL_GetWindowFromID(windowId), width, height);
}

/// Window points (y down) of a node's centre, through the director's
/// fitting, as a player sees it drawn.
SDL_Point windowPointOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Director& director = engine::Director::getInstance();
    const engine::Vec2 world =
        node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    const engine::Vec2 pixels = director.convertDesignToWindow(world);
    return SDL_Point{static_cast<int>(pixels.x + 0.5f),
                     static_cast<int>(director.getFrameSize().height - pixels.y + 0.5f)};
}

// The bounding box of the white pixels of a picture.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};
Box whiteBox(const engine::ImageData& image) {
    Box box;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

class WindowRenderers : public ::testing::TestWithParam<engine::RendererKind> {};

TEST_P(WindowRenderers, APictureKeepsItsAspectAndFillsTheWindowAtEveryShape) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start (scripts/setup installs it)";
    useDisplay(display);
    const std::string dir = coral::test::makeScratchDir(std::string("e2e-window-aspect-") +
                                                        engine::rendererKindName(GetParam()));

    engine::Director& director = engine::Director::getInstance();
    director.resetForTesting();
    engine::WindowOptions options;
    options.title = "aspect";
    options.vsync = false;
    options.renderer = GetParam();
    engine::WindowShell shell(options);
    ASSERT_TRUE(shell.open());
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    // Where each click reaches the game, in design space.
    std::vector<engine::Vec2> clicks;
    shell.setTouchObserver([&](engine::TouchPhase phase, int, const engine::Vec2& point) {
        if (phase == engine::TouchPhase::Began)
            clicks.push_back(director.convertWindowToDesign(point));
    });
    // As the game fixes its design: no border at launch, bars after.
    director.setDesignResolutionSize(960, 640, engine::ResolutionPolicy::NoBorder);
    director.setResizePolicy(engine::ResolutionPolicy::ShowAll);
    engine::Scene* scene = engine::Scene::create();
    engine::LayerColor* square =
        engine::LayerColor::create(engine::Color4B{255, 255, 255, 255}, 200, 200);
    square->setPosition(380, 220);
    scene->addChild(square);
    director.runWithScene(scene);

    for (const Shape& shape : kShapes) {
        if (shape.width == 0) {
            shell.toggleFullscreen();
        } else {
            if (shell.isFullscreen()) shell.toggleFullscreen();
            resizeWindow(shell.getWindowId(), shape.width, shape.height);
        }
        for (int i = 0; i < 20; ++i) {
            shell.pumpEvents();
            shell.runFrame(1.0f / 60);
            SDL_Delay(5);
        }
        const engine::Size window = shell.getDrawableSize();
        const std::string label =
            std::to_string(int(window.width)) + "x" + std::to_string(int(window.height));
        if (shape.width != 0) {
            EXPECT_EQ(window, engine::Size(float(shape.width), float(shape.height))) << label;
        }
        const std::string path = dir + "/shot-" + label + ".png";
        ASSERT_TRUE(director.saveScreenshot(path));
        const auto image = engine::loadImage(path);
        ASSERT_TRUE(image) << path;
        // The picture is the window's shape (not the launch window's,
        // stretched over it) ...
        EXPECT_EQ(image->width, int(window.width)) << label;
        EXPECT_EQ(image->height, int(window.height)) << label;
        // ... and the square is square, at the window's centre.
        const Box box = whiteBox(*image);
        ASSERT_GE(box.right, 0) << label << ": no square drawn";
        EXPECT_NEAR(box.width(), box.height(), 2) << label;
        const float scale = std::min(window.width / 960, window.height / 640);
        EXPECT_NEAR(box.width(), 200 * scale, 3) << label;
        EXPECT_NEAR((box.left + box.right) / 2.0, window.width / 2, 2) << label;
        EXPECT_NEAR((box.top + box.bottom) / 2.0, window.height / 2, 2) << label;

        // A click on the square's top right corner reaches the game there.
        Driver drive(shell.getWindowId());
        drive.click(box.right, box.top);
        clicks.clear();
        shell.pumpEvents();
        ASSERT_EQ(clicks.size(), 1u) << label;
        EXPECT_NEAR(clicks[0].x, 580, 2) << label;
        EXPECT_NEAR(clicks[0].y, 420, 2) << label;
    }
    director.resetForTesting();
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowRenderers,
                         ::testing::Values(engine::RendererKind::Software,
                                           engine::RendererKind::GLES2),
                         [](const ::testing::TestParamInfo<engine::RendererKind>& testInfo) {
                             return std::string(engine::rendererKindName(testInfo.param));
                         });

engine::Node* runningScene() {
    return engine::Director::getInstance().getRunningScene();
}

/// The play screen's cannon buttons: 0 is -, 1 is +.
engine::Node* cannonButton(size_t index) {
    auto* gun = findNode<OZGunView>(runningScene());
    if (!gun || !gun->getMenu() || gun->getMenu()->getChildren().size() <= index) return nullptr;
    return gun->getMenu()->getChildren()[index];
}

/// The only menu item of `menu`, or null.
engine::Node* soleItem(engine::Node* menu) {
    return menu && menu->getChildren().size() == 1 ? menu->getChildren()[0] : nullptr;
}

void collectSelectedItems(engine::Node* node, std::vector<engine::MenuItem*>& selected) {
    if (!node) return;
    if (auto* item = dynamic_cast<engine::MenuItem*>(node); item && item->isSelected()) {
        selected.push_back(item);
    }
    for (engine::Node* child : node->getChildren()) collectSelectedItems(child, selected);
}

/// The menu items of the running scene held under a finger.
std::vector<engine::MenuItem*> selectedItems() {
    std::vector<engine::MenuItem*> selected;
    collectSelectedItems(runningScene(), selected);
    return selected;
}

/// A touchable button and what a click on it must do. A button that leaves
/// its screen is pressed, checked, and let go off it so that it stays.
struct Button {
    std::string name;
    std::function<engine::Node*()> find;
    /// Records what the effect is measured against, just before the press.
    std::function<void()> before = [] {};
    /// While pressed: "" when the button holds the press (for menu items:
    /// it is the one item selected).
    std::function<std::string(engine::Node*)> held;
    /// After the release: "" when the button did its part.
    std::function<std::string()> effect;
    bool letGoOff = false;
};

std::string heldAsTheOnlyItem(engine::Node* button) {
    const std::vector<engine::MenuItem*> selected = selectedItems();
    if (selected.size() == 1 && selected[0] == button) return "";
    return "the press selected " + std::to_string(selected.size()) +
           " menu items, not just this one";
}

std::string label(const Shape& shape) {
    return shape.width == 0 ? "F11"
                            : std::to_string(shape.width) + "x" + std::to_string(shape.height);
}

// A press, the check of who holds it, the release and the check of the
// effect, each on its own frames.
constexpr double kHeldAfter = 0.1;
constexpr double kEffectAfter = 0.25;
constexpr double kButtonStep = 0.3;
constexpr double kSettleAfterResize = 0.4;

/// Schedules the clicks on `buttons` at every window shape from `t`; the
/// time after the last.
double clickEveryButtonAtEveryShape(Driver& drive, engine::WindowShell& shell, double t,
                                    const std::vector<Button>& buttons,
                                    std::vector<std::string>& failures, int& checkedShapes) {
    struct Press {
        SDL_Point at{};
        int gold = 0;
        bool found = false;
    };
    auto press = std::make_shared<Press>();
    for (const Shape& shape : kShapes) {
        drive.at(t, [&drive, &shell, shape] {
            if (shape.width == 0) {
                drive.key(SDLK_F11);
            } else {
                if (shell.isFullscreen()) drive.key(SDLK_F11);
                resizeWindow(shell.getWindowId(), shape.width, shape.height);
            }
        });
        t += kSettleAfterResize;
        for (const Button& button : buttons) {
            const std::string what = label(shape) + ": " + button.name;
            drive.at(t, [&drive, &failures, button, what, press] {
                engine::Node* node = button.find();
                press->found = node != nullptr;
                if (!node) {
                    failures.push_back(what + ": not on the screen");
                    return;
                }
                button.before();
                press->gold = DataEnvironment::sharedData()->getCurGold();
                press->at = windowPointOf(node);
                drive.press(press->at.x, press->at.y);
            });
            drive.at(t + kHeldAfter, [&drive, &failures, &shell, button, what, press] {
                if (!press->found) return;
                const std::string held = button.held(button.find());
                if (!held.empty()) failures.push_back(what + ": " + held);
                if (button.letGoOff) {
                    // Straight down to the window's bottom edge: off the
                    // button without dragging a pager sideways.
                    const int bottom = int(shell.getDrawableSize().height) - 2;
                    drive.drag(press->at.x, bottom);
                    drive.release(press->at.x, bottom);
                } else {
                    drive.release(press->at.x, press->at.y);
                }
            });
            drive.at(t + kEffectAfter, [&failures, button, what, press] {
                if (!press->found) return;
                const std::string effect = button.effect();
                if (!effect.empty()) failures.push_back(what + ": " + effect);
                const int gold = DataEnvironment::sharedData()->getCurGold();
                if (gold != press->gold) {
                    failures.push_back(what + ": charged a shot (" + std::to_string(press->gold) +
                                       " -> " + std::to_string(gold) + ")");
                }
            });
            t += kButtonStep;
        }
        drive.at(t, [&checkedShapes] { ++checkedShapes; });
        t += 0.1;
    }
    return t;
}

OZSeeChooseView* fisheryView() {
    auto* screen = findNode<OZSeeChooseScene>(runningScene());
    return screen && screen->getController() ? screen->getController()->getView() : nullptr;
}

/// The fishery selection's buttons: the arrows turn the page, Back and Go
/// are held and let go off them (the screen stays for the next shape).
std::vector<Button> fisheryButtons() {
    auto page = std::make_shared<int>(0);
    auto pageMoved = [page](int by) {
        return [page, by]() -> std::string {
            const OZSeeChooseView* view = fisheryView();
            if (!view) return "the screen changed";
            if (view->getPageIndex() == *page + by) return "";
            return "the page went from " + std::to_string(*page) + " to " +
                   std::to_string(view->getPageIndex());
        };
    };
    auto recordPage = [page] {
        if (const OZSeeChooseView* view = fisheryView()) *page = view->getPageIndex();
    };
    auto staysHere = []() -> std::string {
        return fisheryView() ? "" : "letting go off the button still left the screen";
    };
    auto arrow = [](bool right) {
        return [right]() -> engine::Node* {
            const OZSeeChooseView* view = fisheryView();
            return view ? soleItem(right ? view->getRightMenu() : view->getLeftMenu()) : nullptr;
        };
    };
    return {
        {"page on", arrow(true), recordPage, heldAsTheOnlyItem, pageMoved(-1)},
        {"page back", arrow(false), recordPage, heldAsTheOnlyItem, pageMoved(+1)},
        {"Back",
         []() -> engine::Node* {
             const OZSeeChooseView* view = fisheryView();
             return view ? view->getBackItem() : nullptr;
         },
         [] {}, heldAsTheOnlyItem, staysHere, true},
        {"Go",
         []() -> engine::Node* {
             const OZSeeChooseView* view = fisheryView();
             return view ? view->getGoItem(1 - view->getPageIndex()) : nullptr;
         },
         [] {}, heldAsTheOnlyItem, staysHere, true},
    };
}

/// Every touchable button of the play screen, each clicked to its effect.
std::vector<Button> playButtons() {
    auto topBar = [] { return findNode<OZTopBarView>(runningScene()); };
    auto items = [] { return findNode<OZDaojuView>(runningScene()); };
    auto wasOpen = std::make_shared<bool>(false);
    auto gun = std::make_shared<GunType>();
    auto magicCount = std::make_shared<int>(0);
    std::vector<Button> buttons;
    for (const bool opens : {true, false}) {
        buttons.push_back(
            {opens ? "menu (opens)" : "menu (closes)",
             [topBar]() -> engine::Node* { return topBar() ? topBar()->getMenuButton() : nullptr; },
             [topBar, wasOpen] { *wasOpen = topBar() && topBar()->isOpen(); }, heldAsTheOnlyItem,
             [topBar, wasOpen, opens]() -> std::string {
                 if (!topBar()) return "the screen changed";
                 if (*wasOpen == opens) return "the drop-down was already in that state";
                 return topBar()->isOpen() == opens ? "" : "the drop-down did not toggle";
             }});
    }
    buttons.push_back({"FREE gold",
                       []() -> engine::Node* {
                           auto* scene = findNode<GameScene>(runningScene());
                           return scene ? soleItem(GameSceneProbe(scene).getGoldButton()) : nullptr;
                       },
                       [] {
                           // Clears the notices shown so far, so that this
                           // click's one is the one showing.
                           OZTopPopup* popup = OZTopPopup::sharedPopup();
                           while (popup->isBusy()) popup->close(0);
                       },
                       heldAsTheOnlyItem,
                       []() -> std::string {
                           if (!findNode<GameScene>(runningScene())) return "the screen changed";
                           // The desktop has no offer wall and says so.
                           const OZTopPopup* popup = OZTopPopup::sharedPopup();
                           const std::string notice =
                               OZUtils::getLocaleString("DESKTOP_NO_OFFER_WALL");
                           return popup->isBusy() && popup->getTextLabel() &&
                                          popup->getTextLabel()->getString() == notice
                                      ? ""
                                      : "no offer wall was asked for";
                       }});
    for (MagicType type = kMagicLightning; type <= kMagicIce; ++type) {
        buttons.push_back({"item " + std::to_string(type),
                           [items, type]() -> engine::Node* {
                               return items() ? items()->getButton(type) : nullptr;
                           },
                           [type, magicCount] {
                               // An empty button ignores taps: give the player one.
                               DataEnvironment* data = DataEnvironment::sharedData();
                               if (data->getCurMagicCount(type) <= 0)
                                   data->setCurMagicCount(1, type);
                               *magicCount = data->getCurMagicCount(type);
                           },
                           [items, type](engine::Node*) -> std::string {
                               if (!selectedItems().empty()) return "a menu item took the press";
                               return items()->isDragging() && items()->getSelected() == type
                                          ? ""
                                          : "the item bar did not take the press";
                           },
                           [items, type, magicCount]() -> std::string {
                               if (!items()) return "the screen changed";
                               if (items()->isDragging()) return "still dragging after the release";
                               const int count =
                                   DataEnvironment::sharedData()->getCurMagicCount(type);
                               return count == *magicCount ? "" : "a tap on the bar used the item";
                           }});
    }
    for (const size_t index : {size_t(1), size_t(0)}) {
        buttons.push_back(
            {index == 1 ? "cannon +" : "cannon -", [index] { return cannonButton(index); },
             [gun] { *gun = DataEnvironment::sharedData()->getCurGunType(); }, heldAsTheOnlyItem,
             [gun]() -> std::string {
                 return DataEnvironment::sharedData()->getCurGunType() == *gun
                            ? "the cannon did not change"
                            : "";
             }});
    }
    return buttons;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(WindowResize, EveryButtonOfAMenuAndOfPlayTakesClicksAtEveryWindowShape) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start (scripts/setup installs it)";
    useDisplay(display);

    const std::string dir = coral::test::makeScratchDir("e2e-window-resize");
    std::vector<std::string> failures;
    int fisheryShapes = 0;
    int playShapes = 0;
    bool reachedPlay = false;
    const int code = playInWindow(dir, [&](Driver& drive, engine::WindowShell& shell) {
        // Through the menus by keys to the fishery selection.
        drive.at(0.5, [&] {
            drive.key(SDLK_DOWN);
            drive.key(SDLK_RETURN);
        });
        drive.at(1.0, [&] {
            drive.key(SDLK_RETURN);
            drive.key(SDLK_RETURN);
        });
        double t = clickEveryButtonAtEveryShape(drive, shell, 1.5, fisheryButtons(), failures,
                                                fisheryShapes);
        // Fishery 1's Go, where it is drawn, to the play screen.
        drive.at(t, [&] {
            OZSeeChooseView* view = fisheryView();
            engine::Node* go = view ? view->getGoItem(1) : nullptr;
            if (!go) return;
            const SDL_Point at = windowPointOf(go);
            drive.click(at.x, at.y);
        });
        // The play screen's buttons are clicked once it takes clicks,
        // however long its pictures take to load on this machine.
        drive.when(
            t, 60.0, playIsReady,
            [&](double ready) {
                reachedPlay = true;
                const double end = clickEveryButtonAtEveryShape(
                    drive, shell, ready + 0.5, playButtons(), failures, playShapes);
                drive.at(end, [&] { drive.quit(); });
            },
            [&] { drive.quit(); });
    });
    EXPECT_EQ(code, 0) << "the session did not run to its end in a real window";
    EXPECT_EQ(fisheryShapes, int(kShapes.size()));
    EXPECT_TRUE(reachedPlay) << "Go did not lead to a play screen that takes clicks";
    EXPECT_EQ(playShapes, int(kShapes.size()));
    EXPECT_TRUE(failures.empty()) << joined(failures);
}

}  // namespace
}  // namespace coral::e2e
