/*
 * Runs the play screen, from loading its textures to resolving shots and saving the result. The
 * screen is built once all loads have reported and the layer is running; from then on a scheduled
 * tick drives timers, fish groups and hits. Touches and aimed controls meet in fireAtPoints, which
 * checks the shared state before fireAt charges gold or energy, and later ticks resolve the shot
 * through the catch resolver. Gold, the dialog flag and the input block live in DataEnvironment,
 * while _texturesReady separates loading from play. Settlement has to happen while the controllers
 * still exist.
 */
#include "play/GameScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/AdsAndroid.h"
#include "app/DataEnvironment.h"
#include "app/OZAudioManager.h"
#include "app/OZEventBus.h"
#include "app/OZEvents.h"
#include "app/OZHostServices.h"
#include "app/OZSceneManager.h"
#include "app/OZTopPopup.h"
#include "app/OZUtils.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/NotificationCenter.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"
#include "engine/WeakRef.h"
#include "fish/OZFishController.h"
#include "play/OZCatchResolver.h"
#include "play/OZFishLoadView.h"
#include "play/OZGunController.h"
#include "play/OZLevelView.h"
#include "play/OZMoneyController.h"
#include "play/OZNetController.h"
#include "play/OZTimeCountDown.h"
#include "play/OZTimeDownForDoubleExp.h"
#include "screens/OZMissionController.h"
#include "screens/OZMissionView.h"
#include "screens/OZRateItePopUp.h"
#include "screens/OZScreenLayout.h"
#include "screens/OZSettingController.h"
#include "screens/OZSettingView.h"
#include "screens/OZStoreController.h"
#include "screens/OZStoreView.h"
#include "screens/OZUpdatePopup.h"
#include "tasks/OZTaskBoard.h"

namespace {

constexpr const char* kUpdateTimer = "GameScene.updateGame";
constexpr const char* kNoticePicture = "Icon.png";

// Falls back to an empty sprite when no sprite can be made from the frame, so callers can position
// and scale the result without a null check.
engine::Sprite* frameSprite(const char* name) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : engine::Sprite::create();
}

engine::Size winSize() {
    return engine::Director::getInstance().getWinSize();
}

// Swaps the extension, so "fish01.plist" gives "fish01.png". A name without a dot keeps its full
// length and simply gains ".png", because substr accepts npos as a length.
std::string sheetPicture(const std::string& plist) {
    return plist.substr(0, plist.rfind('.')) + ".png";
}

}  // namespace

// loadingCallBack compares its count with kTextureCount, so this list and that constant must
// change together. With fewer entries than the constant the screen would never be built.
const std::vector<std::string>& GameScene::textureFiles() {
    static const std::vector<std::string> files = {"fish01.png", "fish02.png",   "fish03.png",
                                                   "net01.png",  "magic01.png",  "laser.png",
                                                   "bottom.png", "8goldItem.png"};
    return files;
}

// Holds the same eight base names as textureFiles, though in another order, so an index into one
// list must not be used for the other. buildScreen pairs each plist with its picture by name.
const std::vector<std::string>& GameScene::sheetFiles() {
    static const std::vector<std::string> files = {
        "fish01.plist",  "fish02.plist",    "fish03.plist", "net01.plist",
        "magic01.plist", "8goldItem.plist", "laser.plist",  "bottom.plist"};
    return files;
}

GameScene* GameScene::create() {
    return engine::createObject<GameScene>();
}

bool GameScene::init() {
    if (!engine::Layer::init()) return false;
    // The one screen that asks for ads keeps room for a host's ad strip.
    setName(OZHostServices::kAdStripLayerName);
    DataEnvironment* data = DataEnvironment::sharedData();
    // The main menu stores the UI scale; a play scene reached without it
    // (a tool, a test) works it out the same way rather than drawing at 0.
    if (!(data->getScaleX() > 0.0f)) data->setScaleX(OZScreenLayout::computeScaleFactor());
    // A new play scene has no dialog open, whatever a previous one left.
    data->setShowDialog(false);

    _doubleExpNotices = engine::NotificationCenter::getInstance().addObserver(
        K_USER_DOUBLE_EXP_OBSERVER, [this](engine::Ref* object) { showDoubleExp(object); });

    // Has to start at zero because showOpeningState adds the saved charge through updateEnergry,
    // which accumulates rather than assigns.
    _energy = 0.0f;
    _energyMax = kEnergyMax;
    _adTimer = _giftTimer = _musicTimer = _saveTimer = 0.0f;
    _adShown = false;
    _texturesReady = false;
    _texturesLoaded = 0;

    // The counters are reset before this call; if a load reported back at once, a later reset
    // would lose its count and the build would wait for a callback that had already happened.
    loadTexture();
    // Seeds the lrand48 draws that decide whether the rating, update and shop dialogs appear.
    srand48(static_cast<long>(engine::Clock::now()));

    // The returned handles are kept so that the destructor can disconnect both listeners before it
    // sends the exit event.
    _timingTaskBegins = OZEventBus::addEventListener(
        OZEVENT_BEGIN_TIMING_TASK, [this](engine::Ref* record) { showTaskBoard(record); });
    _timingTaskStops = OZEventBus::addEventListener(
        OZEVENT_STOP_TIMING_TASK, [this](engine::Ref* record) { cancelTaskBoard(record); });
    OZEventBus::dispatchEvent(OZEVENT_GAME_ENTER_MAIN_VIEW);
    return true;
}

GameScene::~GameScene() {
    // Comes first because settling needs the resolver and the money controller, which are released
    // further down. It does nothing if cleanup has already settled the scene.
    settle();
    // The exit stops a running timed task; this scene, half gone, does not
    // take part in that.
    _timingTaskBegins.disconnect();
    _timingTaskStops.disconnect();
    // Sent only by a scene that reached onEnter, so one created and dropped before being shown
    // does not announce an exit.
    if (_hasRun) OZEventBus::dispatchEvent(OZEVENT_EXIT_MAIN_GAMEVIEW);
    // Gone while still loading: its loading view no longer holds play input.
    if (_loadView && !_loadView->isRemoved()) {
        DataEnvironment::sharedData()->setNotTouchMainLayer(false);
    }
    // The resolver works on the controllers: it goes first.
    _catchResolver.reset();
    _fishController = nullptr;
    _moneyController = nullptr;
    _netController = nullptr;
    _gunController = nullptr;
    _daojuController = nullptr;
    _topBarController = nullptr;
}

// Loading ------------------------------------------------------------------------

void GameScene::loadTexture() {
    _loadView = OZFishLoadView::create();
    if (_loadView) {
        _loadView->setPosition(0.0f, 0.0f);
        addChild(_loadView, kZLoading);
    }
    OZAudioManager::sharedManager()->proloadGameEffect();

    // A screen gone before its textures arrive is not called.
    const engine::WeakRef<GameScene> alive(this);
    const std::vector<std::string>& files = textureFiles();
    for (size_t i = 0; i < files.size(); ++i) {
        // The callback holds the weak reference and the index by value, since it can run after
        // this loop and its locals are gone.
        engine::TextureCache::getInstance().addImageAsync(
            files[i], [alive, i](engine::Texture2D* texture) {
                if (GameScene* scene = alive.get()) scene->loadingCallBack(i, texture);
            });
    }
}

void GameScene::loadingCallBack(size_t index, engine::Texture2D* texture) {
    if (!texture) {
        // The screen is still built (with that sheet's pictures missing)
        // rather than leaving the player on the loading view for good.
        engine::logError("%s: the play texture could not be loaded; its pictures stay empty",
                         textureFiles()[index].c_str());
    } else {
        _sheetTextures.emplace_back(texture);
    }
    // Failed loads count too, otherwise a single missing picture would keep the total below
    // kTextureCount and block the build.
    ++_texturesLoaded;

    if (_texturesLoaded > kTextureCount - 1 && !_texturesReady) {
        // Cached textures call back before the scene change that shows this
        // layer; the screen is built once it is on screen, so it finds its
        // own scene (the top notice, effects) and not the one it replaces.
        if (isRunning()) {
            buildScreen();
        } else {
            _buildPending = true;
        }
    }

    // buildScreen clears _loadView, so the last callback reaches this only when the build was put
    // off until onEnter.
    if (_loadView) _loadView->setProgress(_texturesLoaded, kTextureCount);
}

void GameScene::onEnter() {
    engine::Layer::onEnter();
    _hasRun = true;
    // The flag is cleared before building, so a later onEnter does not build a second time.
    if (_buildPending) {
        _buildPending = false;
        buildScreen();
    }
}

void GameScene::cleanup() {
    // Settles before the base class cleans up the layer. The destructor calls settle as well, for
    // a scene destroyed without cleanup, and _settled keeps prizes from being credited twice.
    settle();
    engine::Layer::cleanup();
}

void GameScene::settle() {
    // Before _texturesReady there has been no play, so nothing is resolved or saved for a scene
    // left while loading. _settled is set before the work starts, so a nested call returns at
    // once.
    if (_settled || !_texturesReady) return;
    _settled = true;
    // The order matters: open shots are finished first, then pending prizes are credited, and the
    // save comes last so that it includes whatever both steps added.
    if (_catchResolver) _catchResolver->finishAll();
    if (_moneyController) _moneyController->creditPendingPrizes();
    DataEnvironment::sharedData()->saveData();
}

void GameScene::buildScreen() {
    if (_texturesReady) return;
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    // Frames are registered before initUIResource, because the sprites made there look them up by
    // name. A sheet that fails is logged and skipped, and frameSprite then supplies empty sprites
    // for the dial.
    for (const std::string& sheet : sheetFiles()) {
        if (!frames.addSpriteFramesWithFile(sheet, sheetPicture(sheet))) {
            engine::logError("%s: play sheet not registered; its frames stay empty", sheet.c_str());
        }
    }
    initUIResource();
    if (_loadView) {
        _loadView->remove();
        _loadView = nullptr;
    }
    // Set after the whole interface exists, since it opens the way for shots and settlement. The
    // tick is scheduled last, so updateGame does not meet a half-built screen.
    _texturesReady = true;
    schedule([this](float dt) { updateGame(dt); }, kUpdateTimer, kUpdateInterval);
}

void GameScene::initUIResource() {
    // The order carries dependencies. The bottom bar yields the scale t for the later parts, the
    // nets must exist before addCannon hands them its pivot, and the resolver takes pointers to
    // controllers created above it. The opening state follows the cannon and level view because it
    // updates both, and input is enabled after them.
    const engine::Size win = winSize();
    addBackground(win);
    const float t = addBottomBar(win);
    _fishController = engine::makeRef<OZFishController>(this);
    addNets();
    addEnergyDial(win, t);
    addTopBar(win, t);
    addCannon(win, t);
    addGoldCounter(win, t);
    addMagicItems(win, t);
    addCatchResolver();
    addLevelView(win, t);
    addGoldWallButton(t);
    addLowGoldCountDown(t);
    showOpeningState();
    enablePlayInput();
    resumeDoubleExperience();
}

void GameScene::addBackground(const engine::Size& win) {
    const float w = win.width, h = win.height;
    char background[32];
    std::snprintf(background, sizeof background, "bj0%d.jpg",
                  DataEnvironment::sharedData()->getCurFishery());
    _background = engine::Sprite::create(background);
    if (!_background) _background = engine::Sprite::create();
    const engine::Size bgSize = _background->getContentSize();
    // An empty fallback sprite can have no size, and dividing by it would give an infinite scale.
    // Otherwise the two axes stretch separately to fill the window: a 960 by 640 picture in a 1440
    // by 800 window gets 1.5 and 1.25.
    if (bgSize.width > 0.0f && bgSize.height > 0.0f) {
        _background->setScaleX(w / bgSize.width);
        _background->setScaleY(h / bgSize.height);
    }
    _background->setPosition(w / 2.0f, h / 2.0f);
    addChild(_background, kZBackground);
}

float GameScene::addBottomBar(const engine::Size& win) {
    const float w = win.width;
    _bottomBar = engine::Sprite::create(kBottomBarPicture);
    if (!_bottomBar) _bottomBar = engine::Sprite::create();
    const engine::Size barSize = _bottomBar->getContentSize();
    // The scale used across the interface is window width over bar width; a bar without width
    // gives 1 instead of a division by zero.
    const float t = barSize.width > 0.0f ? w / barSize.width : 1.0f;
    _bottomScale = t;
    _bottomBar->setScaleX(t);
    // A wider window scales the height as well, a narrower one squeezes just the width. For a bar
    // 800 by 60, a 1200 window gives t = 1.5 and y = (30 - 4) * 1.5 = 39; a 600 window gives t =
    // 0.75, full height and y = 26.
    if (t > 1.0f) {
        _bottomBar->setScaleY(t);
        _bottomBar->setPosition(w / 2.0f, (barSize.height / 2.0f - 4.0f) * t);
    } else {
        _bottomBar->setPosition(w / 2.0f, barSize.height / 2.0f - 4.0f);
    }
    addChild(_bottomBar, kZBottomBar);
    return t;
}

void GameScene::addNets() {
    _netController = engine::makeRef<OZNetController>();
    if (engine::Node* batch = _netController->getNetBatchNode()) {
        batch->setPosition(0.0f, 0.0f);
        addChild(batch, kZNets);
    }
}

void GameScene::addEnergyDial(const engine::Size& win, float t) {
    const float w = win.width;
    _energyDial = frameSprite("game_energy.png");
    _energyDialBackground = frameSprite("game_energy_bg.png");
    for (engine::Sprite* dial : {_energyDialBackground, _energyDial}) {
        // updateEnergry later turns _energyDial alone. The central anchor makes it rotate in place
        // over the background, which shares its position and scale.
        dial->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        if (t > 1.0f) {
            dial->setScale(t);
            dial->setPosition(w / 2.0f, 50.0f * t);
        } else {
            dial->setPosition(w / 2.0f, 50.0f);
        }
    }
    addChild(_energyDialBackground, kZEnergy);
    addChild(_energyDial, kZEnergy);
}

void GameScene::addTopBar(const engine::Size& win, float t) {
    _topBarController = engine::makeRef<OZTopBarController>();
    // The bar reports back to this scene, so the delegate is set before its view is shown.
    _topBarController->setDelegate(this);
    if (OZTopBarView* view = _topBarController->getView()) {
        view->setPosition(win.width - 70.0f * t, 50.0f * t);
        addChild(view, kZTopBar);
    }
}

void GameScene::addCannon(const engine::Size& win, float t) {
    _gunController = engine::makeRef<OZGunController>();
    if (OZGunView* view = _gunController->getView()) {
        view->setPosition(win.width / 2.0f, 50.0f * t);
        addChild(view, kZGun);
        // On a window narrower than the bottom bar (t < 1) the cannon sits
        // lower: lift its +/- buttons so they stay wholly on screen.
        if (engine::Menu* buttons = view->getMenu()) {
            // Starting at zero means only buttons below the window's bottom edge cause a shift.
            // With the view at y 37.5, the menu at 0 and a button's lower edge at -50, the lowest
            // value is -12.5 and the menu moves up by 12.5.
            float lowest = 0.0f;
            for (engine::Node* item : buttons->getChildren()) {
                const engine::Rect box = item->getBoundingBox();
                // The button box is relative to its menu and the menu to the cannon view, so both
                // offsets are added to get a height in this layer.
                const float bottom = view->getPositionY() + buttons->getPositionY() + box.getMinY();
                lowest = std::min(lowest, bottom);
            }
            if (lowest < 0.0f) buttons->setPositionY(buttons->getPositionY() - lowest);
        }
        // Bullets leave from this cannon's muzzle, in its direction.
        _netController->setCannonPivot(view->getPosition());
    }
    // Begins with the ordinary cannon; showOpeningState switches the laser on afterwards if the
    // saved energy is already full. In the opposite order a full charge would be lost on entry.
    _gunController->setLaserGun(false);
}

void GameScene::addGoldCounter(const engine::Size& win, float t) {
    _moneyController = engine::makeRef<OZMoneyController>();
    if (OZMoneyView* view = _moneyController->getView()) {
        view->setPosition(win.width / 2.0f - 240.0f * t, t > 1.0f ? 26.0f * t : 26.0f);
        addChild(view, kZGold);
    }
}

void GameScene::addMagicItems(const engine::Size& win, float t) {
    _daojuController = engine::makeRef<OZDaojuController>();
    _daojuController->setDelegate(this);
    if (OZDaojuView* view = _daojuController->getView()) {
        view->setPosition(win.width / 2.0f + 210.0f * t, 30.0f * t);
        addChild(view, kZMagic);
    }
}

void GameScene::addCatchResolver() {
    // The resolver gets plain pointers, not references of its own, so each controller must be
    // created before this point and must not be replaced while the resolver lives.
    OZCatchResolver::Context context;
    context.layer = this;
    context.fishController = _fishController.get();
    context.netController = _netController.get();
    context.gunController = _gunController.get();
    context.moneyController = _moneyController.get();
    context.daojuController = _daojuController.get();
    // The level-up callback hands the award from upgrate back to the resolver; the scene itself
    // does not add it to the balance.
    context.levelUp = [this] { return upgrate(); };
    context.experienceChanged = [this] {
        // The level view is looked up when the callback runs, because addLevelView comes later in
        // the build and may also produce no view.
        if (_levelView) _levelView->setProgress();
    };
    _catchResolver = std::make_unique<OZCatchResolver>(std::move(context));
}

void GameScene::addLevelView(const engine::Size& win, float t) {
    _levelView = OZLevelView::create();
    if (_levelView) {
        _levelView->setPosition(155.0f * t, win.height - 40.0f * t);
        addChild(_levelView, kZLevel);
    }
}

void GameScene::addGoldWallButton(float t) {
    // With this setting on, no button is created at all, and _goldButton stays unset.
    if (engine::SettingsStore::getInstance().getBoolForKey(dataKey::kHideWall)) return;
    engine::MenuItem* item = engine::MenuItemImage::createWithFrameNames(
        "btn_gold.png", "btn_gold_tap.png", std::string(),
        [this](engine::Ref* sender) { jifenqiangCallBack(sender); });
    if (!item) return;
    item->setScale(t);
    engine::Menu* menu = engine::Menu::create({item});
    menu->setPosition(65.0f * t, 50.0f * t);
    addChild(menu, kZGoldButton);
    _goldButton = menu;
}

void GameScene::addLowGoldCountDown(float t) {
    _countDown = OZTimeCountDown::create();
    if (_countDown) {
        _countDown->setPosition(130.0f * t, 70.0f * t);
        // Hidden until setCountDown finds the balance at or below kLowGold, so a player with
        // enough gold does not see it flash up.
        _countDown->setVisible(false);
        addChild(_countDown, kZCountDown);
    }
}

void GameScene::showOpeningState() {
    DataEnvironment* data = DataEnvironment::sharedData();
    // _energy is still zero here, so adding the saved amount restores it. A full value arms the
    // laser straight away.
    updateEnergry(static_cast<float>(data->getCurEnergry()));
    if (_levelView) _levelView->setProgress();

    // About one entry in six asks for a rating, and only while the stored rating value is 0.
    if (lrand48() % 6 == 0 &&
        engine::SettingsStore::getInstance().getIntegerForKey(dataKey::kDataRated) == 0) {
        onRateItPopUp();
    }

    const int fishery = data->getCurFishery();
    // Fisheries 2 to 4 have an entry notice, with the number forming the text key: fishery 3 looks
    // up ENTER_FISHERY3. Other numbers show nothing.
    if (fishery >= 2 && fishery <= 4) {
        if (OZTopPopup* popup = OZTopPopup::sharedPopup()) {
            // Removing the popup from its old parent could release the last reference to it, so
            // this one keeps it alive until addChild takes it over.
            engine::RefPtr<OZTopPopup> keep(popup);
            // Keep its timers: a notice already under way goes on here.
            popup->removeFromParent(false);
            addChild(popup, kZTopNotice);
            char key[32];
            std::snprintf(key, sizeof key, "ENTER_FISHERY%d", fishery);
            popup->showImageAndText(kNoticePicture, OZUtils::getLocaleString(key).c_str(), false);
        }
    }

    // About one entry in five gets this far, and onUpdatePopUp then shows nothing unless the
    // stored update flag is set.
    if (lrand48() % 5 == 0) onUpdatePopUp();
}

void GameScene::enablePlayInput() {
    // The handlers take whole lists of touches, which this mode delivers; fireAtPoints relies on
    // seeing all fingers of one lift together.
    setTouchMode(engine::TouchMode::AllAtOnce);
    setTouchEnabled(true);
    setKeypadEnabled(true);
}

void GameScene::resumeDoubleExperience() {
    DataEnvironment* data = DataEnvironment::sharedData();
    // Time left over from an earlier session brings back the factor of 2 at once, without waiting
    // for a new notice.
    if (data->getDoubleExpTime() > 0.0f) data->setDoubleExp(2);
}

// The game ------------------------------------------------------------------------

void GameScene::updateGame(float dt) {
    // Timers and fish groups run before the resolver check, so they go on even if no resolver
    // exists.
    setCountDown(dt);
    if (_fishController) _fishController->addFishGroup(dt);
    if (!_catchResolver) return;
    // Shots already paid for resolve whatever the cannon does now: a swap
    // (gun type 0) or the laser must not leave bullets and nets unresolved.
    _catchResolver->collisionDetectionByBullet();
    _catchResolver->collisionDetectionByNet();
    // Only while a beam is out.
    _catchResolver->collisionDetectionByLaser();
}

void GameScene::addAdView() {
    if (DataEnvironment::sharedData()->isRemoveAd()) return;
    // Each call flips the state: one interval shows the ad, the next hides it. With ads removed,
    // neither the platform nor the flag is touched.
    AdsAndroid::showAndroidAds(!_adShown);
    _adShown = !_adShown;
}

void GameScene::setCountDown(float dt) {
    DataEnvironment* data = DataEnvironment::sharedData();
    _adTimer += dt;
    _musicTimer += dt;
    _saveTimer += dt;

    if (_adTimer >= kAdSeconds) {
        addAdView();
        _adTimer = 0.0f;
    }

    // The gift timer runs only while gold is at or below kLowGold. Rising above it discards the
    // waiting time, so the next shortage starts a full wait again.
    if (data->getCurGold() > kLowGold) {
        if (_countDown) _countDown->setVisible(false);
        _giftTimer = 0.0f;
    } else {
        if (_countDown) _countDown->setVisible(true);
        _giftTimer += dt;
        // The timer restarts even when the gift cannot be placed, so a missing controller or
        // countdown view does not cause a new attempt on every tick.
        if (_giftTimer > kGiftSeconds) {
            _giftTimer = 0.0f;
            if (_moneyController && _countDown) {
                const engine::Vec2 at = _countDown->getPosition();
                if (OZPrizeView* prize = _moneyController->addGold(at, kGiftGold)) {
                    addChild(prize, kZPrize);
                }
                if (engine::Sprite* coin = _moneyController->addCoin(at)) addChild(coin);
            }
        }
    }
    // Read after the timer may have been reset, so right after a gift the display jumps back to
    // the full kGiftSeconds.
    if (_countDown) _countDown->setTime(kGiftSeconds - _giftTimer);

    // A negative result means the time has run out. Clearing the pointer lets the next notice
    // create a fresh view.
    if (_doubleExpView && _doubleExpView->setTime(dt) < 0.0f) {
        _doubleExpView->removeFromParent();
        _doubleExpView = nullptr;
    }

    // Expiry takes the same steps as cancelTaskBoard: the board's event is removed while the board
    // is still attached, and the null pointer lets showTaskBoard accept the next task.
    if (_taskBoard && _taskBoard->setTime(dt) < 0.0f) {
        _taskBoard->removeEvent();
        _taskBoard->removeFromParent();
        _taskBoard = nullptr;
    }

    if (_musicTimer > kMusicSeconds) {
        _musicTimer = 0.0f;
        OZAudioManager::sharedManager()->playBackGroudMusic(true);
    }

    if (_saveTimer > kSaveSeconds) {
        _saveTimer = 0.0f;
        // The periodic save goes through the background variant, as it happens during play; settle
        // uses the plain save at the end.
        data->saveDataInBackground();
    }
}

void GameScene::updateEnergry(float amount) {
    // Adds to the charge and does not cap it, so _energy can exceed _energyMax while the dial
    // stops at 180. Reaching the maximum arms the laser; this method does not disarm it.
    _energy += amount;
    float rotation = 0.0f;
    if (_energy >= _energyMax) {
        if (_gunController) _gunController->setLaserGun(true);
        rotation = 180.0f;
    } else {
        // The dial covers half a turn, so half the maximum charge shows as 90 degrees.
        rotation = _energy * 180.0f / _energyMax;
    }
    if (_energyDial) _energyDial->setRotation(rotation);
    // The stored value is a whole number: 12.7 is kept as 12, and the fraction is lost when the
    // play scene is next entered.
    DataEnvironment::sharedData()->setCurEnergry(static_cast<int>(_energy));
}

int GameScene::upgrate() {
    DataEnvironment* data = DataEnvironment::sharedData();
    OZAudioManager::sharedManager()->playUpgrateMusic();
    // Both opening texts and the award are fetched before formatting. The values go in as level,
    // award, fishery and gun, so the localized text has to expect that order.
    const std::string fisheryText = data->checkFisheryOpen();
    const std::string gunText = data->checkGunOpen();
    const int award = data->getAwardGoldByLevel();
    const std::string text =
        OZUtils::formatText(OZUtils::getLocaleString("LEVEL_UP_TIP"),
                            {engine::Value(data->getCurLevel()), engine::Value(award),
                             engine::Value(fisheryText), engine::Value(gunText)});
    if (OZTopPopup* popup = OZTopPopup::sharedPopup()) {
        popup->showImageAndText(kNoticePicture, text.c_str(), false);
    }
    return award;
}

// Hits and catches -------------------------------------------------------------------

void GameScene::collisionDetectionByBullet() {
    // This and the similar methods below forward to the resolver and do nothing until
    // addCatchResolver has run or once the destructor has reset it.
    if (_catchResolver) _catchResolver->collisionDetectionByBullet();
}

void GameScene::collisionDetectionByNet() {
    if (_catchResolver) _catchResolver->collisionDetectionByNet();
}

void GameScene::collisionDetectionByLaser() {
    if (_catchResolver) _catchResolver->collisionDetectionByLaser();
}

void GameScene::catchFish(OZFishNode* fish, bool withExperience) {
    if (_catchResolver) _catchResolver->catchFish(fish, withExperience);
}

bool GameScene::fishIsInScreen(const engine::Vec2& point, const engine::Size& size) const {
    return OZCatchResolver::fishIsInScreen(point, size);
}

int GameScene::runningItem() const {
    // Reports 0 when there is no item controller. The catch methods ask for the item at the moment
    // of the call, so they pass on the one running then.
    return _daojuController ? _daojuController->getRunningItem() : 0;
}

void GameScene::catchFishByMagic(const engine::Rect& rect, MagicType type) {
    if (_catchResolver) _catchResolver->catchFishByMagic(rect, type, runningItem());
}

void GameScene::catchFishByNet(const engine::Vec2& point) {
    if (_catchResolver) _catchResolver->catchFishByNet(point, runningItem());
}

void GameScene::magicItemStarted(MagicType type) {
    if (_catchResolver) _catchResolver->openMagicItem(runningItem(), type);
}

void GameScene::magicItemFinished(MagicType) {
    if (_catchResolver) _catchResolver->finishMagicItem(runningItem());
}

// Double experience and the task board ---------------------------------------------

void GameScene::showDoubleExp(engine::Ref*) {
    // The first notice creates the view and later ones reuse it, so repeated notices do not pile
    // up views on the layer.
    if (!_doubleExpView) {
        _doubleExpView = OZTimeDownForDoubleExp::create();
        if (!_doubleExpView) return;
        const float s = DataEnvironment::sharedData()->getScaleX();
        _doubleExpView->setPosition(10.0f * s, 120.0f * s);
        addChild(_doubleExpView, kZDoubleExp);
        // A saved double experience resumes as it was.
        if (_doubleExpView->getRemaining() > 0.0f) return;
    }
    // Reached by a new view with nothing left on it and by each notice while a view exists. Only a
    // newly created view with saved time skips this step.
    _doubleExpView->addTime();
}

void GameScene::showTaskBoard(engine::Ref* record) {
    // One board at a time: a task announced while another board is up is ignored and the running
    // one keeps its data.
    if (_taskBoard) return;
    _taskBoard = OZTaskBoard::create();
    if (!_taskBoard) return;
    const float s = DataEnvironment::sharedData()->getScaleX();
    _taskBoard->setPosition(10.0f * s, winSize().height - 200.0f * s);
    addChild(_taskBoard, kZTaskBoard);
    _taskBoard->setData(OZEventBus::payloadOf(record));
}

void GameScene::cancelTaskBoard(engine::Ref*) {
    // Returns quietly when the board has already expired in setCountDown, so a late stop event
    // does no harm.
    if (!_taskBoard) return;
    _taskBoard->removeEvent();
    _taskBoard->removeFromParent();
    _taskBoard = nullptr;
}

// Dialogs ------------------------------------------------------------------------------

void GameScene::showDialog(engine::Node* dialog, const engine::Vec2& position, int zOrder) {
    // The pause and the dialog flag both outlast this call. While the flag is set, shots, the back
    // key and the task, pause and shop entries return early, which keeps a second dialog from
    // opening over the first through them.
    engine::Director::getInstance().pause();
    dialog->setPosition(position);
    addChild(dialog, zOrder);
    DataEnvironment::sharedData()->setShowDialog(true);
}

void GameScene::onTask() {
    if (DataEnvironment::sharedData()->isShowDialog()) return;
    OZAudioManager::sharedManager()->playEffectBu();
    // The controller is held in a member so that it outlives this call while its view is on
    // screen; opening the list again replaces it. If it has no view, the method leaves before
    // anything is paused.
    _missionController = engine::makeRef<OZMissionController>();
    OZMissionView* view = _missionController->getView();
    if (!view) return;
    const float h = winSize().height;
    // The list is added one window up and the layer moves one window down,
    // so it covers the screen while the game stays where it was.
    showDialog(view, engine::Vec2(0.0f, h), kZMission);
    // With a window height of 600 the list sits at 600 inside the layer and the layer at -600, so
    // the list appears at 0 on screen.
    setPosition(0.0f, -h);
}

void GameScene::onPause() {
    if (DataEnvironment::sharedData()->isShowDialog()) return;
    OZAudioManager::sharedManager()->playEffectBu();
    _settingController = engine::makeRef<OZSettingController>();
    if (OZSettingView* view = _settingController->getView()) {
        showDialog(view, engine::Vec2(0.0f, 0.0f), kZSetting);
    }
}

void GameScene::onShopping() {
    if (DataEnvironment::sharedData()->isShowDialog()) return;
    OZAudioManager::sharedManager()->playEffectBu();
    _storeController = engine::makeRef<OZStoreController>();
    if (OZStoreView* view = _storeController->getView()) {
        showDialog(view, engine::Vec2(0.0f, 0.0f), kZStore);
    }
}

void GameScene::onRateItPopUp() {
    if (OZRateItePopUp* popup = OZRateItePopUp::create()) {
        showDialog(popup, engine::Vec2(0.0f, 0.0f), kZRate);
    }
}

void GameScene::onUpdatePopUp() {
    // The stored flag is checked before the popup is created, so a draw that comes up in
    // showOpeningState has no effect when no update is due.
    if (!engine::SettingsStore::getInstance().getBoolForKey(dataKey::kNeedUpdate)) return;
    if (OZUpdatePopup* popup = OZUpdatePopup::create()) {
        showDialog(popup, engine::Vec2(0.0f, 0.0f), kZUpdate);
    }
}

void GameScene::resumeLoading() {
    // The game stays paused under any open panel (the foreground has just
    // resumed the frame loop); the loading view shown over it fills all
    // the same.
    if (DataEnvironment::sharedData()->isShowDialog()) {
        engine::Director::getInstance().pause();
        return;
    }
    // With no panel open, the settings panel is shown and pauses the game, so the player returns
    // to a standstill and not to running play.
    onPause();
}

void GameScene::jifenqiangCallBack(engine::Ref*) {
    OZAudioManager::sharedManager()->playEffectBu();
    AdsAndroid::showAdWall();
}

// Input --------------------------------------------------------------------------------

void GameScene::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    // A touch that begins while play input is blocked (a magic item drag,
    // the laser, a loading view) fires nothing when it ends, whatever
    // unblocked input in between: the item bar may hear the touch first.
    const bool blocked = DataEnvironment::sharedData()->isNotTouchMainLayer();
    for (engine::Touch* touch : touches) {
        if (blocked) {
            _blockedTouches.insert(touch->getId());
        } else {
            // Touch ids can come round again, so an unblocked start clears any old mark; otherwise
            // a new touch could be refused because of an earlier one.
            _blockedTouches.erase(touch->getId());
        }
    }
    // Blocked touches still turn the cannon; the block concerns firing alone.
    aimAt(touches);
}

void GameScene::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    aimAt(touches);
}

void GameScene::onTouchesCancelled(const std::vector<engine::Touch*>& touches) {
    // A cancelled touch fires nothing, but its mark must go so that it does not cling to a later
    // touch with the same id.
    for (engine::Touch* touch : touches) _blockedTouches.erase(touch->getId());
}

void GameScene::aimAt(const std::vector<engine::Touch*>& touches) {
    if (!_gunController) return;
    for (engine::Touch* touch : touches) {
        // With several fingers the last one in the list decides the direction. The point is
        // remembered so that turnCannon and fireAtAim continue from where the player last aimed.
        _gunController->setGunRotationWithPoint(touch->getLocation());
        _aimPoint = touch->getLocation();
        _hasAim = true;
    }
}

void GameScene::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    std::vector<engine::Touch*> free;
    for (engine::Touch* touch : touches) {
        // erase returns 0 when the id was not marked, meaning the touch began unblocked and may
        // fire. For a marked one the same call removes the mark.
        if (_blockedTouches.erase(touch->getId()) == 0) free.push_back(touch);
    }
    std::vector<engine::Vec2> points;
    for (engine::Touch* touch : free) points.push_back(touch->getLocation());
    fireAtPoints(points);
}

void GameScene::fireAtPoints(const std::vector<engine::Vec2>& points) {
    DataEnvironment* data = DataEnvironment::sharedData();
    if (!_texturesReady || data->isNotTouchMainLayer() || data->isShowDialog()) return;
    if (points.empty()) return;
    // Leaving (or covered by a screen about to be pushed): a shot now would
    // be paid on a scene that never resolves it.
    if (OZSceneManager::isChangingScene()) return;

    // The gun is read once, so every shot of this lift uses the same type even if firing the first
    // one changes the current gun.
    const GunType gun = data->getCurGunType();
    // An empty balance stops even a laser shot, though the laser itself costs no gold. About one
    // try in five opens the shop instead.
    if (data->getCurGold() < 1) {
        if (lrand48() % 5 == 0) onShopping();
        return;
    }
    if (gun == kGunNone) return;

    for (const engine::Vec2& point : points) {
        // A laser shot blocks play input, and a balance spent by an earlier
        // finger of the same lift leaves nothing to shoot with.
        if (data->isNotTouchMainLayer() || data->getCurGold() < 1) break;
        fireAt(point, gun);
    }
}

// Keys and gamepads -------------------------------------------------------------------

bool GameScene::acceptsPlayControls() const {
    return _texturesReady && !DataEnvironment::sharedData()->isShowDialog();
}

engine::Vec2 GameScene::gunPivot() const {
    OZGunView* view = _gunController ? _gunController->getView() : nullptr;
    // Without a cannon view the pivot falls back to the middle of the window's bottom edge, so
    // aiming still has an origin.
    return view ? view->getPosition() : engine::Vec2(winSize().width / 2.0f, 0.0f);
}

engine::Vec2 GameScene::getAimPoint() const {
    if (_hasAim) return _aimPoint;
    const engine::Vec2 pivot = gunPivot();
    // Before any aim exists the point lies straight above the pivot, halfway to the top: a pivot
    // at y 50 in a 600-high window gives 325.
    return engine::Vec2(pivot.x, pivot.y + (winSize().height - pivot.y) / 2.0f);
}

void GameScene::turnCannon(float degrees) {
    if (!_gunController) return;
    const engine::Vec2 pivot = gunPivot();
    const engine::Vec2 from = getAimPoint() - pivot;
    float distance = std::sqrt(from.x * from.x + from.y * from.y);
    // An aim on (or below) the pivot's line swings up from straight ahead.
    const float minDistance = (winSize().height - pivot.y) / 4.0f;
    // A minimum distance keeps the direction well defined when the aim lies almost on the pivot.
    // The negated comparison also replaces a NaN distance, which a plain less-than test would let
    // through.
    if (!(distance >= minDistance)) distance = minDistance;
    // The angle is measured from straight up and grows to the right, hence x before y in atan2,
    // and sine for x and cosine for y below. From straight up at distance 200, a turn of 30
    // degrees, if kMaxTurn allows it, moves the aim 100 right and about 173 up from the pivot.
    float angle = from.y > 0.0f ? std::atan2(from.x, from.y) * 180.0f / 3.14159265f : 0.0f;
    angle = std::clamp(angle + degrees, -kMaxTurn, kMaxTurn);
    const float radians = angle * 3.14159265f / 180.0f;
    _aimPoint = pivot + engine::Vec2(distance * std::sin(radians), distance * std::cos(radians));
    _hasAim = true;
    _gunController->setGunRotationWithPoint(_aimPoint);
}

void GameScene::fireAtAim() {
    // Passes a single point through the same gold, dialog and scene-change checks as a lifted
    // finger.
    fireAtPoints({getAimPoint()});
}

void GameScene::switchCannon(bool next) {
    if (!acceptsPlayControls() || !_gunController) return;
    OZGunView* view = _gunController->getView();
    if (!view) return;
    if (next) {
        view->addGun();
    } else {
        view->subGun();
    }
}

bool GameScene::useMagicAtAim(MagicType type) {
    if (!acceptsPlayControls() || !_daojuController) return false;
    OZDaojuView* view = _daojuController->getView();
    // The result tells the caller whether the item was used; a missing view counts as not used.
    return view && view->useMagicAt(type, getAimPoint());
}

void GameScene::fireAt(const engine::Vec2& point, GunType gun) {
    DataEnvironment* data = DataEnvironment::sharedData();
    // Expects the checks of fireAtPoints to have passed: a finished build supplies the controllers
    // used here without null tests. Turning comes first because the bullet below takes its
    // rotation from the cannon.
    _gunController->setGunRotationWithPoint(point);
    float charge = 0.0f;
    if (gun == kGunLaser) {
        // Blocks further play input, which also ends the loop in fireAtPoints, so one lift with
        // several fingers releases a single beam.
        data->setNotTouchMainLayer(true);
        if (engine::Sprite* beam = _gunController->releaseLaser()) addChild(beam, kZLaser);
        // The laser is paid for with the whole charge and no gold. Adding a charge of 0 through
        // updateEnergry afterwards brings the dial and the stored value down to zero as well.
        _energy = 0.0f;
        charge = 0.0f;
        if (_catchResolver) _catchResolver->beginLaserShot();
    } else {
        OZAudioManager::sharedManager()->playFireMusic();
        // The price is the gun's number times the fishery rate, cut to whole gold: gun 3 at a rate
        // of 2 costs 6.
        _moneyController->addGoldNumber(-static_cast<int>(gun * data->getRateByFishery()));
        _netController->addBullet(gun, point, _gunController->getGunRotation());
        // Bigger guns charge the laser faster: the last gun adds 1.0 per shot and each step below
        // it 0.03 less, so two steps down adds 0.94.
        charge = 1.0f - 0.03f * static_cast<float>(kLastGun - gun);
    }
    updateEnergry(charge);
    _gunController->shoot();
    if (_topBarController) _topBarController->hideMenu();
}

void GameScene::keyBackClicked() {
    if (DataEnvironment::sharedData()->isShowDialog()) return;
    // Nothing is saved here; settle does that when the scene is cleaned up or destroyed.
    OZSceneManager::goPlay(kSceneTagFisherySelect);
}

void GameScene::keyMenuClicked() {
    // onPause checks the dialog flag itself, so pressing the key under an open dialog changes
    // nothing.
    onPause();
}
