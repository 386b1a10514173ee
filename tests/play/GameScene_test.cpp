/*
 * Runs the whole play scene in a headless shell, from loading its textures through layout, shots,
 * timers, dialogs and leaving, and compares screenshots at the end. GameSceneProbe reads the
 * scene's inner parts, while taps and keys go in through the shell as a player's would. Gold, the
 * cannon, energy and the input block are shared state in DataEnvironment; values the scene reads
 * while it is built must be set before startPlay, and settle lets the cannon finish sliding in
 * before a shot is expected. Timer tests call setCountDown directly with exact steps, so no frames
 * are needed and the limits fall on known calls. Tests of leaving the scene step the shell and
 * drain the autorelease pool before they look at what remains.
 */
#include "play/GameScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BalanceTables.h"
#include "app/DataEnvironment.h"
#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "app/OZTopPopup.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/NotificationCenter.h"
#include "engine/SDLRenderer.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/WeakRef.h"
#include "fish/OZFishController.h"
#include "play/GameSceneProbe.h"
#include "play/OZDaojuController.h"
#include "play/OZFishLoadView.h"
#include "play/OZGunController.h"
#include "play/OZGunView.h"
#include "play/OZLevelView.h"
#include "play/OZMoneyController.h"
#include "play/OZNetController.h"
#include "play/OZTimeCountDown.h"
#include "play/OZTimeDownForDoubleExp.h"
#include "play/OZTopBarController.h"
#include "play/PlaySceneTestSupport.h"
#include "screens/OZMissionView.h"
#include "screens/OZRateItePopUp.h"
#include "screens/OZSettingView.h"
#include "screens/OZStoreView.h"
#include "screens/OZUpdatePopup.h"
#include "tasks/OZTaskBoard.h"

namespace {

using coral::test::EventRecorder;
using engine::Director;
using engine::Vec2;

class GameSceneTest : public coral::test::PlaySceneTest {
  protected:
    DataEnvironment* data() const { return DataEnvironment::sharedData(); }

    /// The first child of the play layer of type T (dialogs, popups).
    template <class T>
    T* childOf(GameScene* scene) const {
        // Only direct children are searched, so a dialog that hangs on another node, or on the
        // scene above the layer, is not found. The result is a plain pointer and null when there
        // is no match.
        for (engine::Node* child : scene->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }

    /// The first seed from 1 up whose first draw satisfies `holds`; the
    /// generator is left seeded with it.
    static long seedWhereFirstDraw(const std::function<bool(long)>& holds) {
        // Testing a seed uses up its first draw, so the same seed is set again before returning;
        // the code under test then sees the draw that was approved. If nothing fits below 10000
        // the test is marked as failed and 0 comes back.
        for (long seed = 1; seed < 10000; ++seed) {
            srand48(seed);
            if (holds(lrand48())) {
                srand48(seed);
                return seed;
            }
        }
        ADD_FAILURE() << "no seed found";
        return 0;
    }

    // Together with kSeaY a point well above the bottom controls, for taps that are meant as
    // shots.
    static constexpr float kSeaX = 600.0f;
    /// A tick that adds up exactly, so timer edges fall on known ticks.
    static constexpr float kTick = 0.0625f;
    static constexpr float kSeaY = 400.0f;
};

// Loading -------------------------------------------------------------------------

TEST_F(GameSceneTest, LoadsBehindTheLoadingViewThenBuildsTheScreenAndStartsTheUpdate) {
    // The recorder has to exist before goPlay, since the enter event is sent while the scene is
    // being made.
    EventRecorder events({OZEVENT_GAME_ENTER_MAIN_VIEW});
    data()->setCurFishery(1);
    GameScene* scene = nullptr;
    // The factory also stores the new scene, because the scene manager wraps it and goPlay hands
    // nothing back.
    OZSceneManager::registerPlayScene([&scene] { return scene = GameScene::create(); });
    OZSceneManager::goPlay(kSceneTagPlay);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(events.names(), std::vector<std::string>{OZEVENT_GAME_ENTER_MAIN_VIEW});
    EXPECT_FALSE(events.events()[0].hasObject);

    // No frame has run: the textures cannot be in yet.
    OZFishLoadView* loading = GameSceneProbe(scene).getLoadView();
    ASSERT_NE(loading, nullptr);
    // Held so that its parent can still be asked for after the scene has dropped it.
    engine::RefPtr<OZFishLoadView> keep(loading);
    EXPECT_EQ(loading->getParent(), scene);
    EXPECT_EQ(loading->getZOrder(), GameScene::kZLoading);
    EXPECT_TRUE(data()->isNotTouchMainLayer());
    EXPECT_EQ(GameSceneProbe(scene).getFishController(), nullptr)
        << "nothing is built before the textures";
    // The list is compared in order, so a changed preload order fails as well as a missing sound.
    EXPECT_EQ(
        audio->filesOf(engine::AudioRequest::Kind::PreloadEffect),
        (std::vector<std::string>{"bgm_coin_01.mp3", "sound_LevelUp.mp3", "sound_anniu_01.wav",
                                  "bgm_change_cannon.mp3", "bgm_fire.ogg", "bgm_net.mp3"}));

    // Frames have to run here, because texture loads finish on other threads and the scene builds
    // its parts once they are in.
    waitUntilBuilt(scene);
    // Reaching the full count is what ends loading: the view goes, the input block is lifted and
    // the sprite frames are registered.
    EXPECT_EQ(GameSceneProbe(scene).getTexturesLoaded(), GameScene::kTextureCount);
    EXPECT_EQ(loading->getParent(), nullptr);
    EXPECT_EQ(GameSceneProbe(scene).getLoadView(), nullptr);
    EXPECT_FALSE(data()->isNotTouchMainLayer());
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("gun_11.png"));
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("fish01_01.png"));
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("0009.png"));

    // The update spawns fish: the first group comes on the eighth tick.
    shell->advance(0.45f);
    EXPECT_GT(GameSceneProbe(scene).getFishController()->getFishCount(), 0);
}

TEST_F(GameSceneTest, AScreenGoneBeforeItsTexturesArriveIgnoresThem) {
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    // Nothing cached: every sheet is decoded on the loader threads, which
    // takes far longer than the two frames the screen is up for.
    cache.removeAllTextures();
    EventRecorder events({OZEVENT_EXIT_MAIN_GAMEVIEW});
    OZSceneManager::registerPlayScene([] { return GameScene::create(); });
    OZSceneManager::registerScreen(kSceneTagFisherySelect, [] { return engine::Layer::create(); });
    OZSceneManager::goPlay(kSceneTagPlay);
    // One frame makes the play scene the running one, so that it later leaves as a scene that
    // really ran.
    shell->step();
    ASSERT_NE(playScene(), nullptr);
    OZSceneManager::goPlay(kSceneTagFisherySelect);
    shell->step();
    // References waiting in the autorelease pool would keep the scene alive, and then its exit
    // would not be complete.
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(events.names(), std::vector<std::string>{OZEVENT_EXIT_MAIN_GAMEVIEW});
    EXPECT_FALSE(data()->isNotTouchMainLayer()) << "its loading view no longer blocks input";
    // Without this the rest could pass for the wrong reason: had the loads finished already, no
    // late callback would be put to the test.
    ASSERT_GT(cache.pendingAsyncLoads(), 0u) << "the loads must still be out when the screen goes";

    // The loads finish now and must find nothing to build; what they bring
    // is not kept for a screen that is gone.
    ASSERT_TRUE(cache.waitUntilLoadsPosted(10.0)) << "the play textures never arrived";
    shell->step();
    EXPECT_EQ(cache.pendingAsyncLoads(), 0u) << "every load was called back";
    for (const std::string& file : GameScene::textureFiles()) {
        EXPECT_EQ(cache.getTextureForKey(file), nullptr) << file << " kept for no one";
    }
    EXPECT_EQ(playScene(), nullptr);
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("gun_11.png"))
        << "no play screen was built from them";
}

// The play scene's sheets live as long as it does: leaving it takes them out
// of the caches and the renderer, and coming back loads them again, drawn as
// before.
TEST_F(GameSceneTest, LeavingPlayReleasesItsSheetsAndComingBackDrawsThemTheSame) {
    // The renderer comes first because the shell is given a pointer to it. This shell replaces the
    // fixture's own, so textures really reach a renderer and can be counted there.
    auto renderer = engine::SDLRenderer::createOffscreen(960, 640);
    ASSERT_NE(renderer, nullptr);
    shell = std::make_unique<engine::HeadlessShell>(engine::Size(960, 640), renderer.get());
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    OZSceneManager::registerScreen(kSceneTagFisherySelect, [] { return engine::Layer::create(); });
    // Leaving takes a few frames: the scene is swapped between frames, and its textures go after
    // that.
    const auto leavePlay = [this] {
        OZSceneManager::goPlay(kSceneTagFisherySelect);
        shell->advance(0.1f);
    };
    // The baseline is taken on the same empty screen that play is left for later, so both counts
    // measure the same state.
    leavePlay();
    const size_t cachedAway = textures.getTextureCount();
    const size_t drawnAway = renderer->getTextureCount();

    // Frames of every play sheet, drawn on their own.
    const char* shown[] = {"fish01_01.png", "fish14_01.png",      "fish17_01.png", "bullet01.png",
                           "gun_11.png",    "light_strike_1.png", "jg_pao1.png",   "0009.png"};
    // The sprites are drawn on a black frame of their own, outside the running scene. Fish and
    // other moving things therefore cannot change the pixels, and two runs can be compared byte
    // for byte.
    const auto drawShown = [&] {
        engine::RefPtr<engine::Node> row = engine::Node::create();
        float x = 100.0f;
        for (const char* name : shown) {
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
            EXPECT_NE(sprite, nullptr) << name;
            // The failure is already recorded; moving on keeps a missing frame from becoming a
            // null access.
            if (!sprite) continue;
            sprite->setPosition(x, 320.0f);
            row->addChild(sprite);
            x += 110.0f;
        }
        renderer->beginFrame(engine::Color4B{0, 0, 0, 255});
        engine::DrawContext context;
        context.renderer = renderer.get();
        context.transform = director().getDesignToOutputTransform(renderer->getOutputSize());
        row->visit(context);
        renderer->endFrame();
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(renderer->readPixels(engine::Rect(0, 0, 960, 640), pixels));
        return pixels;
    };

    ASSERT_NE(startPlay(), nullptr);
    shell->advance(1.0f);
    const std::vector<uint8_t> first = drawShown();
    // Strictly more than the sheets alone, since the scene also brings in textures that are not in
    // that list.
    EXPECT_GT(textures.getTextureCount(), cachedAway + GameScene::textureFiles().size());
    EXPECT_GT(renderer->getTextureCount(), drawnAway + GameScene::textureFiles().size());
    // Nodes made for the drawing may still wait in the pool with references to their textures.
    // Draining lets these go, or the counts after leaving would be too high.
    engine::AutoreleasePool::getInstance().drain();

    leavePlay();
    EXPECT_EQ(textures.getTextureCount(), cachedAway);
    EXPECT_EQ(renderer->getTextureCount(), drawnAway);
    for (const std::string& file : GameScene::textureFiles()) {
        EXPECT_EQ(textures.getTextureForKey(file), nullptr) << file;
    }
    // The frames must go with their textures, since a frame left behind would still refer to its
    // sheet.
    for (const char* name : shown) EXPECT_FALSE(frames.hasSpriteFrame(name)) << name;

    ASSERT_NE(startPlay(), nullptr);
    shell->advance(1.0f);
    // Equal pixels show more than a successful reload: the frames must again point at the same
    // parts of the same sheets.
    EXPECT_EQ(drawShown(), first);
    for (const std::string& file : GameScene::textureFiles()) {
        EXPECT_NE(textures.getTextureForKey(file), nullptr) << file;
    }
}

// A screen pushed over play and popped again is left, and play is not: every
// play sheet stays, whether or not something on screen shows it just now.
TEST_F(GameSceneTest, AScreenPoppedOffPlayLeavesEveryPlaySheetInPlace) {
    OZSceneManager::registerScreen(kSceneTagHelp, [] { return engine::Layer::create(); });
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    std::vector<engine::Texture2D*> loaded;
    // The texture pointers are noted before the push, so that afterwards identity can be compared
    // and not just presence.
    for (const std::string& file : GameScene::textureFiles()) {
        loaded.push_back(engine::TextureCache::getInstance().getTextureForKey(file));
    }
    // A push leaves play on the scene stack underneath, unlike goPlay, which replaces it; the
    // release of sheets has to tell these two apart.
    OZSceneManager::pushPlay(kSceneTagHelp);
    shell->step();
    ASSERT_TRUE(OZSceneManager::popPlay());
    shell->advance(0.1f);
    ASSERT_EQ(playScene(), scene);
    for (size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(
            engine::TextureCache::getInstance().getTextureForKey(GameScene::textureFiles()[i]),
            loaded[i])
            << GameScene::textureFiles()[i];
    }
    // These frames come from sheets that need not have anything on screen at this moment, so a
    // purge of unused textures would take them first.
    for (const char* name : {"fish17_01.png", "light_strike_1.png", "jg_pao1.png"}) {
        EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasSpriteFrame(name)) << name;
    }
}

// Layout --------------------------------------------------------------------------

struct Window {
    float width;
    float height;
};

class GameSceneLayoutTest : public GameSceneTest, public ::testing::WithParamInterface<Window> {};

// Two factors are in play: s comes from the tighter of width and height, t from the width alone.
// At 1280 × 720, s is min(1.333, 1.125) = 1.125 and t is 1280 / 1100, about 1.164. The elements
// below follow t.
TEST_P(GameSceneLayoutTest, ElementsSitWhereTheBottomBarFactorPutsThem) {
    const float w = GetParam().width, h = GetParam().height;
    useWindow(engine::Size(w, h));
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    const float s = data()->getScaleX();
    EXPECT_FLOAT_EQ(s, std::min(w / 960.0f, h / 640.0f))
        << "the menu background's shorter side for the window fixes s";
    const float t = GameSceneProbe(scene).getBottomScale();
    EXPECT_FLOAT_EQ(t, w / 1100.0f);
    // Parts resting on the bottom edge grow with t but do not shrink: below 1 they keep their
    // plain height and y, while their x still follows t.
    const bool big = t > 1.0f;

    engine::Sprite* background = GameSceneProbe(scene).getBackground();
    EXPECT_EQ(background->getZOrder(), GameScene::kZBackground);
    EXPECT_EQ(background->getPosition(), Vec2(w / 2, h / 2));
    // The picture is stretched to the window on both axes, so its box must equal the window
    // whatever its own proportions are.
    EXPECT_FLOAT_EQ(background->getBoundingBox().size.width, w);
    EXPECT_FLOAT_EQ(background->getBoundingBox().size.height, h);

    engine::Sprite* bar = GameSceneProbe(scene).getBottomBar();
    const float barHeight = bar->getContentSize().height;
    EXPECT_EQ(bar->getZOrder(), GameScene::kZBottomBar);
    EXPECT_FLOAT_EQ(bar->getScaleX(), t);
    // The bar narrows with the window but is not flattened. At t = 0.873 it is drawn at full
    // height, at 1.164 it is enlarged both ways.
    EXPECT_FLOAT_EQ(bar->getScaleY(), big ? t : 1.0f);
    EXPECT_FLOAT_EQ(bar->getPositionY(), big ? (barHeight / 2 - 4) * t : barHeight / 2 - 4);

    for (engine::Sprite* dial :
         {GameSceneProbe(scene).getEnergyDial(), GameSceneProbe(scene).getEnergyDialBackground()}) {
        EXPECT_EQ(dial->getZOrder(), GameScene::kZEnergy);
        EXPECT_EQ(dial->getPosition(), Vec2(w / 2, big ? 50 * t : 50));
        EXPECT_FLOAT_EQ(dial->getScale(), big ? t : 1.0f);
    }

    // The z-order stands in the failure messages as well, where it tells which row of the table
    // failed.
    struct Placed {
        const engine::Node* node;
        Vec2 position;
        int z;
    };
    // Rows with a bare number for a small t, such as the gold view's y, belong to the elements
    // that do not shrink; the rest scale in both directions. x is measured from the left edge, the
    // middle or the right edge, so width changes move them differently.
    const Placed placed[] = {
        {GameSceneProbe(scene).getNetController()->getNetBatchNode(), Vec2(0, 0),
         GameScene::kZNets},
        {GameSceneProbe(scene).getTopBarController()->getView(), Vec2(w - 70 * t, 50 * t),
         GameScene::kZTopBar},
        {GameSceneProbe(scene).getGunController()->getView(), Vec2(w / 2, 50 * t),
         GameScene::kZGun},
        {GameSceneProbe(scene).getMoneyController()->getView(),
         Vec2(w / 2 - 240 * t, big ? 26 * t : 26), GameScene::kZGold},
        {GameSceneProbe(scene).getDaojuController()->getView(), Vec2(w / 2 + 210 * t, 30 * t),
         GameScene::kZMagic},
        {GameSceneProbe(scene).getLevelView(), Vec2(155 * t, h - 40 * t), GameScene::kZLevel},
        {GameSceneProbe(scene).getGoldButton(), Vec2(65 * t, 50 * t), GameScene::kZGoldButton},
        {GameSceneProbe(scene).getCountDown(), Vec2(130 * t, 70 * t), GameScene::kZCountDown},
    };
    for (const Placed& p : placed) {
        ASSERT_NE(p.node, nullptr) << "z " << p.z;
        EXPECT_EQ(p.node->getParent(), scene) << "z " << p.z;
        EXPECT_NEAR(p.node->getPositionX(), p.position.x, 1e-3) << "z " << p.z;
        EXPECT_NEAR(p.node->getPositionY(), p.position.y, 1e-3) << "z " << p.z;
        EXPECT_EQ(p.node->getZOrder(), p.z);
    }
    // The countdown belongs to players with less than 200 gold, so at 300 it is built but hidden.
    EXPECT_FALSE(GameSceneProbe(scene).getCountDown()->isVisible()) << "300 gold";
    EXPECT_EQ(GameSceneProbe(scene).getTopBarController()->getDelegate(), scene);
    EXPECT_EQ(GameSceneProbe(scene).getDaojuController()->getDelegate(), scene);
}

// One window on each side of t = 1: 960 / 1100 is about 0.87 and 1280 / 1100 about 1.16, so both
// layout branches are covered.
INSTANTIATE_TEST_SUITE_P(Windows, GameSceneLayoutTest,
                         ::testing::Values(Window{960, 640}, Window{1280, 720}));

// A play scene replaced in the frame it was made in never ran: it must not
// announce an exit, which would switch the task manager off while the
// scene that does run is on screen. One that ran announces its exit.
TEST_F(GameSceneTest, OnlyAPlaySceneThatRanAnnouncesItsExit) {
    EventRecorder events({OZEVENT_GAME_ENTER_MAIN_VIEW, OZEVENT_EXIT_MAIN_GAMEVIEW});
    engine::Director& director = engine::Director::getInstance();
    // Two replacements without a frame between them: the first scene is dropped before it gets to
    // run.
    director.replaceScene(OZSceneManager::wrap(GameScene::create()));
    director.replaceScene(OZSceneManager::wrap(GameScene::create()));
    shell->step();
    engine::AutoreleasePool::getInstance().drain();
    ASSERT_NE(playScene(), nullptr);
    // Entering is announced when a scene is made, so both scenes count, although one of them was
    // never shown.
    EXPECT_EQ(events.names(), (std::vector<std::string>{OZEVENT_GAME_ENTER_MAIN_VIEW,
                                                        OZEVENT_GAME_ENTER_MAIN_VIEW}));

    director.replaceScene(engine::Scene::create());
    shell->step();
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(events.names().back(), OZEVENT_EXIT_MAIN_GAMEVIEW);
    // Two entries and one exit: the dropped scene adds no second exit.
    EXPECT_EQ(events.names().size(), 3u);
}

TEST_F(GameSceneTest, AHiddenOfferWallLeavesOutTheGoldButton) {
    // The flag is read while the screen is built, so it must be stored before startPlay.
    engine::SettingsStore::getInstance().setBoolForKey(dataKey::kHideWall, true);
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(GameSceneProbe(scene).getGoldButton(), nullptr);
}

TEST_F(GameSceneTest, TheGoldButtonOpensTheOfferWall) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    // The button's position can be used as a tap point directly, because the play layer sits at
    // the origin.
    const Vec2 at = GameSceneProbe(scene).getGoldButton()->getPosition();
    tap(at.x, at.y);
    EXPECT_EQ(host.calls, std::vector<std::string>{"ad wall"});
    EXPECT_EQ(effectsPlayed().back(), "bgm_bu.mp3");
}

// Shots -------------------------------------------------------------------------

struct Shot {
    // The price and the gold afterwards are listed apart because they part ways when the purse is
    // short: a price of 30 with 20 gold leaves 0, not -10.
    int fishery;
    GunType gun;
    int goldBefore;
    int goldAfter;
    int cost;
};

class GameSceneShotTest : public GameSceneTest, public ::testing::WithParamInterface<Shot> {};

TEST_P(GameSceneShotTest, AShotCostsCannonTimesFisheryMultiplierAndChargesEnergy) {
    const Shot c = GetParam();
    GameScene* scene = startPlay(c.fishery);
    ASSERT_NE(scene, nullptr);
    // Right after the build the cannon is still sliding in and taps fire nothing, so the slide
    // must end before the cannon type is set and used.
    settle();
    data()->setCurGunType(c.gun);
    data()->setCurGold(c.goldBefore);
    EventRecorder events({OZEVENT_COIN_COST});
    // Drops the sounds of the build, so that the list below holds the shot's own sound alone.
    audio->clear();

    tap(kSeaX, kSeaY);
    EXPECT_EQ(data()->getCurGold(), c.goldAfter);
    // The event carries the full price even when the player had less to give.
    EXPECT_EQ(events.values(OZEVENT_COIN_COST, ozkey::kCoin),
              std::vector<std::string>{std::to_string(c.cost)});
    ASSERT_EQ(GameSceneProbe(scene).getNetController()->getAllBullet().size(), 1u);
    EXPECT_EQ(GameSceneProbe(scene).getNetController()->getAllBullet().at(0)->getGunType(), c.gun);
    // Bigger cannons charge more: cannon 12 adds 1.0, cannon 3 adds 1 - 0.03 × 9 = 0.73.
    EXPECT_NEAR(GameSceneProbe(scene).getEnergy(), 1.0f - 0.03f * (12 - c.gun), 1e-5);
    // The needle turns through half a circle for a full charge of 500.
    EXPECT_NEAR(GameSceneProbe(scene).getEnergyDial()->getRotation(),
                GameSceneProbe(scene).getEnergy() * 180.0f / 500.0f, 1e-4);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"bgm_fire.ogg"});
    EXPECT_NE(GameSceneProbe(scene).getGunController()->getGunRotation(), 0.0f)
        << "aimed at the tap";
}

// The price is the cannon number times the fishery's multiplier: 3 × 10 = 30 in fishery 4, 12 × 2
// = 24 in fishery 2, 7 × 5 = 35 in fishery 3. The third row starts with less gold than the price.
INSTANTIATE_TEST_SUITE_P(Costs, GameSceneShotTest,
                         ::testing::Values(Shot{1, 1, 300, 299, 1}, Shot{4, 3, 300, 270, 30},
                                           Shot{4, 3, 20, 0, 30}, Shot{2, 12, 100, 76, 24},
                                           Shot{3, 7, 1000, 965, 35}));

// What a shot takes is what its cannon's label asks, every cannon costs more
// than the one before it, and a fishery multiplies every price alike.
class GameSceneCannonPriceTest : public GameSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(GameSceneCannonPriceTest, EveryCannonDebitsWhatItsLabelAsks) {
    const int fishery = GetParam();
    data()->setCurLevel(DataEnvironment::kMaxLevel);  // every cannon open
    GameScene* scene = startPlay(fishery);
    ASSERT_NE(scene, nullptr);
    settle();
    OZGunView* view = GameSceneProbe(scene).getGunController()->getView();
    ASSERT_NE(view->getCostLabel(), nullptr);
    constexpr int kPurse = 100000;
    std::vector<GunType> seen;
    int previous = 0;
    // The loop counts rounds, not cannons: the cannon is read anew in each round and may start
    // anywhere. For the first cannon there is no dearer-than-before check, because stepping on
    // from the last one wraps round to it.
    for (int i = kFirstGun; i <= kLastGun; ++i) {
        const GunType gun = data()->getCurGunType();
        SCOPED_TRACE("cannon " + std::to_string(gun));
        seen.push_back(gun);
        // The purse is refilled for each shot, so the debit is the full price and not what
        // happened to be left.
        data()->setCurGold(kPurse);
        // The label is read before the tap, so it is the price shown to the player at the moment
        // of firing.
        const std::string asked = view->getCostLabel()->getString();
        tap(kSeaX, kSeaY);
        const int debited = kPurse - data()->getCurGold();
        EXPECT_EQ(asked, std::to_string(debited) + " gold a shot");
        if (gun != kFirstGun) {
            EXPECT_GT(debited, previous) << "dearer than the cannon before";
        }
        EXPECT_FLOAT_EQ(static_cast<float>(debited),
                        static_cast<float>(gun) * BalanceTables::getRateOfFishery(fishery))
            << "the first fishery's price times this fishery's multiplier";
        previous = debited;
        view->addGun();  // the + button
        // The next cannon counts only once it has slid in; without the wait the next round would
        // read no cannon and its tap would fire nothing.
        settle();
    }
    // Sorted because the round may begin at a cannon other than the first; twelve different values
    // in twelve rounds also show that none was met twice.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<GunType>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}))
        << "the + button reaches every cannon";
}

INSTANTIATE_TEST_SUITE_P(Fisheries, GameSceneCannonPriceTest, ::testing::Range(1, 5));

TEST_F(GameSceneTest, TwoFingersLiftingTogetherFireTwoBulletsAndChargeTwice) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    settle();
    data()->setCurGunType(12);
    shell->touchBegan(1, Vec2(300, 400));
    shell->touchBegan(2, Vec2(700, 400));
    // Both fingers are handed over in a single call. Two separate taps would go through one touch
    // at a time and miss the loop over a set of touches.
    Director::getInstance().getTouchDispatcher()->touchesEnded(
        {{1, Vec2(300, 400)}, {2, Vec2(700, 400)}});
    EXPECT_EQ(GameSceneProbe(scene).getNetController()->getAllBullet().size(), 2u);
    // Cannon 12 costs 12 in the first fishery, so two shots take 24, and at 1.0 energy each the
    // dial stands at 2.
    EXPECT_EQ(data()->getCurGold(), 300 - 24);
    EXPECT_FLOAT_EQ(GameSceneProbe(scene).getEnergy(), 2.0f);
}

TEST_F(GameSceneTest, TheLastGoldPaysForOneFingerOnly) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    settle();
    data()->setCurGunType(5);
    // Cannon 5 asks for 5 gold. The first finger takes the 3 that are left, and the second must
    // see the empty purse instead of a balance read before the loop.
    data()->setCurGold(3);
    shell->touchBegan(1, Vec2(300, 400));
    shell->touchBegan(2, Vec2(700, 400));
    Director::getInstance().getTouchDispatcher()->touchesEnded(
        {{1, Vec2(300, 400)}, {2, Vec2(700, 400)}});
    EXPECT_EQ(GameSceneProbe(scene).getNetController()->getAllBullet().size(), 1u);
    EXPECT_EQ(data()->getCurGold(), 0);
}

TEST_F(GameSceneTest, WhileTheCannonSlidesTapsFireNothing) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    // While a cannon slides, the current type is kGunNone, which is what holds back shots. This
    // guards against a build that has already finished the slide.
    ASSERT_EQ(data()->getCurGunType(), kGunNone) << "the first slide is under way";
    tap(kSeaX, kSeaY);
    EXPECT_TRUE(GameSceneProbe(scene).getNetController()->getAllBullet().empty());
    EXPECT_EQ(data()->getCurGold(), 300);
    EXPECT_FLOAT_EQ(GameSceneProbe(scene).getEnergy(), 0.0f);
    // When the slide is over the type becomes a real cannon number again.
    settle();
    EXPECT_EQ(data()->getCurGunType(), 1);
}

TEST_F(GameSceneTest, BlockedInputOrAnOpenDialogFiresNothingButStillAims) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    settle();
    const float before = GameSceneProbe(scene).getGunController()->getGunRotation();
    // The two conditions are tried one at a time, the input block first and the dialog flag after
    // it is lifted, so that either alone has to stop a shot.
    data()->setNotTouchMainLayer(true);
    tap(200, 300);
    // Turning the cannon is separate from firing: the block stops the bullet but not the aim.
    EXPECT_NE(GameSceneProbe(scene).getGunController()->getGunRotation(), before);
    data()->setNotTouchMainLayer(false);
    data()->setShowDialog(true);
    tap(kSeaX, kSeaY);
    EXPECT_TRUE(GameSceneProbe(scene).getNetController()->getAllBullet().empty());
    EXPECT_EQ(data()->getCurGold(), 300);
}

TEST_F(GameSceneTest, WithoutGoldATapFiresNothingAndOneTimeInFiveOpensTheStore) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    settle();
    data()->setCurGold(0);

    // The tap draws once to decide on the store, so the generator is seeded right before it. A
    // draw that is not a multiple of 5 must leave the screen as it is.
    seedWhereFirstDraw([](long r) { return r % 5 != 0; });
    tap(kSeaX, kSeaY);
    EXPECT_EQ(childOf<OZStoreView>(scene), nullptr);

    seedWhereFirstDraw([](long r) { return r % 5 == 0; });
    tap(kSeaX, kSeaY);
    OZStoreView* store = childOf<OZStoreView>(scene);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getZOrder(), GameScene::kZStore);
    // Opening the store pauses the director and sets the dialog flag; both are needed, one for the
    // game's time and one for taps.
    EXPECT_TRUE(Director::getInstance().isPaused());
    EXPECT_TRUE(data()->isShowDialog());
    EXPECT_TRUE(GameSceneProbe(scene).getNetController()->getAllBullet().empty());
    EXPECT_FLOAT_EQ(GameSceneProbe(scene).getEnergy(), 0.0f);
}

TEST_F(GameSceneTest, AShotClosesAnOpenTopBarMenu) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    settle();
    OZTopBarView* bar = GameSceneProbe(scene).getTopBarController()->getView();
    // The drop-down is opened through its callback, so the tap below is the first one the scene
    // receives.
    bar->showCallback(nullptr);
    ASSERT_TRUE(bar->isOpen());
    tap(kSeaX, kSeaY);
    EXPECT_FALSE(bar->isOpen());
}

TEST_F(GameSceneTest, ANetOverOpenSeaIsResolvedOnceAndReportsNothingCaught) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    settle();
    // An empty sea: the fish so far are taken away and no more come.
    for (OZFishNode* fish : GameSceneProbe(scene).getFishController()->getAllFish().snapshot()) {
        GameSceneProbe(scene).getFishController()->removeFish(fish);
    }
    // Set explicitly so that the reported cannon level can be told from the starting cannon, which
    // is 1.
    data()->setCurGunType(4);
    EventRecorder events({OZEVENT_CATCH_FISH});
    tap(kSeaX, 600);
    // Three seconds in half-second slices cover the bullet's flight and the net. The running scene
    // keeps adding fish, so the sea is cleared again before every slice.
    for (int i = 0; i < 6; ++i) {
        // Keep the sea empty while the bullet flies and the net pulses.
        for (OZFishNode* fish :
             GameSceneProbe(scene).getFishController()->getAllFish().snapshot()) {
            GameSceneProbe(scene).getFishController()->removeFish(fish);
        }
        shell->advance(0.5f);
    }
    // A single event is the point: the net pulses for some time, but an empty result is reported
    // once, as fish -1 with 0 coins.
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_EQ(events.values(OZEVENT_CATCH_FISH, ozkey::kFishId), std::vector<std::string>{"-1"});
    EXPECT_EQ(events.values(OZEVENT_CATCH_FISH, ozkey::kPaoLevel), std::vector<std::string>{"4"});
    EXPECT_EQ(events.values(OZEVENT_CATCH_FISH, ozkey::kCoin), std::vector<std::string>{"0"});
}

class GameSceneItemTapTest : public GameSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GameSceneItemTapTest, ATapOnAnItemButtonNeitherUsesTheItemNorFires) {
    OZSceneManager::registerScreen(kSceneTagHelp, [] { return engine::Layer::create(); });
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    settle();
    // With the parameter set, play has been covered and uncovered once. Its layers then register
    // for touches a second time, and the order between item bar and sea must still be right.
    if (GetParam()) {
        // Over and back from the help pages: the layers hear touches anew.
        OZSceneManager::pushPlay(kSceneTagHelp);
        // A frame after the push and one after the pop let each scene change take effect before
        // the next call.
        shell->step();
        Director::getInstance().popScene();
        shell->step();
        ASSERT_EQ(playScene(), scene);
    }
    // The controller's view gives this point in window coordinates, which is what a tap needs.
    const Vec2 button =
        GameSceneProbe(scene).getDaojuController()->getView()->getMagicIconPostion(kMagicLightning);
    tap(button.x, button.y);
    // A tap on a button is a drag that ends where it began, so it takes the input block for a
    // moment; this frame lets it go before the block is checked.
    shell->step();
    EXPECT_TRUE(GameSceneProbe(scene).getNetController()->getAllBullet().empty());
    EXPECT_EQ(data()->getCurGold(), 300);
    EXPECT_EQ(data()->getCurMagicCount(kMagicLightning), 3);
    EXPECT_FALSE(data()->isNotTouchMainLayer());

    // Shows that the ignored tap left nothing behind, neither a block nor a drag, that would
    // swallow a shot.
    tap(kSeaX, kSeaY);
    EXPECT_EQ(GameSceneProbe(scene).getNetController()->getAllBullet().size(), 1u)
        << "the next tap fires";
}

INSTANTIATE_TEST_SUITE_P(AfterAPushedScreen, GameSceneItemTapTest, ::testing::Bool());

// Energy and the laser ----------------------------------------------------------------

TEST_F(GameSceneTest, EnergyTurnsTheNeedleAndAFullDialBringsTheLaserIn) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    settle();
    // Half of 500 turns the needle to 90 degrees. The argument is added to the charge, not set as
    // its new value.
    scene->updateEnergry(250.0f);
    EXPECT_FLOAT_EQ(GameSceneProbe(scene).getEnergyDial()->getRotation(), 90.0f);
    EXPECT_EQ(data()->getCurEnergry(), 250);
    EXPECT_EQ(data()->getCurGunType(), 1);

    // The charge is now 499.5. It is stored as a whole number, cut to 499, and the laser must wait
    // for a real 500.
    scene->updateEnergry(249.5f);
    EXPECT_EQ(data()->getCurEnergry(), 499);
    EXPECT_EQ(data()->getCurGunType(), 1);

    // Half a unit more reaches exactly 500, which starts the slide; the cannon is out of use until
    // the laser has come in.
    scene->updateEnergry(0.5f);
    EXPECT_FLOAT_EQ(GameSceneProbe(scene).getEnergyDial()->getRotation(), 180.0f);
    EXPECT_EQ(data()->getCurGunType(), kGunNone) << "the laser cannon slides in";
    shell->advance(2.1f);
    EXPECT_EQ(data()->getCurGunType(), kGunLaser);
}

TEST_F(GameSceneTest, AStoredFullChargeMakesTheLaserReadyAndItsShotCostsNothing) {
    // Stored before the build, since the scene takes its starting energy from there.
    data()->setCurEnergry(500);
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    EXPECT_FLOAT_EQ(GameSceneProbe(scene).getEnergy(), 500.0f);
    // The laser needs about two seconds to slide in, and a tap before that would fire nothing.
    shell->advance(2.1f);
    ASSERT_EQ(data()->getCurGunType(), kGunLaser);

    audio->clear();
    tap(kSeaX, kSeaY);
    EXPECT_EQ(data()->getCurGold(), 300);
    // The laser sets the input block for as long as the beam is out, which is also what makes the
    // second tap below harmless.
    EXPECT_TRUE(data()->isNotTouchMainLayer());
    engine::Sprite* beam = nullptr;
    for (engine::Node* child : scene->getChildren()) {
        // The beam has no getter, so it is picked out by its z-order among the layer's children.
        if (child->getZOrder() == GameScene::kZLaser) beam = dynamic_cast<engine::Sprite*>(child);
    }
    ASSERT_NE(beam, nullptr) << "the beam is added at z-order 50";
    // Keeps the sprite readable after it has removed itself from the layer.
    engine::RefPtr<engine::Sprite> keepBeam(beam);
    // Firing empties the charge in the scene, on the dial and in the stored value together; a
    // stored rest would bring the laser back at the next start.
    EXPECT_FLOAT_EQ(GameSceneProbe(scene).getEnergy(), 0.0f);
    EXPECT_FLOAT_EQ(GameSceneProbe(scene).getEnergyDial()->getRotation(), 0.0f);
    EXPECT_EQ(data()->getCurEnergry(), 0);
    EXPECT_TRUE(GameSceneProbe(scene).getNetController()->getAllBullet().empty());
    const std::vector<std::string> effects = effectsPlayed();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "bgm_fire.ogg"), 0);

    // A second tap while the beam is out fires nothing.
    tap(kSeaX, kSeaY);
    EXPECT_EQ(data()->getCurGold(), 300);

    // 0.42 + 1.47 = 1.89 s, so after 2 s the beam is gone and the block with it.
    shell->advance(2.0f);  // charge 0.42 s, beam 1.47 s
    EXPECT_FALSE(data()->isNotTouchMainLayer());
    EXPECT_EQ(beam->getParent(), nullptr);
}

// Play timers ------------------------------------------------------------------------

TEST_F(GameSceneTest, TheAdBannerStaysHiddenNinetySecondsThenAlternates) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    // 1439 × 0.0625 = 89.9375 s, one step short of the limit. The next call lands on exactly 90
    // and must switch the banner.
    for (int i = 0; i < 1439; ++i) scene->setCountDown(kTick);
    EXPECT_TRUE(host.calls.empty());
    scene->setCountDown(kTick);  // 90 s
    EXPECT_EQ(host.calls, std::vector<std::string>{"ads on"});
    EXPECT_TRUE(GameSceneProbe(scene).isAdShown());
    // The timer starts again from zero at a switch, so another 90 s turns the banner off, here in
    // a single step.
    scene->setCountDown(90.0f);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ads on", "ads off"}));
}

TEST_F(GameSceneTest, NoBannerForAPlayerWhoRemovedAds) {
    data()->setRemoveAd(true);
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    // Two full periods, since a player without ads must get neither the call that shows the banner
    // nor the one that hides it.
    scene->setCountDown(90.0f);
    scene->setCountDown(90.0f);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(GameSceneTest, At199GoldTheCountdownShowsAndAGiftArrivesAfterSixtySeconds) {
    GameScene* scene = startPlay(3);
    ASSERT_NE(scene, nullptr);
    // One below the limit of 200, where the countdown begins to run.
    data()->setCurGold(199);
    OZTimeCountDown* countDown = GameSceneProbe(scene).getCountDown();
    scene->setCountDown(kTick);
    EXPECT_TRUE(countDown->isVisible());
    // The display shows what is left: 60 - 0.0625 = 59.9375, cut to 59.
    EXPECT_EQ(countDown->getShownNumber(), 59);

    // With the call above this makes 960 × 0.0625 = 60 s exactly. The gift comes when the timer
    // has gone past 60, so the display stands at 00 for one more step.
    for (int i = 0; i < 959; ++i) scene->setCountDown(kTick);
    EXPECT_EQ(countDown->getShownNumber(), 0) << "60 s shows 00";
    EXPECT_EQ(childOf<OZPrizeView>(scene), nullptr);
    scene->setCountDown(kTick);
    OZPrizeView* prize = childOf<OZPrizeView>(scene);
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ(prize->getZOrder(), GameScene::kZPrize);
    EXPECT_EQ(prize->getGoldNum(), 50) << "10 × fishery 3's multiplier";
    EXPECT_FLOAT_EQ(GameSceneProbe(scene).getGiftTimer(), 0.0f);
    // The gold is not added when the gift appears: 199 becomes 199 + 50 = 249 once its animation
    // has run.
    EXPECT_EQ(data()->getCurGold(), 199) << "credited after the prize animation";
    shell->advance(0.9f);
    EXPECT_EQ(data()->getCurGold(), 249);
}

TEST_F(GameSceneTest, At200GoldTheCountdownHidesAndTheGiftTimerResets) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    data()->setCurGold(150);
    // 320 × 0.0625 = 20 s towards a gift; the timer must really be under way, or the reset below
    // would prove nothing.
    for (int i = 0; i < 320; ++i) scene->setCountDown(kTick);
    ASSERT_FLOAT_EQ(GameSceneProbe(scene).getGiftTimer(), 20.0f);
    data()->setCurGold(200);
    // The change of gold alone does nothing here; the next tick sees it, hides the countdown and
    // drops the 20 s.
    scene->setCountDown(kTick);
    EXPECT_FALSE(GameSceneProbe(scene).getCountDown()->isVisible());
    EXPECT_FLOAT_EQ(GameSceneProbe(scene).getGiftTimer(), 0.0f);
}

TEST_F(GameSceneTest, AutosaveEverySixtySecondsAndANewTrackEveryTenMinutes) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    data()->setCurGold(1234);  // stored in memory only
    for (int i = 0; i < 960; ++i) scene->setCountDown(kTick);
    // Exactly 60 s is not yet past the limit, so the store still holds the old 300; the tick after
    // it writes the new amount.
    EXPECT_EQ(store.getIntegerForKey(dataKey::kGold), 300);
    scene->setCountDown(kTick);
    EXPECT_EQ(store.getIntegerForKey(dataKey::kGold), 1234);
    EXPECT_FLOAT_EQ(GameSceneProbe(scene).getSaveTimer(), 0.0f);

    audio->clear();
    // The music timer has been running through the steps above, so the step is chosen to bring it
    // to 600 exactly.
    scene->setCountDown(600.0f - GameSceneProbe(scene).getMusicTimer());  // exactly 600 s: not yet
    EXPECT_TRUE(audio->filesOf(engine::AudioRequest::Kind::PlayMusic).empty());
    // As with the save, one tick beyond the limit acts and sets the timer back to zero.
    scene->setCountDown(kTick);
    EXPECT_EQ(audio->filesOf(engine::AudioRequest::Kind::PlayMusic).size(), 1u);
    EXPECT_FLOAT_EQ(GameSceneProbe(scene).getMusicTimer(), 0.0f);
}

// Double experience --------------------------------------------------------------------

TEST_F(GameSceneTest, DoubleExperienceStartsAnHourPanelAndEachNoticeAddsAnHour) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(GameSceneProbe(scene).getDoubleExpView(), nullptr);
    // The factor 2 switches double experience on. The scene hears of it at once, with no frame in
    // between, and builds the panel.
    data()->setDoubleExp(2);
    OZTimeDownForDoubleExp* panel = GameSceneProbe(scene).getDoubleExpView();
    ASSERT_NE(panel, nullptr);
    const float s = data()->getScaleX();
    EXPECT_EQ(panel->getParent(), scene);
    EXPECT_EQ(panel->getZOrder(), GameScene::kZDoubleExp);
    EXPECT_EQ(panel->getPosition(), Vec2(10 * s, 120 * s));
    EXPECT_FLOAT_EQ(panel->getRemaining(), 3600.0f);
    // Setting the same value again still counts as a notice: the existing panel is kept and gets
    // 3600 s more.
    data()->setDoubleExp(2);
    EXPECT_EQ(GameSceneProbe(scene).getDoubleExpView(), panel);
    EXPECT_FLOAT_EQ(panel->getRemaining(), 7200.0f);
}

TEST_F(GameSceneTest, ASavedDoubleExperienceResumesAndThePanelGoesWhenItEnds) {
    engine::RefPtr<OZTimeDownForDoubleExp> panel;
    // A saved time must be in place before the build, which then turns the factor to 2 and shows
    // the panel without being told.
    data()->setDoubleExpTime(1.0f);
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    panel = GameSceneProbe(scene).getDoubleExpView();
    ASSERT_NE(panel.get(), nullptr);
    EXPECT_EQ(data()->getDoubleExp(), 2);
    EXPECT_LE(panel->getRemaining(), 1.0f) << "no hour added to a saved time";
    // Sixteen steps of 0.0625 s use up the whole second and leave 0; the panel goes only when the
    // time falls below zero, on the step after.
    for (int i = 0; i < 16; ++i) scene->setCountDown(kTick);
    EXPECT_EQ(GameSceneProbe(scene).getDoubleExpView(), panel.get()) << "0 s left is not over";
    scene->setCountDown(kTick);
    EXPECT_EQ(GameSceneProbe(scene).getDoubleExpView(), nullptr);
    // The reference taken above makes this check possible after the scene has let go of the panel.
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(data()->getDoubleExp(), 1);
}

// Timed-task board ----------------------------------------------------------------------

engine::ValueMap timedTask(const char* seconds) {
    // Event payloads carry text, numbers included. The seconds are the one value the tests vary;
    // the task id 7 is the one the stop event names later.
    return OZEventBus::makePayload({{"time", seconds},
                                    {"tid", "7"},
                                    {"tname", "Catch three clownfish"},
                                    {"ticon", "fish01_01.png"},
                                    {"maxvalue", "3"},
                                    {"aoid", "1"}});
}

TEST_F(GameSceneTest, TheTaskBoardComesWithTheTimedTaskAndGoesWhenItStops) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    const engine::ValueMap entry = timedTask("90");
    OZEventBus::dispatchEvent(OZEVENT_BEGIN_TIMING_TASK, &entry);
    // The board is held here because the stop event removes it and its parent is looked at
    // afterwards.
    engine::RefPtr<OZTaskBoard> board(GameSceneProbe(scene).getTaskBoard());
    ASSERT_NE(board.get(), nullptr);
    const float s = data()->getScaleX();
    EXPECT_EQ(board->getParent(), scene);
    EXPECT_EQ(board->getZOrder(), GameScene::kZTaskBoard);
    EXPECT_EQ(board->getPosition(),
              Vec2(10 * s, Director::getInstance().getWinSize().height - 200 * s));
    EXPECT_EQ(board->getTitleLabel()->getString(), "Catch three clownfish");

    // A second task while one is running must neither replace the board nor restart it with the
    // shorter time.
    const engine::ValueMap other = timedTask("30");
    OZEventBus::dispatchEvent(OZEVENT_BEGIN_TIMING_TASK, &other);
    EXPECT_EQ(GameSceneProbe(scene).getTaskBoard(), board.get()) << "one board at a time";

    scene->setCountDown(0.5f);
    // 90 - 0.5 = 89.5 s, cut to 89 and shown as 01:29, which also proves that the 30 s task
    // changed nothing.
    EXPECT_EQ(board->getTimeLabel()->getString(), "01:29");

    const engine::ValueMap stop = OZEventBus::makePayload({{"tid", "7"}, {"succ", "true"}});
    OZEventBus::dispatchEvent(OZEVENT_STOP_TIMING_TASK, &stop);
    EXPECT_EQ(GameSceneProbe(scene).getTaskBoard(), nullptr);
    EXPECT_EQ(board->getParent(), nullptr);
}

TEST_F(GameSceneTest, TheTaskBoardGoesWhenItsTimeRunsOut) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    const engine::ValueMap entry = timedTask("1");
    OZEventBus::dispatchEvent(OZEVENT_BEGIN_TIMING_TASK, &entry);
    ASSERT_NE(GameSceneProbe(scene).getTaskBoard(), nullptr);
    // Sixteen steps make exactly 1 s, so the time left is 0 and the board remains for one more
    // step.
    for (int i = 0; i < 16; ++i) scene->setCountDown(kTick);
    EXPECT_NE(GameSceneProbe(scene).getTaskBoard(), nullptr) << "0 s left still shows 00:00";
    scene->setCountDown(kTick);
    EXPECT_EQ(GameSceneProbe(scene).getTaskBoard(), nullptr);
    // A count for the gone board reaches nobody.
    const engine::ValueMap count = OZEventBus::makePayload({{"aoid", "1"}, {"value", "2"}});
    // The event is sent although the board is gone, to show that it no longer listens; a listener
    // left behind would be called here.
    OZEventBus::dispatchEvent(OZEVENT_TIMING_TASK_CATCH_AOID, &count);
}

// Level-up and notices --------------------------------------------------------------------

TEST_F(GameSceneTest, ALevelUpPlaysItsSoundShowsTheNoticeAndReturnsTheAward) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    data()->setCurLevel(5);
    // Sounds from the build are cleared, so the level-up sound can be checked as the only effect.
    audio->clear();
    // Called without a frame in between: the award is the return value, while the sound and the
    // notice are side effects of the same call.
    EXPECT_EQ(scene->upgrate(), 100);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sound_LevelUp.mp3"});
    EXPECT_TRUE(data()->fisheryIsOpen(2)) << "fishery 2 opens on its own at level 5";
    OZTopPopup* popup = OZTopPopup::sharedPopup();
    ASSERT_TRUE(popup->isBusy());
    EXPECT_EQ(popup->getTextLabel()->getString(),
              "Level 5! Bonus: 100 gold.\nThe Coral Garden is open! Cannon 7 unlocked!");

    data()->setCurLevel(11);
    EXPECT_EQ(scene->upgrate(), 110);
    // The first notice is still showing, so the second waits in the queue instead of overwriting
    // it.
    EXPECT_EQ(popup->queuedCount(), 1u);
}

struct Entering {
    int fishery;
    // A null text stands for a fishery that shows no notice.
    const char* text;
};

class GameSceneFisheryTest : public GameSceneTest,
                             public ::testing::WithParamInterface<Entering> {};

TEST_P(GameSceneFisheryTest, EnteringAFisheryShowsItsNoticeAboveTheGame) {
    GameScene* scene = startPlay(GetParam().fishery);
    ASSERT_NE(scene, nullptr);
    OZTopPopup* popup = OZTopPopup::sharedPopup();
    if (!GetParam().text) {
        EXPECT_FALSE(popup->isBusy());
        return;
    }
    // The popup is shared by the whole app, so the play scene has to take it in as its own child,
    // above the rest, for the notice to be seen here.
    EXPECT_EQ(popup->getParent(), scene);
    EXPECT_EQ(popup->getZOrder(), GameScene::kZTopNotice);
    ASSERT_TRUE(popup->isBusy());
    EXPECT_EQ(popup->getTextLabel()->getString(), GetParam().text);
}

// The notices name the multipliers 2, 5 and 10; the first fishery plays at the plain price and
// stays silent.
INSTANTIATE_TEST_SUITE_P(
    Fisheries, GameSceneFisheryTest,
    ::testing::Values(Entering{1, nullptr},
                      Entering{2, "Coral Garden: catches and shots are worth double here!"},
                      Entering{3, "Kelp Forest: catches and shots are worth five times more!"},
                      Entering{4, "The Abyss: catches and shots are worth ten times more!"}));

// Dialogs and keys -------------------------------------------------------------------------

TEST_F(GameSceneTest, PausePanelPausesTheGameAndClosingItResumes) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    audio->clear();
    shell->pressMenu();
    OZSettingView* panel = childOf<OZSettingView>(scene);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getZOrder(), GameScene::kZSetting);
    EXPECT_EQ(panel->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(Director::getInstance().isPaused());
    EXPECT_TRUE(data()->isShowDialog());
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"bgm_bu.mp3"});

    // Two more requests, one by key and one by a direct call, since both ways must notice the open
    // panel.
    shell->pressMenu();
    scene->onPause();
    int panels = 0;
    for (engine::Node* child : scene->getChildren())
        panels += dynamic_cast<OZSettingView*>(child) != nullptr;
    EXPECT_EQ(panels, 1) << "a second pause does not stack a second panel";

    // The back key belongs to the panel while it is open: it closes it and
    // the game stays.
    shell->pressBack();
    EXPECT_EQ(childOf<OZSettingView>(scene), nullptr);
    EXPECT_FALSE(Director::getInstance().isPaused());
    EXPECT_FALSE(data()->isShowDialog());
    // A scene change would take effect with the next frame, so one frame runs before the scene is
    // checked.
    shell->step();
    EXPECT_EQ(playScene(), scene);
}

TEST_F(GameSceneTest, TheTaskListCoversTheScreenByShiftingThePlayLayer) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    const float h = Director::getInstance().getWinSize().height;
    scene->onTask();
    // The list sits one screen height above the layer's origin while the layer is moved down by
    // the same height: h + (-h) = 0, so the list fills the window and the game lies below it.
    OZMissionView* list = childOf<OZMissionView>(scene);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getZOrder(), GameScene::kZMission);
    EXPECT_EQ(list->getPosition(), Vec2(0, h));
    EXPECT_EQ(scene->getPosition(), Vec2(0, -h));
    EXPECT_TRUE(Director::getInstance().isPaused());
    EXPECT_TRUE(data()->isShowDialog());

    // Closing has to undo the shift as well as the pause; otherwise the game would go on outside
    // the window.
    shell->pressBack();
    EXPECT_EQ(scene->getPosition(), Vec2(0, 0));
    EXPECT_EQ(list->getParent(), nullptr);
    EXPECT_FALSE(Director::getInstance().isPaused());
}

// While any dialog is up, a tap on the top bar's menu button (drawn under
// it) does nothing; the dialog's own buttons still work, and once the
// dialog has closed the menu button works again. Over the update popup its
// alert is the dialog on top.
TEST_F(GameSceneTest, NothingUnderAnOpenDialogTakesATapTheTopBarIncluded) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    OZTopBarView* bar = GameSceneProbe(scene).getTopBarController()->getView();
    // A node's position is given in its parent's space, while taps need window points, so it goes
    // through world space first.
    auto windowPointOf = [](const engine::Node* node) {
        const engine::Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
        return Director::getInstance().convertDesignToWindow(world);
    };
    auto tapOn = [&](const engine::Node* node) {
        shell->tap(windowPointOf(node));
        shell->step();
    };
    // In these dialogs the first entry of the menu is the one used to close them; the cast gives
    // null if it is no menu item.
    auto firstItem = [](engine::Menu* menu) {
        return dynamic_cast<engine::MenuItem*>(menu->getChildren().front());
    };
    // The update popup stays away without this flag, and its two cases would have no menu.
    engine::SettingsStore::getInstance().setBoolForKey(dataKey::kNeedUpdate, true);

    struct Case {
        const char* name;
        // Opening is put off until the case runs, because each dialog needs the one before to be
        // closed. The menu returned belongs to the dialog on top, which for the last case is the
        // alert and not the popup.
        std::function<engine::Menu*()> open;  // the menu that closes the dialog
    };
    const Case cases[] = {
        {"rate prompt",
         [&] {
             scene->onRateItPopUp();
             return childOf<OZRateItePopUp>(scene)->getMenu();
         }},
        {"update popup",
         [&] {
             scene->onUpdatePopUp();
             return childOf<OZUpdatePopup>(scene)->getMenu();
         }},
        {"update alert",
         [&] {
             scene->onUpdatePopUp();
             OZUpdatePopup* update = childOf<OZUpdatePopup>(scene);
             update->onUpdate(nullptr);
             return update->getAlert()->getMenu();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Menu* closeMenu = c.open();
        ASSERT_NE(closeMenu, nullptr);
        tapOn(bar->getMenuButton());
        // Half a second gives the drop-down time to open if the tap did get through.
        shell->advance(0.5f);
        EXPECT_FALSE(bar->isOpen()) << "the drop-down stays shut under the dialog";

        tapOn(firstItem(closeMenu));
        // For the alert case the tap closes the alert alone. The popup beneath is still there and
        // is closed by hand, so that the checks below hold for all three cases.
        if (OZUpdatePopup* update = childOf<OZUpdatePopup>(scene)) {
            EXPECT_EQ(update->getAlert(), nullptr) << "the alert took the tap";
            update->onUpdateLater(nullptr);
        }
        EXPECT_EQ(childOf<OZRateItePopUp>(scene), nullptr);
        EXPECT_EQ(childOf<OZUpdatePopup>(scene), nullptr);
        EXPECT_FALSE(data()->isShowDialog());
        tapOn(bar->getMenuButton());
        shell->advance(0.5f);
        EXPECT_TRUE(bar->isOpen()) << "the bar works again once the dialog is gone";
        // Shuts the drop-down again, so the next case starts from a closed bar and its first check
        // means something.
        tapOn(bar->getMenuButton());
        shell->advance(0.5f);
    }
}

TEST_F(GameSceneTest, TopBarButtonsOpenTheirDialogs) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    OZTopBarView* bar = GameSceneProbe(scene).getTopBarController()->getView();
    // The buttons live in the drop-down, so it is opened first, as a player would have to.
    bar->showCallback(nullptr);
    bar->shopCallback(nullptr);
    OZStoreView* store = childOf<OZStoreView>(scene);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getZOrder(), GameScene::kZStore);
    // Opening the store asks the host for its prices once.
    EXPECT_EQ(host.calls, std::vector<std::string>{"prices"});
}

// The play scene's controllers may be held past it (a running action, a
// tool); their calls back must not reach the scene once it is gone.
TEST_F(GameSceneTest, ControllersThatOutliveThePlaySceneDoNotCallIt) {
    OZSceneManager::registerScreen(kSceneTagFisherySelect, [] { return engine::Layer::create(); });
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    // These references stand in for whoever holds the controllers longer than the scene does.
    engine::RefPtr<OZTopBarController> bar(GameSceneProbe(scene).getTopBarController());
    engine::RefPtr<OZDaojuController> items(GameSceneProbe(scene).getDaojuController());
    // A weak reference tells when the scene is destroyed without keeping it alive itself.
    const engine::WeakRef<GameScene> gone(scene);
    OZSceneManager::goPlay(kSceneTagFisherySelect);
    shell->step();
    engine::AutoreleasePool::getInstance().drain();
    // Should the scene survive, the calls below would reach a living object and prove nothing, so
    // the test stops here.
    ASSERT_EQ(gone.get(), nullptr) << "the play scene was destroyed";

    // The controllers keep plain access to their delegate, so the scene must take itself out of
    // both before it goes.
    EXPECT_EQ(bar->getDelegate(), nullptr);
    EXPECT_EQ(items->getDelegate(), nullptr);
    // Each of these would open a dialog on the scene or catch on its sea.
    bar->onTask();
    bar->onPause();
    bar->onShopping();
    // Set by hand, since releaseMagic is called directly and no drag has put the block in place.
    data()->setNotTouchMainLayer(true);
    items->releaseMagic(kMagicNet, Vec2(kSeaX, kSeaY));
    EXPECT_FALSE(data()->isNotTouchMainLayer())
        << "with nobody to catch, the drag's block is lifted";
}

TEST_F(GameSceneTest, TheBackKeyLeavesForTheFisherySelection) {
    OZSceneManager::registerScreen(kSceneTagFisherySelect, [] { return engine::Layer::create(); });
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    EventRecorder events({OZEVENT_EXIT_MAIN_GAMEVIEW});
    shell->pressBack();
    // The scene tag changes at once, but the old scene is destroyed only after a frame and the
    // drain below.
    EXPECT_EQ(OZSceneManager::_curSceneTag, kSceneTagFisherySelect);
    shell->step();
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(playScene(), nullptr);
    EXPECT_EQ(events.names(), std::vector<std::string>{OZEVENT_EXIT_MAIN_GAMEVIEW});
    // A timed task announced now has no board to reach.
    const engine::ValueMap entry = timedTask("90");
    // The scene had signed up for this event; had it not signed off, the call would now go to a
    // destroyed object.
    OZEventBus::dispatchEvent(OZEVENT_BEGIN_TIMING_TASK, &entry);
}

TEST_F(GameSceneTest, RatePromptOnlyUntilRatedAndUpdateOnlyWhenTheHostSaysSo) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    // Without the flag nothing may happen at all, so the pause is checked too: a pause without a
    // dialog would leave the game standing.
    scene->onUpdatePopUp();
    EXPECT_EQ(childOf<OZUpdatePopup>(scene), nullptr) << "no NEED_UPDATE";
    EXPECT_FALSE(Director::getInstance().isPaused());

    engine::SettingsStore::getInstance().setBoolForKey(dataKey::kNeedUpdate, true);
    scene->onUpdatePopUp();
    OZUpdatePopup* update = childOf<OZUpdatePopup>(scene);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->getZOrder(), GameScene::kZUpdate);
    EXPECT_TRUE(Director::getInstance().isPaused());

    // The rate prompt is asked for while the update popup is still open, and it comes up as well,
    // at its own z-order.
    scene->onRateItPopUp();
    OZRateItePopUp* rate = childOf<OZRateItePopUp>(scene);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->getZOrder(), GameScene::kZRate);
    EXPECT_TRUE(data()->isShowDialog());
}

// The prompts are drawn at build: the rate prompt with the first draw after
// the scene seeds the generator with the clock, the update notice with the
// second.
struct BuildDraws {
    // The first two fields are stored settings, the last two say which prompts must appear when
    // both draws are favourable.
    bool rated;
    bool needUpdate;
    bool rateExpected;
    bool updateExpected;
};

class GameScenePromptTest : public GameSceneTest,
                            public ::testing::WithParamInterface<BuildDraws> {};

TEST_P(GameScenePromptTest, PromptsAtBuildFollowTheDrawsAndTheFlags) {
    const BuildDraws c = GetParam();
    // A clock whose first draw is 0 mod 6 and second 0 mod 5.
    std::time_t clock = 0;
    // The scene seeds its generator with the clock, so a fitting time is searched for. About one
    // second in 6 × 5 = 30 should do, so the range is ample, and the assertion below catches a
    // search that finds nothing.
    for (std::time_t t = kClock; t < kClock + 100000; ++t) {
        srand48(static_cast<long>(t));
        const long first = lrand48();
        const long second = lrand48();
        if (first % 6 == 0 && second % 5 == 0) {
            clock = t;
            break;
        }
    }
    ASSERT_NE(clock, 0);
    // Both draws now allow a prompt, so the stored flags alone decide what appears. Clock and
    // flags have to be set before the scene is built.
    setClock(clock);
    engine::SettingsStore::getInstance().setIntegerForKey(dataKey::kDataRated, c.rated ? 1 : 0);
    engine::SettingsStore::getInstance().setBoolForKey(dataKey::kNeedUpdate, c.needUpdate);
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(childOf<OZRateItePopUp>(scene) != nullptr, c.rateExpected);
    EXPECT_EQ(childOf<OZUpdatePopup>(scene) != nullptr, c.updateExpected);
    // Either prompt pauses the game, and without one it must be running.
    EXPECT_EQ(Director::getInstance().isPaused(), c.rateExpected || c.updateExpected);
}

// A player who has rated sees no rate prompt; the update notice follows its own flag. The last row
// has both open together.
INSTANTIATE_TEST_SUITE_P(Flags, GameScenePromptTest,
                         ::testing::Values(BuildDraws{false, false, true, false},
                                           BuildDraws{true, false, false, false},
                                           BuildDraws{true, true, false, true},
                                           BuildDraws{false, true, true, true}));

// Coming back to the foreground -------------------------------------------------------------

/// What the foreground does (AppDelegate::onEnterForeground) after the
/// background paused the frame loop.
void comeBackFromTheBackground() {
    // Pausing and resuming leaves the director running, as it would be for a scene with no dialog;
    // resumeLoading then decides whether it has to be paused again.
    Director::getInstance().pause();
    Director::getInstance().resume();
    OZSceneManager::resumeLoading();
}

OZFishLoadView* foregroundLoadingView() {
    // The view hangs on the running scene and not on the play layer, so childOf would not find it.
    for (engine::Node* child : Director::getInstance().getRunningScene()->getChildren()) {
        if (auto* view = dynamic_cast<OZFishLoadView*>(child)) return view;
    }
    return nullptr;
}

TEST_F(GameSceneTest, ComingBackOpensThePausePanelAndTheGameStaysPausedUntilItCloses) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    settle();
    shell->advance(3.0f);  // some fish come in
    // More time than the 100 s that pass below, so a clock running under the pause would show as
    // less time left and not as a missing board.
    const engine::ValueMap entry = timedTask("104");
    OZEventBus::dispatchEvent(OZEVENT_BEGIN_TIMING_TASK, &entry);
    ASSERT_NE(GameSceneProbe(scene).getTaskBoard(), nullptr);
    ASSERT_FALSE(GameSceneProbe(scene).getFishController()->getAllFish().empty());

    comeBackFromTheBackground();
    OZSettingView* panel = childOf<OZSettingView>(scene);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Director::getInstance().isPaused());
    OZFishLoadView* loading = foregroundLoadingView();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getZOrder(), OZFishLoadView::kZOrder);
    engine::RefPtr<OZFishLoadView> keep(loading);

    // One fish and the task's time are noted as witnesses: they stand for movement and for the
    // timers. The fish is held in case the scene removes it once the game goes on.
    OZFishNode* fish = GameSceneProbe(scene).getFishController()->getAllFish().front();
    engine::RefPtr<OZFishNode> keepFish(fish);
    const Vec2 where = fish->getPosition();
    const float timeLeft = GameSceneProbe(scene).getTaskBoard()->getTimeLeft();
    // Steps of 0.1 s let the loading view fill up bit by bit. It has to run on real frames, since
    // the director stays paused the whole time.
    shell->advance(100.0f, 0.1f);
    EXPECT_EQ(loading->getParent(), nullptr) << "the loading view fills and goes while paused";
    EXPECT_EQ(childOf<OZSettingView>(scene), panel) << "the panel waits for the player";
    EXPECT_EQ(fish->getPosition(), where) << "no fish swims under the pause panel";
    ASSERT_NE(GameSceneProbe(scene).getTaskBoard(), nullptr);
    EXPECT_FLOAT_EQ(GameSceneProbe(scene).getTaskBoard()->getTimeLeft(), timeLeft);
    EXPECT_FALSE(data()->isNotTouchMainLayer());

    // Closing the panel is the one thing that may resume the game; the same two witnesses must now
    // change.
    panel->resumeCallback(nullptr);
    EXPECT_FALSE(Director::getInstance().isPaused());
    shell->advance(1.0f, 0.1f);
    EXPECT_NE(fish->getPosition(), where) << "closing the panel resumes the game";
    EXPECT_LT(GameSceneProbe(scene).getTaskBoard()->getTimeLeft(), timeLeft);
}

TEST_F(GameSceneTest, ComingBackUnderAnOpenStoreKeepsTheGamePaused) {
    GameScene* scene = startPlay();
    ASSERT_NE(scene, nullptr);
    scene->onShopping();
    ASSERT_TRUE(Director::getInstance().isPaused());
    // The resume inside this call would start the game under the open store, so the pause must be
    // put back.
    comeBackFromTheBackground();
    EXPECT_EQ(childOf<OZSettingView>(scene), nullptr) << "no second panel";
    EXPECT_TRUE(Director::getInstance().isPaused());
    ASSERT_NE(foregroundLoadingView(), nullptr);
    // Long enough for the loading view to finish; its going must not resume the game either.
    shell->advance(1.2f, 0.1f);
    EXPECT_EQ(foregroundLoadingView(), nullptr);
    EXPECT_TRUE(Director::getInstance().isPaused());
}

}  // namespace

// What the player sees -----------------------------------------------------------------

class GameSceneScreenshotTest : public GameSceneTest {
  protected:
    void SetUp() override {
        // The base sets up first, then its shell is replaced by one that draws. The renderer is
        // made before that shell, which is given a pointer to it.
        GameSceneTest::SetUp();
        renderer = engine::SDLRenderer::createOffscreen(960, 640);
        ASSERT_NE(renderer, nullptr);
        shell = std::make_unique<engine::HeadlessShell>(engine::Size(960, 640), renderer.get());
    }
    void TearDown() override {
        // The renderer is let go last, after the base has torn down, because the shell was handed
        // a plain pointer to it.
        GameSceneTest::TearDown();
        renderer.reset();
    }

    /// Where the picture goes: CORAL_SCREENSHOT_DIR when set (to look at
    /// it), else the test's scratch folder.
    static std::string shotPath(const std::string& name) {
        const char* keep = std::getenv("CORAL_SCREENSHOT_DIR");
        const std::string dir =
            keep && *keep ? std::string(keep) : coral::test::makeScratchDir("play-screens");
        return dir + "/" + name;
    }

    static int brightness(const engine::ImageData& image, float x, float y) {
        // Design space is the picture's pixels, y up.
        const int px = static_cast<int>(x), py = image.height - 1 - static_cast<int>(y);
        // Four bytes a pixel; the sum leaves out alpha and runs from 0 to 765.
        const uint8_t* p = &image.rgba[(static_cast<size_t>(py) * image.width + px) * 4];
        return p[0] + p[1] + p[2];
    }

    std::unique_ptr<engine::SDLRenderer> renderer;
};

TEST_F(GameSceneScreenshotTest, TheBuiltScreenWithItsPanelsOpen) {
    // Below 200, so the gift countdown is in the picture too. The double-experience panel, the
    // task board and the open drop-down are added after the build.
    data()->setCurGold(150);
    GameScene* scene = startPlay(2);
    ASSERT_NE(scene, nullptr);
    data()->setDoubleExp(2);
    const engine::ValueMap entry = timedTask("90");
    OZEventBus::dispatchEvent(OZEVENT_BEGIN_TIMING_TASK, &entry);
    GameSceneProbe(scene).getTopBarController()->getView()->showCallback(nullptr);
    // Gives the drop-down and the other panels time to reach their places before the picture is
    // taken.
    shell->advance(0.6f);

    const std::string path = shotPath("play-screen.png");
    ASSERT_TRUE(shell->saveScreenshot(path));
    const std::optional<engine::ImageData> image = engine::loadImage(path);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 960);
    EXPECT_EQ(image->height, 640);

    // The dim double-experience panel darkens the sea it covers.
    const float s = data()->getScaleX();
    OZTimeDownForDoubleExp* panel = GameSceneProbe(scene).getDoubleExpView();
    ASSERT_NE(panel, nullptr);
    // Both points are at the same height, one just inside the panel's corner and one 120 units
    // further right, so the comparison does not depend on how bright the sea is from top to
    // bottom.
    const float panelX = panel->getPositionX() + 5 * s, panelY = panel->getPositionY() + 5 * s;
    EXPECT_LT(brightness(*image, panelX, panelY), brightness(*image, panelX + 120 * s, panelY));
    // The loading view is gone: the screen is not black.
    EXPECT_GT(brightness(*image, 480, 320), 60);
}

TEST_F(GameSceneScreenshotTest, TheLoadingViewPartWayThrough) {
    engine::Scene* scene = runNewScene();
    // This test runs the view in a bare scene, so the scale is set here before the view is made.
    data()->setScaleX(1.0f);
    OZFishLoadView* loading = OZFishLoadView::create();
    ASSERT_NE(loading, nullptr);
    scene->addChild(loading, OZFishLoadView::kZOrder);
    loading->setProgress(3, 8);
    const std::string path = shotPath("play-loading.png");
    ASSERT_TRUE(shell->saveScreenshot(path));
    const std::optional<engine::ImageData> image = engine::loadImage(path);
    ASSERT_TRUE(image.has_value());
    // The bar is half full: lit at its left end, dark at its right end.
    const engine::Sprite* bar = loading->getProgressBar();
    // The bar's position is taken as its lower left corner, so half its height gives the middle
    // line. The samples at 10 and 90 percent of the width keep clear of the ends and of the edge
    // of the fill.
    const float barY = bar->getPositionY() + bar->getContentSize().height / 2;
    const float barLeft = bar->getPositionX();
    const float barWidth = bar->getContentSize().width;
    EXPECT_GT(brightness(*image, barLeft + 0.1f * barWidth, barY),
              brightness(*image, barLeft + 0.9f * barWidth, barY));
}
