/*
 * Carries out the control mapping's commands on the running game. Back and menu become key
 * dispatches, focus commands go to the menu focus, and cannon commands look up the play scene anew
 * at each call and do nothing when it isn't there. GameInput ties the mapper to the scheduler, so
 * held controls advance with the frames.
 */
#include "GameControls.h"

#include <climits>

#include "engine/Director.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "play/OZPlayControls.h"

OZPlayControls* GameControls::runningPlayControls() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    // The play controls have to be the scene's first child; a first child of another kind makes
    // the cast give null, which callers take as not playing.
    return dynamic_cast<OZPlayControls*>(scene->getChildren().front());
}

void GameControls::pressBack() {
    engine::Director::getInstance().getKeypadDispatcher()->dispatchKey(engine::KeypadKey::Back);
}

void GameControls::pressMenu() {
    engine::Director::getInstance().getKeypadDispatcher()->dispatchKey(engine::KeypadKey::Menu);
}

bool GameControls::playActive() {
    OZPlayControls* play = runningPlayControls();
    return play && play->acceptsPlayControls();
}

void GameControls::turnCannon(float degrees) {
    if (OZPlayControls* play = runningPlayControls()) play->turnCannon(degrees);
}

void GameControls::fire() {
    if (OZPlayControls* play = runningPlayControls()) play->fireAtAim();
}

void GameControls::switchCannon(bool next) {
    if (OZPlayControls* play = runningPlayControls()) play->switchCannon(next);
}

void GameControls::useItem(int type) {
    if (OZPlayControls* play = runningPlayControls()) play->useMagicAtAim(type);
}

bool GameControls::moveFocus(engine::FocusDirection direction) {
    return _focus.move(direction);
}

bool GameControls::activateFocus() {
    return _focus.activate();
}

GameInput::GameInput() {
    // Before the game's own updates of the frame; only the session clock
    // (INT_MIN) runs earlier.
    engine::Director::getInstance().getScheduler()->scheduleUpdate(
        [this](float dt) { _mapper.update(dt); }, this, INT_MIN + 1, false);
}

GameInput::~GameInput() {
    // The scheduled lambda captures this, so it has to be removed before _mapper is destroyed.
    engine::Director::getInstance().getScheduler()->unscheduleUpdate(this);
}
