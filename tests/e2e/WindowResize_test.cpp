// A real window (on an Xvfb display) resized to other shapes and made
// fullscreen: the picture keeps its aspect, and clicks reach the buttons
// drawn under them.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/DataEnvironment.h"
#include "e2e/WindowGame.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "play/OZGunView.h"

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

TEST(WindowResize, APictureKeepsItsAspectAndFillsTheWindowAtEveryShape) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start (scripts/setup installs it)";
    useDisplay(display);
    const std::string dir = coral::test::makeScratchDir("e2e-window-aspect");

    engine::Director& director = engine::Director::getInstance();
    director.resetForTesting();
    engine::WindowOptions options;
    options.title = "aspect";
    options.vsync = false;
    engine::WindowShell shell(options);
    ASSERT_TRUE(shell.open());
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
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
    }
    director.resetForTesting();
}

/// The play screen's cannon buttons: 0 is -, 1 is +.
engine::Node* cannonButton(size_t index) {
    auto* gun = findNode<OZGunView>(engine::Director::getInstance().getRunningScene());
    if (!gun || !gun->getMenu() || gun->getMenu()->getChildren().size() <= index) return nullptr;
    return gun->getMenu()->getChildren()[index];
}

// What a cannon button's click must change, and what not.
struct Expect {
    GunType gun{};
    int gold = 0;
};

TEST(WindowResize, TheCannonButtonsTakeClicksAtEveryWindowShape) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start (scripts/setup installs it)";
    useDisplay(display);

    const std::string dir = coral::test::makeScratchDir("e2e-window-resize");
    std::vector<std::string> failures;
    int checkedShapes = 0;
    const int code = playInWindow(dir, [&](Driver& drive, engine::WindowShell& shell) {
        // Through the menus by keys to fishery 1.
        drive.at(0.5, [&] {
            drive.key(SDLK_DOWN);
            drive.key(SDLK_RETURN);
        });
        drive.at(1.0, [&] {
            drive.key(SDLK_RETURN);
            drive.key(SDLK_RETURN);
        });
        drive.at(1.5, [&] { drive.click(kFisheryGo.x, 640 - kFisheryGo.y); });

        // At each shape: + then -, each must change the cannon and charge
        // no shot.
        auto expect = std::make_shared<Expect>();
        double t = 6.0;
        for (const Shape& shape : kShapes) {
            const std::string label =
                shape.width == 0 ? "F11"
                                 : std::to_string(shape.width) + "x" + std::to_string(shape.height);
            drive.at(t, [&, shape] {
                if (shape.width == 0) {
                    drive.key(SDLK_F11);
                } else {
                    if (shell.isFullscreen()) drive.key(SDLK_F11);
                    resizeWindow(shell.getWindowId(), shape.width, shape.height);
                }
            });
            for (const size_t index : {size_t(1), size_t(0)}) {  // +, then -
                const char* name = index == 1 ? "+" : "-";
                t += 0.5;
                drive.at(t, [&, index, label, name, expect] {
                    engine::Node* item = cannonButton(index);
                    if (!item) {
                        failures.push_back(label + ": no cannon button " + name);
                        return;
                    }
                    expect->gun = DataEnvironment::sharedData()->getCurGunType();
                    expect->gold = DataEnvironment::sharedData()->getCurGold();
                    const SDL_Point at = windowPointOf(item);
                    drive.click(at.x, at.y);
                });
                t += 0.4;
                drive.at(t, [&, label, name, expect] {
                    const DataEnvironment* data = DataEnvironment::sharedData();
                    if (data->getCurGunType() == expect->gun) {
                        failures.push_back(label + ": " + name + " did not change the cannon");
                    }
                    if (data->getCurGold() != expect->gold) {
                        failures.push_back(label + ": " + name + " charged a shot (" +
                                           std::to_string(expect->gold) + " -> " +
                                           std::to_string(data->getCurGold()) + ")");
                    }
                });
            }
            t += 0.2;
            drive.at(t, [&] { ++checkedShapes; });
            t += 0.5;
        }
        drive.at(t, [&] { drive.quit(); });
    });
    EXPECT_EQ(code, 0) << "the session did not run to its end in a real window";
    EXPECT_EQ(checkedShapes, int(kShapes.size()));
    EXPECT_TRUE(failures.empty()) << [&] {
        std::string text;
        for (const std::string& f : failures) text += f + "\n";
        return text;
    }();
}

}  // namespace
}  // namespace coral::e2e
