#pragma once
// The fishing screen (scene tag 0). Built in two steps: create() shows the
// loading view and starts loading the eight play textures; when the last
// one has arrived the sheets are registered, the screen is built from its
// controllers (fish, nets, cannon, gold, magic items, top bar) and the game
// runs: updateGame every 0.05 s (play timers, spawning, hit detection),
// touches that aim (began, moved) and fire (ended), the laser energy dial,
// the level-up notice and the dialogs opened over the game.
//
// While a dialog is open (isShowDialog) the frame loop is paused, touches
// fire nothing and the back and menu keys are left to the dialog.
//
// Leaving: once another scene has been asked for, touches fire nothing.
// When it is replaced it settles what is under way (catch reports of a laser
// shot or items, prizes not yet credited) and saves the player data; then
// it stops listening, posts "OZEVENT_EXIT_MAIN_GAMEVIEW" (only if it ever
// ran) and releases its controllers. The player data is also saved by the
// autosave timer and by going to the background. Main thread only.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "app/OZPlaySceneHooks.h"
#include "engine/Connection.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"
#include "play/OZDaojuController.h"
#include "play/OZPlayControls.h"
#include "play/OZTopBarController.h"

namespace engine {
class Sprite;
class Texture2D;
class Touch;
}  // namespace engine

class OZCatchResolver;
class OZFishController;
class OZFishLoadView;
class OZFishNode;
class OZGunController;
class OZLevelView;
class OZMissionController;
class OZMoneyController;
class OZNetController;
class OZSettingController;
class OZStoreController;
class OZTaskBoard;
class OZTimeCountDown;
class OZTimeDownForDoubleExp;

class GameScene : public engine::Layer,
                  public OZTopBarControllerDelegate,
                  public OZDaojuControllerDelegate,
                  public OZPlaySceneHooks,
                  public OZPlayControls {
  public:
    static constexpr float kUpdateInterval = 0.05f;
    static constexpr float kEnergyMax = 500.0f;
    static constexpr float kAdSeconds = 90.0f;
    static constexpr float kGiftSeconds = 60.0f;
    static constexpr float kMusicSeconds = 600.0f;
    static constexpr float kSaveSeconds = 60.0f;
    /// Gold above this hides the low-gold countdown.
    static constexpr int kLowGold = 199;
    static constexpr int kGiftGold = 10;
    static constexpr int kTextureCount = 8;
    static constexpr const char* kBottomBarPicture = "game_bottom_bg.png";

    // z-orders of the screen's elements.
    static constexpr int kZBackground = 0;
    static constexpr int kZLaser = 50;
    static constexpr int kZPrize = 120;
    static constexpr int kZEnergy = 201;
    static constexpr int kZBottomBar = 202;
    static constexpr int kZNets = 202;
    static constexpr int kZTopBar = 203;
    static constexpr int kZGun = 204;
    static constexpr int kZGold = 205;
    static constexpr int kZMagic = 206;
    static constexpr int kZLevel = 208;
    static constexpr int kZCountDown = 208;
    static constexpr int kZGoldButton = 209;
    static constexpr int kZTaskBoard = 209;
    static constexpr int kZDoubleExp = 210;
    static constexpr int kZMission = 302;
    static constexpr int kZSetting = 303;
    static constexpr int kZStore = 304;
    static constexpr int kZRate = 305;
    static constexpr int kZUpdate = 306;
    static constexpr int kZLoading = 1000;
    static constexpr int kZTopNotice = 2000;

    /// The play textures in the order they are asked for, and the sheets
    /// registered (each with the picture of its base name) once all arrived.
    static const std::vector<std::string>& textureFiles();
    static const std::vector<std::string>& sheetFiles();

    static GameScene* create();
    bool init() override;
    ~GameScene() override;

    // Top bar (OZTopBarControllerDelegate) -------------------------------------
    /// The mission list, shown in place by moving this layer down one window.
    void onTask() override;
    /// The settings (pause) panel; also the menu key and the foreground.
    void onPause() override;
    /// The store; also a tap with no gold, one time in five.
    void onShopping() override;

    // Magic items (OZDaojuControllerDelegate) -----------------------------------
    void catchFishByMagic(const engine::Rect& rect, MagicType type) override;
    void catchFishByNet(const engine::Vec2& point) override;
    /// Each item reports its catches once, when it has made its last.
    void magicItemStarted(MagicType type) override;
    void magicItemFinished(MagicType type) override;

    // Foreground (OZPlaySceneHooks) ------------------------------------------------
    /// Opens the pause panel unless a panel is showing; either way the game
    /// stays paused until the player closes it (the loading view shown over
    /// it fills while paused).
    void resumeLoading() override;

    /// Level-up reaction (sound, fishery opening and cannon texts, notice);
    /// returns the award gold, which the caller pays with the catch.
    int upgrate();
    /// Adds laser energy; a full dial brings the laser cannon in.
    void updateEnergry(float amount);
    void onRateItPopUp();
    /// Only when the settings flag "NEED_UPDATE" is set.
    void onUpdatePopUp();
    /// Bus handlers of "OZEVENT_BEGIN_TIMING_TASK" / "OZEVENT_STOP_TIMING_TASK".
    void showTaskBoard(engine::Ref* record);
    void cancelTaskBoard(engine::Ref* record);
    /// Handler of "K_USER_DOUBLE_EXP_OBSERVER".
    void showDoubleExp(engine::Ref* object);
    /// The gold button: the host's offer wall.
    void jifenqiangCallBack(engine::Ref* sender);

    /// The periodic update (every 0.05 s once the screen is built).
    void updateGame(float dt);
    /// The play timers of one update.
    void setCountDown(float dt);

    // Hit detection and catches (done by the catch resolver).
    void collisionDetectionByBullet();
    void collisionDetectionByNet();
    void collisionDetectionByLaser();
    void catchFish(OZFishNode* fish, bool withExperience);
    /// The screen test of the hit detection: the box from point with size
    /// overlaps the window.
    bool fishIsInScreen(const engine::Vec2& point, const engine::Size& size) const;

    // Input ---------------------------------------------------------------------------
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    /// A touch that began while play input was blocked fires nothing.
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
    /// Back: the fishery selection. Menu: the pause panel.
    void keyBackClicked() override;
    void keyMenuClicked() override;
    void onEnter() override;
    /// The scene is going (replaced, or the program ends): what is still
    /// under way is settled before its actions stop (see settle()).
    void cleanup() override;

    // Keys and gamepads (OZPlayControls) ------------------------------------------
    bool acceptsPlayControls() const override;
    void turnCannon(float degrees) override;
    void fireAtAim() override;
    void switchCannon(bool next) override;
    bool useMagicAtAim(MagicType type) override;
    engine::Vec2 getAimPoint() const override;

  private:
    // Tests and tools read the screen's parts and timers through this.
    friend class GameSceneProbe;

    void loadTexture();
    void loadingCallBack(size_t index, engine::Texture2D* texture);
    /// Registers the sheets, builds the screen and starts the update.
    void buildScreen();
    /// Builds the play screen, one part at a time, in drawing and wiring
    /// order (the catch resolver needs the controllers before it).
    void initUIResource();
    void addBackground(const engine::Size& win);
    /// Adds the bottom bar and returns its factor t (see getBottomScale),
    /// by which the other bottom parts are placed.
    float addBottomBar(const engine::Size& win);
    void addNets();
    void addEnergyDial(const engine::Size& win, float t);
    void addTopBar(const engine::Size& win, float t);
    void addCannon(const engine::Size& win, float t);
    void addGoldCounter(const engine::Size& win, float t);
    void addMagicItems(const engine::Size& win, float t);
    void addCatchResolver();
    void addLevelView(const engine::Size& win, float t);
    /// The offer-wall button, unless the settings hide the wall.
    void addGoldWallButton(float t);
    void addLowGoldCountDown(float t);
    /// The energy dial and level bar as saved, and the opening popups
    /// (rate, the fishery's notice, update).
    void showOpeningState();
    void enablePlayInput();
    /// A double experience saved with time left goes on.
    void resumeDoubleExperience();
    void addAdView();
    /// Pauses the frame loop, adds the dialog and sets the dialog flag.
    void showDialog(engine::Node* dialog, const engine::Vec2& position, int zOrder);
    void aimAt(const std::vector<engine::Touch*>& touches);
    /// Once, when the scene goes: the reports of a laser shot or magic items
    /// under way are posted, prizes still showing are credited, and the
    /// player data is saved, so nothing won is lost.
    void settle();
    /// The magic item whose catch is being made, 0 for none.
    int runningItem() const;
    /// The end of a touch (or a key's shot) at each point, in order.
    void fireAtPoints(const std::vector<engine::Vec2>& points);
    void fireAt(const engine::Vec2& point, GunType gun);
    engine::Vec2 gunPivot() const;

    engine::RefPtr<OZFishController> _fishController;
    engine::RefPtr<OZNetController> _netController;
    engine::RefPtr<OZGunController> _gunController;
    engine::RefPtr<OZMoneyController> _moneyController;
    engine::RefPtr<OZTopBarController> _topBarController;
    engine::RefPtr<OZDaojuController> _daojuController;
    std::unique_ptr<OZCatchResolver> _catchResolver;
    // The last dialog controllers, kept while their views may be shown.
    engine::RefPtr<OZMissionController> _missionController;
    engine::RefPtr<OZSettingController> _settingController;
    engine::RefPtr<OZStoreController> _storeController;

    engine::Sprite* _background = nullptr;
    engine::Sprite* _bottomBar = nullptr;
    engine::Sprite* _energyDial = nullptr;
    engine::Sprite* _energyDialBackground = nullptr;
    engine::Node* _goldButton = nullptr;
    OZLevelView* _levelView = nullptr;
    OZTimeCountDown* _countDown = nullptr;
    engine::RefPtr<OZTimeDownForDoubleExp> _doubleExpView;
    engine::RefPtr<OZTaskBoard> _taskBoard;
    engine::RefPtr<OZFishLoadView> _loadView;

    float _energy = 0.0f;
    float _energyMax = kEnergyMax;
    float _adTimer = 0.0f;
    float _giftTimer = 0.0f;
    float _musicTimer = 0.0f;
    float _saveTimer = 0.0f;
    bool _adShown = false;
    bool _texturesReady = false;
    bool _buildPending = false;
    // Set on the first entry into the running scene: a scene dropped before
    // it ever ran (a second scene change in the same frame) leaves without
    // announcing an exit, which would switch the tasks off.
    bool _hasRun = false;
    bool _settled = false;
    int _texturesLoaded = 0;
    // The play pictures, held for as long as the scene lives: their sheets'
    // frames are looked up by name at any time (a fish kind not yet seen),
    // and the caches let go of what nobody holds when a screen is left.
    std::vector<engine::RefPtr<engine::Texture2D>> _sheetTextures;
    float _bottomScale = 1.0f;
    std::set<int> _blockedTouches;
    // Where the cannon last aimed (touch or key); unset until then.
    engine::Vec2 _aimPoint;
    bool _hasAim = false;
    engine::Connection _doubleExpNotices;
    engine::Connection _timingTaskBegins;
    engine::Connection _timingTaskStops;
};
