// The mouse wheel in a real window (on an Xvfb display) turns the help and
// fishery pages as a drag does, and presses nothing on the way.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "e2e/WindowGame.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/WindowShell.h"
#include "screens/OZHelpController.h"
#include "screens/OZSeeChooseView.h"

namespace coral::e2e {
namespace {

engine::Node* runningScene() {
    return engine::Director::getInstance().getRunningScene();
}

TEST(WindowWheel, TheWheelTurnsHelpAndFisheryPagesAsADragDoes) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start (scripts/setup installs it)";
    useDisplay(display);
    const std::string dir = coral::test::makeScratchDir("e2e-window-wheel");
    std::vector<std::string> seen;  // what each check found
    const auto helpPage = [&](const std::string& when) {
        auto* help = findNode<OZHelpController>(runningScene());
        seen.push_back(when + ": help page " +
                       (help ? std::to_string(help->getCurrentScreen()) : "none"));
    };
    const auto fisheryPage = [&](const std::string& when) {
        auto* pages = findNode<OZSeeChooseView>(runningScene());
        seen.push_back(when + ": fishery page " +
                       (pages ? std::to_string(1 - pages->getPageIndex()) : "none"));
    };
    const int code = playInWindow(dir, [&](Driver& drive, engine::WindowShell&) {
        // The wheel over a button (Help's own Back, the fishery's GO) as
        // well as over open picture: it turns pages and presses nothing.
        drive.at(0.5, [&] { drive.click(kMainHelp.x, 640 - kMainHelp.y); });
        drive.at(1.5, [&] {
            helpPage("shown");
            drive.wheel(480, 320, 2);
        });
        drive.at(2.5, [&] {
            helpPage("2 down");
            drive.wheel(480, 320, 1);
            drive.wheel(480, 320, 1);
        });
        drive.at(3.5, [&] {
            helpPage("2 more down");
            drive.wheel(480, 320, -2);
        });
        drive.at(4.5, [&] {
            helpPage("2 up");
            drive.key(SDLK_ESCAPE);
        });
        // Start, the login reward, OK: the fishery pages.
        drive.at(5.5, [&] {
            drive.key(SDLK_DOWN);
            drive.key(SDLK_RETURN);
        });
        drive.at(6.0, [&] {
            drive.key(SDLK_RETURN);
            drive.key(SDLK_RETURN);
        });
        drive.at(7.0, [&] {
            fisheryPage("shown");
            auto* pages = findNode<OZSeeChooseView>(runningScene());
            // More than half a page of drag, in window pixels at scale 1.
            const int notches =
                pages ? static_cast<int>(std::ceil(pages->getPageWidth() / 2 /
                                                   engine::WindowShell::kScrollStep)) +
                            1
                      : 1;
            drive.wheel(kFisheryGo.x, 640 - kFisheryGo.y, notches);
        });
        drive.at(8.5, [&] {
            fisheryPage("wheel down");
            drive.wheel(480, 320, -1);
        });
        drive.at(9.5, [&] { fisheryPage("one notch up"); });
        drive.at(10.0, [&] { drive.quit(); });
    });
    EXPECT_EQ(code, 0) << "the session did not run to its end in a real window";
    // Two notches are a drag past the swipe distance, a page on; two
    // single notches in a row add up the same way; back up, back a page.
    // One notch of a fishery drag falls short of half a page and settles
    // back, as a short drag does; no GO was pressed (still on the pages).
    EXPECT_EQ(seen, (std::vector<std::string>{"shown: help page 1", "2 down: help page 2",
                                              "2 more down: help page 3", "2 up: help page 2",
                                              "shown: fishery page 1", "wheel down: fishery page 2",
                                              "one notch up: fishery page 2"}));
}

}  // namespace
}  // namespace coral::e2e
