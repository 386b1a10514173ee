/*
 * Builds the settings panel and turns taps on it into stored settings, audio changes or delegate
 * calls. The init steps hang knobs, track buttons, captions and commands on one scaled node, so
 * that node has to exist before they run. The knobs start from the values in the player data
 * store. A switch tap then flips the stored value, updates the audio manager where sound is
 * concerned, and moves the knob to match. The command buttons change nothing themselves and pass
 * the tap to the weakly held delegate.
 */
#include "screens/OZSettingView.h"

#include <algorithm>
#include <vector>

#include "app/DataEnvironment.h"
#include "app/OZAudioManager.h"
#include "app/OZUtils.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/Sprite.h"
#include "screens/OZScreenLayout.h"

namespace {

constexpr const char* kCaptionFont = "Marker Felt";
constexpr float kCaptionSize = 24.0f;
constexpr float kMenuGap = 20.0f;

engine::Size winSize() {
    return engine::Director::getInstance().getWinSize();
}

// Gives one picture button, or null after logging when the item cannot be created; the null goes
// on to the caller's menu list.
engine::MenuItem* imageButton(const char* normal, const char* pressed,
                              engine::MenuItem::Callback action) {
    engine::MenuItem* item = engine::MenuItemImage::create(normal, pressed, std::move(action));
    if (!item) {
        engine::logError("settings: button picture '%s' is missing; the button is left out",
                         normal);
    }
    return item;
}

void playClick() {
    OZAudioManager::sharedManager()->playEffectBu();
}

}  // namespace

OZSettingView* OZSettingView::create() {
    return engine::createObject<OZSettingView>();
}

bool OZSettingView::init() {
    // A failed base init ends here, before any child or menu is made.
    if (!OZModalDialog::init()) return false;
    setKeypadEnabled(true);

    const engine::Size win = winSize();
    // Laid out for 960x640; the panel scales it to the window.
    _panel = OZScreenLayout::addPanel(this, OZScreenLayout::uiScale());
    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        background->setPosition(win.width / 2, win.height / 2);
        _panel->addChild(background);
    } else {
        engine::logError("settings: background picture '%s' is missing; drawing without it",
                         kBackground);
    }
    // The knobs are added to the panel before the track menu they belong to, so their own z-order,
    // not the order of adding, keeps them on top.
    initSwitchers();
    initAnotherMenu();
    initMenu();
    initListItemName();
    initCloseButton();
    return true;
}

// Both positions are measured from the window centre. In a 960 wide window the knob is at 480 + 95
// = 575 when on and 480 + 165 = 645 when off, so on is the left position.
float OZSettingView::knobX(bool on) {
    return winSize().width / 2 + (on ? kKnobOnOffset : kKnobOffOffset);
}

engine::Sprite* OZSettingView::makeKnob(float rowY, bool on) {
    engine::Sprite* knob = engine::Sprite::create(kKnob);
    if (!knob) {
        engine::logError("settings: knob picture '%s' is missing; the switches show no knob",
                         kKnob);
        // An empty sprite takes the picture's place, so the positioning below has a node to work
        // on and the switch still stores its value when tapped.
        knob = engine::Sprite::create();
    }
    knob->setPosition(knobX(on), winSize().height / 2 + rowY);
    _panel->addChild(knob, kKnobZOrder);
    return knob;
}

// Moves the knob sideways only; its row was fixed when makeKnob placed it. A null knob is ignored.
void OZSettingView::placeKnob(engine::Sprite* knob, bool on) {
    if (knob) knob->setPositionX(knobX(on));
}

void OZSettingView::initSwitchers() {
    DataEnvironment* data = DataEnvironment::sharedData();
    _pushKnob = makeKnob(kPushRowY, data->isPushOn());
    _musicKnob = makeKnob(kMusicRowY, data->isBgMusicOn());
    // isMusicOn holds the sound effects setting, despite its name; background music has its own
    // isBgMusicOn. Swapping the two would show each state on the other's row.
    _effectKnob = makeKnob(kEffectRowY, data->isMusicOn());
}

// The items are listed in the order of the knob rows: push, music, effects. A change of order here
// must be matched in the row constants and the captions.
void OZSettingView::initAnotherMenu() {
    const engine::Size win = winSize();
    _switchMenu = engine::Menu::createWithItems(
        {imageButton(kTrack, kTrack, [this](engine::Ref* s) { pushSwitch(s); }),
         imageButton(kTrack, kTrack, [this](engine::Ref* s) { bgMusicSwitch(s); }),
         imageButton(kTrack, kTrack, [this](engine::Ref* s) { musicEffect(s); })});
    _switchMenu->alignItemsVertically(kMenuGap);
    // 130 is midway between the knob offsets 95 and 165, so a knob rests 35 points to either side
    // of its track's centre. The 20 points down match the middle row, kMusicRowY.
    _switchMenu->setPosition(win.width / 2 + 130, win.height / 2 - 20);
    _panel->addChild(_switchMenu.get());
    // Adding the menu to the panel makes it visible; pushMenu makes it one of the dialog's own
    // menus, which are the ones that get touches.
    pushMenu(_switchMenu.get());
}

void OZSettingView::initMenu() {
    const engine::Size win = winSize();
    _buttonMenu = engine::Menu::createWithItems(
        {imageButton("MainMenu.png", "MenuP.png", [this](engine::Ref* s) { mainMenuCallback(s); }),
         imageButton("HelpBtn.png", "HelpBtnP.png", [this](engine::Ref* s) { archiveCallback(s); }),
         imageButton("aboutBtnN.png", "aboutBtnP.png",
                     [this](engine::Ref* s) { aboutCallback(s); })});
    _buttonMenu->alignItemsVertically(kMenuGap);
    _buttonMenu->setPosition(win.width / 2 - 170, win.height / 2 - 20);
    _panel->addChild(_buttonMenu.get());
    pushMenu(_buttonMenu.get());
}

void OZSettingView::initListItemName() {
    const engine::Size win = winSize();
    const float menuY = win.height / 2 - 20;
    // Rows and keys run in parallel, so entry n of one belongs to entry n of the other.
    const float rowYs[] = {kPushRowY, kMusicRowY, kEffectRowY};
    const char* keys[] = {"SETTING1", "SETTING2", "SETTING3"};
    std::vector<engine::MenuItem*> captions;
    for (const char* key : keys) {
        // Long texts wrap onto a second line in the gap between the row's
        // icon and its track rather than shrinking below a readable size.
        engine::Label* label = engine::Label::create(
            OZUtils::getLocaleString(key), kCaptionFont, kCaptionSize,
            engine::Size(kCaptionMaxWidth, 0), engine::TextHAlignment::Center);
        label->setColor(engine::Color3B{255, 255, 255});
        // The captions are menu items and therefore take a callback; theirs is empty, so a tap on
        // the text flips no switch.
        engine::MenuItem* caption =
            engine::MenuItemLabel::create(label, [this](engine::Ref* s) { listMenuDoNothing(s); });
        captions.push_back(caption);
    }
    _captionMenu = engine::Menu::createWithItems(captions);
    _captionMenu->setPosition(win.width / 2 + kCaptionOffsetX, menuY);
    // Item positions are relative to the menu, which sits 20 below the window centre, so
    // subtracting menuY adds 20 to each row: 48 becomes 68, -20 becomes 0 and -90 becomes -70.
    for (size_t row = 0; row < captions.size(); ++row) {
        // Each caption on its switch's row.
        captions[row]->setPosition(0, win.height / 2 + rowYs[row] - menuY);
    }
    _panel->addChild(_captionMenu.get());
    pushMenu(_captionMenu.get());
}

void OZSettingView::initCloseButton() {
    const engine::Size win = winSize();
    _closeMenu = engine::Menu::createWithItems({imageButton(
        "CloseBtn.png", "CloseBtnP.png", [this](engine::Ref* s) { resumeCallback(s); })});
    _closeMenu->setPosition(win.width / 2 + 350, win.height / 2 + 150);
    _panel->addChild(_closeMenu.get());
    pushMenu(_closeMenu.get());
}

// Shared by the close button and the back key. The sender is not used, so null is fine, and no
// click is played here, unlike in the other button callbacks.
void OZSettingView::resumeCallback(engine::Ref*) {
    if (auto* delegate = _delegate.get()) delegate->onResume();
}

void OZSettingView::mainMenuCallback(engine::Ref*) {
    playClick();
    if (auto* delegate = _delegate.get()) delegate->onMainMenu();
}

void OZSettingView::archiveCallback(engine::Ref*) {
    playClick();
    if (auto* delegate = _delegate.get()) delegate->onArchive();
}

void OZSettingView::aboutCallback(engine::Ref*) {
    playClick();
    if (auto* delegate = _delegate.get()) delegate->onAbout();
}

void OZSettingView::pushSwitch(engine::Ref*) {
    playClick();
    DataEnvironment* data = DataEnvironment::sharedData();
    const bool on = !data->isPushOn();
    // The host reads the stored value; nothing else changes here.
    data->setPushOn(on);
    placeKnob(_pushKnob.get(), on);
}

// Stores the new value first, then brings the audio manager in line. Turning music on sets the
// manager's switch before asking it to play; turning it off goes through the stop call.
void OZSettingView::bgMusicSwitch(engine::Ref*) {
    playClick();
    DataEnvironment* data = DataEnvironment::sharedData();
    OZAudioManager* audio = OZAudioManager::sharedManager();
    const bool on = !data->isBgMusicOn();
    data->setBgMusicOn(on);
    if (on) {
        audio->setBgMusicOn(true);
        audio->playBackGroudMusic(false);
    } else {
        audio->stopBackGroudMusic();
    }
    placeKnob(_musicKnob.get(), on);
}

// The click is requested before the value flips, so the tap that turns effects off still asks for
// its sound under the old setting.
void OZSettingView::musicEffect(engine::Ref*) {
    playClick();
    DataEnvironment* data = DataEnvironment::sharedData();
    OZAudioManager* audio = OZAudioManager::sharedManager();
    const bool on = !data->isMusicOn();
    data->setMusicOn(on);
    if (on) {
        audio->setMusicOn(true);
    } else {
        audio->stopAllEffect();
    }
    placeKnob(_effectKnob.get(), on);
}

void OZSettingView::listMenuDoNothing(engine::Ref*) {}

void OZSettingView::keyBackClicked() {
    resumeCallback(nullptr);
}
