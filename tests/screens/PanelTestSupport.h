#pragma once
// Shared pieces for the panel tests: a fresh player, a recording sound
// player and host, a headless shell drawing off-screen, a stand-in for the
// play scene's layer (a tinted background, a button and a touch counter),
// stand-in screens for the navigation targets, and taps in window
// coordinates (which equal design coordinates at 960 x 640). Kept in their
// own namespace: the other screen tests in this program have their own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AdsAndroid.h"
#include "app/DataEnvironment.h"
#include "app/GameTypes.h"
#include "app/OZAudioManager.h"
#include "app/OZHostServices.h"
#include "app/OZSceneManager.h"
#include "app/OZUtils.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/HeadlessShell.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/Ref.h"
#include "engine/SDLRenderer.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "support/TestPaths.h"

namespace coral::test::panel {

inline constexpr float kWinW = 960.0f;
inline constexpr float kWinH = 640.0f;
inline constexpr const char* kClickSound = "bgm_bu.mp3";

/// Notes what the game asks of the host.
class RecordingHost : public OZHostServices {
  public:
    void queryProductInfo() override { ++priceQueries; }
    void buy(const std::string& productId) override { bought.push_back(productId); }
    int priceQueries = 0;
    std::vector<std::string> bought;
};

/// The play scene's layer as the panels see it: a tinted background, one
/// button at kButtonAt and a standard touch handler that counts the touches
/// reaching it.
class PlayLayerStandIn : public engine::Layer {
  public:
    static constexpr engine::Color4B kTint{40, 120, 200, 255};
    static inline const engine::Vec2 kButtonAt{120.0f, 120.0f};

    static PlayLayerStandIn* create() { return engine::createObject<PlayLayerStandIn>(); }
    bool init() override {
        if (!Layer::init()) return false;
        addChild(engine::LayerColor::create(kTint), -1);
        engine::MenuItem* button = engine::MenuItem::create([this](engine::Ref*) { ++buttonTaps; });
        button->setContentSize(engine::Size(100, 100));
        engine::Menu* menu = engine::Menu::create({button});
        menu->setPosition(kButtonAt);
        addChild(menu);
        setTouchEnabled(true);
        return true;
    }
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override {
        touchesSeen += static_cast<int>(touches.size());
    }
    int buttonTaps = 0;
    int touchesSeen = 0;
};

/// A screen the scene manager opens for a tag; it remembers the tag.
class TaggedScreen : public engine::Layer {
  public:
    static TaggedScreen* create(int tag) {
        auto* screen = engine::createObject<TaggedScreen>();
        if (screen) screen->tag = tag;
        return screen;
    }
    int tag = -1;
};

class PanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::getInstance().resetForTesting();
        resetStores();
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        audio = backend.get();
        engine::AudioEngine::setBackend(std::move(backend));
        AdsAndroid::setHost(&host);
        renderer = engine::SDLRenderer::createOffscreen(int(kWinW), int(kWinH));
        shell = std::make_unique<engine::HeadlessShell>(engine::Size(kWinW, kWinH), renderer.get());
        // The main menu stores the UI scale factor before any panel exists.
        DataEnvironment::sharedData()->setScaleX(1.0f);
        for (int tag : {kSceneTagMainMenu, kSceneTagHelp, kSceneTagFisherySelect, kSceneTagAbout}) {
            OZSceneManager::registerScreen(tag, [tag] { return TaggedScreen::create(tag); });
        }
        playScene = engine::Scene::create();
        play = PlayLayerStandIn::create();
        playScene->addChild(play);
        engine::Director::getInstance().runWithScene(playScene);
        shell->step();
        audio->clear();
    }

    void TearDown() override {
        AdsAndroid::setHost(nullptr);
        OZSceneManager::resetForTesting();
        engine::Director::getInstance().resetForTesting();
        shell.reset();
        renderer.reset();
        engine::AudioEngine::setBackend(nullptr);
        engine::AutoreleasePool::getInstance().drain();
        resetStores();
    }

    static void resetStores() {
        OZAudioManager::resetForTesting();
        DataEnvironment::resetForTesting();
        engine::SettingsStore::getInstance().clear();
        engine::SettingsStore::getInstance().flush();
    }

    static engine::Director& director() { return engine::Director::getInstance(); }
    static DataEnvironment* data() { return DataEnvironment::sharedData(); }

    /// Shows a panel the way the play scene does: pause, add at `at` with
    /// `z`, raise the dialog flag.
    void showOverPlay(engine::Node* view, int z, engine::Vec2 at = engine::Vec2(0, 0)) {
        ASSERT_NE(view, nullptr);
        director().pause();
        view->setPosition(at);
        play->addChild(view, z);
        data()->setShowDialog(true);
        shell->step();
    }

    /// A node's centre in window (= design) coordinates.
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    void tapAt(engine::Vec2 point) {
        shell->tap(point);
        shell->step();
    }
    void tap(const engine::Node* node) { tapAt(centreOf(node)); }

    /// The running scene's first child after pending scene changes.
    engine::Node* runningLayer() {
        shell->step();
        engine::Scene* scene = director().getRunningScene();
        return scene && scene->getChildrenCount() ? scene->getChildren().front() : nullptr;
    }
    int runningScreenTag() {
        auto* screen = dynamic_cast<TaggedScreen*>(runningLayer());
        return screen ? screen->tag : -1;
    }

    int clickSounds() const {
        int n = 0;
        for (const std::string& file : audio->filesOf(engine::AudioRequest::Kind::PlayEffect)) {
            if (file == kClickSound) ++n;
        }
        return n;
    }

    /// Draws the running scene, writes it (to $CORAL_SHOT_DIR when set, else
    /// to scratch space) and reads the pixel at a design point (y up).
    engine::Color4B screenshotPixel(const std::string& name, engine::Vec2 at) {
        const char* dir = std::getenv("CORAL_SHOT_DIR");
        const std::string path =
            (dir && *dir ? std::string(dir) : makeScratchDir("panels")) + "/" + name + ".png";
        EXPECT_TRUE(shell->saveScreenshot(path)) << path;
        std::vector<uint8_t> rgba;
        const engine::Rect pixel(at.x, kWinH - 1 - at.y, 1, 1);
        EXPECT_TRUE(renderer->readPixels(pixel, rgba));
        if (rgba.size() < 4) return engine::Color4B{};
        return engine::Color4B{rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    RecordingHost host;
    engine::RecordingAudioBackend* audio = nullptr;
    std::unique_ptr<engine::SDLRenderer> renderer;
    std::unique_ptr<engine::HeadlessShell> shell;
    engine::Scene* playScene = nullptr;
    PlayLayerStandIn* play = nullptr;
};

}  // namespace coral::test::panel
