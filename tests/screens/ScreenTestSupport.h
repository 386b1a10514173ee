#pragma once
// A headless game for the menu screens: the real scene table with a
// stand-in play scene, a fresh player store on a fixed date, a recording
// sound player and a host that notes what it is asked, driven through a
// headless shell in window coordinates.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameServices.h"
#include "app/AdsAndroid.h"
#include "app/DataEnvironment.h"
#include "app/GameTypes.h"
#include "app/OZAudioManager.h"
#include "app/OZHostServices.h"
#include "app/OZSceneManager.h"
#include "app/OZUtils.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/EglPbuffer.h"
#include "engine/GLES2Renderer.h"
#include "engine/HeadlessShell.h"
#include "engine/Image.h"
#include "engine/Layer.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/SDLRenderer.h"
#include "engine/Scene.h"
#include "engine/SceneTestSupport.h"
#include "engine/SettingsStore.h"
#include "screens/OZScreenLayout.h"
#include "support/PixelAgreement.h"
#include "support/TestPaths.h"
#include "support/Thumbnail.h"

namespace coral::test {

/// What the play scene would be: notes the fishery chosen when it was built.
class PlayStandIn : public engine::Layer {
  public:
    static PlayStandIn* create() {
        auto* layer = engine::createObject<PlayStandIn>();
        if (layer) layer->fisheryAtBuild = DataEnvironment::sharedData()->getCurFishery();
        return layer;
    }
    int fisheryAtBuild = 0;
};

/// Notes the host requests the menus make.
class RecordingHost : public OZHostServices {
  public:
    void sendMail() override { ++mails; }
    void quitGame() override { ++quits; }
    int mails = 0;
    int quits = 0;
};

class ScreenTest : public SceneGraphTest {
  protected:
    static constexpr const char* kClickSound = "bgm_bu.mp3";

    void SetUp() override { startGame(engine::Size(960, 640)); }

    /// (Re)starts with a window of `frame` pixels and a design size equal to
    /// it; a renderer draws real pixels (for screenshots) when given.
    void startGame(engine::Size frame, engine::Renderer* renderer = nullptr) {
        SceneGraphTest::SetUp();
        _shell.reset();
        _shell = std::make_unique<engine::HeadlessShell>(frame, renderer);
        director().setDesignResolutionSize(frame.width, frame.height,
                                           engine::ResolutionPolicy::NoBorder);
        engine::Clock::setFixedLocal(2024, 3, 10);
        engine::SettingsStore::getInstance().clear();
        engine::SettingsStore::getInstance().flush();
        OZAudioManager::resetForTesting();
        DataEnvironment::resetForTesting();
        OZUtils::setStringsFile(OZUtils::kStringsFile);
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        audio = backend.get();
        engine::AudioEngine::setBackend(std::move(backend));
        AdsAndroid::setHost(&host);

        OZSceneManager::resetForTesting();
        registerSceneTable();
        OZSceneManager::registerPlayScene([] { return PlayStandIn::create(); });
        // The main menu stores this when it is built first, as in the game.
        DataEnvironment::sharedData()->setScaleX(OZScreenLayout::computeScaleFactor());
    }

    void TearDown() override {
        AdsAndroid::setHost(nullptr);
        engine::Clock::setSource(nullptr);
        OZSceneManager::resetForTesting();
        director().resetForTesting();
        engine::AudioEngine::setBackend(nullptr);
        _shell.reset();
        SceneGraphTest::TearDown();
    }

    engine::HeadlessShell& shell() { return *_shell; }
    float s() const { return DataEnvironment::sharedData()->getScaleX(); }
    engine::Size win() { return director().getWinSize(); }

    /// The running scene's screen layer after a frame.
    template <class T>
    T* running() {
        _shell->step();
        engine::Scene* scene = director().getRunningScene();
        if (!scene || scene->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }

    /// goPlay(tag) as the game does it, then the screen it shows.
    template <class T>
    T* open(int tag) {
        OZSceneManager::goPlay(tag);
        return running<T>();
    }

    /// Window point of a node's centre.
    engine::Vec2 windowCentre(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 world =
            node->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
        return director().convertDesignToWindow(world);
    }
    /// A node's centre in the scene (design space).
    engine::Vec2 worldCentre(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
    }

    /// A finger on the node's centre and off again, then one frame.
    void tap(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        _shell->tap(windowCentre(node));
        _shell->step();
    }

    /// A finger pressed at `from`, moved to `to` in `steps` moves (a frame
    /// between each), and lifted there.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 4) {
        _shell->touchBegan(1, from);
        _shell->step();
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            _shell->touchMoved(1, from + (to - from) * t);
            _shell->step();
        }
        _shell->touchEnded(1, to);
        _shell->step();
    }

    int clicks() const {
        int n = 0;
        for (const std::string& file : audio->filesOf(engine::AudioRequest::Kind::PlayEffect))
            n += file == kClickSound;
        return n;
    }

    /// Writes the running scene to <build>/screenshots/<name>.png.
    static std::string screenshotPath(const std::string& name) {
        const std::filesystem::path dir =
            std::filesystem::path(resourceDir()).parent_path() / "screenshots";
        std::filesystem::create_directories(dir);
        return (dir / (name + ".png")).string();
    }

    engine::RecordingAudioBackend* audio = nullptr;
    RecordingHost host;

  private:
    std::unique_ptr<engine::HeadlessShell> _shell;
};

/// A ScreenTest whose shell draws into an off-screen SDL canvas, or, with
/// CORAL_TEST_RENDERER=gles2, through the OpenGL ES 2 renderer on an EGL
/// pbuffer: the same reference thumbnails hold for both, and each OpenGL ES
/// frame also agrees with the software renderer's frame of the same state
/// (compareFrames, the bar the Android library's frames are held to).
class ScreenshotTest : public ScreenTest {
  protected:
    void SetUp() override {
        const char* choice = std::getenv("CORAL_TEST_RENDERER");
        _gles = choice && std::string(choice) == "gles2";
        if (_gles) {
            std::string why;
            _context = engine::EglPbuffer::create(960, 640, &why);
            ASSERT_NE(_context, nullptr) << "no OpenGL ES context: " << why;
            _canvas = engine::GLES2Renderer::create(960, 640);
            _software = engine::SDLRenderer::createOffscreen(960, 640);
            ASSERT_NE(_software, nullptr);
        } else {
            _canvas = engine::SDLRenderer::createOffscreen(960, 640);
        }
        ASSERT_NE(_canvas, nullptr);
        startGame(engine::Size(960, 640), _canvas.get());
    }
    void TearDown() override {
        ScreenTest::TearDown();
        _software.reset();
        _canvas.reset();
        _context.reset();
    }
    /// Saves the running scene and compares it with its reference
    /// thumbnail (support/Thumbnail.h says how to rewrite one).
    void shoot(const std::string& name) {
        const std::string path = screenshotPath(_gles ? name + "-gles2" : name);
        ASSERT_TRUE(director().saveScreenshot(path));
        std::string error;
        const std::optional<engine::ImageData> frame = engine::loadImage(path, &error);
        ASSERT_TRUE(frame) << path << ": " << error;
        const std::string mismatch = matchReferenceThumbnail(name, *frame);
        EXPECT_TRUE(mismatch.empty()) << mismatch;
        if (_software) expectSoftwareAgrees(name, frame->rgba);
    }

    /// The software renderer draws the same state; the OpenGL ES frame
    /// agrees with it.
    void expectSoftwareAgrees(const std::string& name, const std::vector<uint8_t>& frame) {
        director().setRenderer(_software.get());
        director().drawFrame();
        director().setRenderer(_canvas.get());
        const engine::Size size = _software->getOutputSize();
        std::vector<uint8_t> reference;
        ASSERT_TRUE(_software->readPixels(engine::Rect(0, 0, size.width, size.height), reference));
        const PixelAgreement agreement =
            compareFrames(frame, reference, static_cast<int>(size.width), kRendererTolerance,
                          samplingRadius(s()));
        EXPECT_GE(agreement.share, kRendererAgreement) << name << ": " << agreement.describe();
    }

  private:
    bool _gles = false;
    std::unique_ptr<engine::EglPbuffer> _context;
    std::unique_ptr<engine::Renderer> _canvas;
    std::unique_ptr<engine::SDLRenderer> _software;  // the reference, with OpenGL ES
};

}  // namespace coral::test
