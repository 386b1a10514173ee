// The scene table: which screen each scene tag opens. This is the one file
// that knows every screen; OZSceneManager only holds the factories it is
// handed here. A tag left out fails loudly in the log when it is reached.
//
//   tag 2  MainScene          (main menu)
//   tag 5  HelpScene          (how to play)
//   tag 6  OZLoginCoinsScene  (daily login reward)
//   tag 7  OZSeeChooseScene   (fishery selection)
//   tag 8  OZAboutScene       (about)
//   other  GameScene          (the play scene; registerPlayScene)
//   loading view after the foreground: OZFishLoadView (registerLoadingView)
//
// Each screen is registered as its issue lands, for example:
//   OZSceneManager::registerScreen(kSceneTagMainMenu, [] { return MainScene::create(); });

#include "GameServices.h"
#include "app/GameTypes.h"
#include "app/OZSceneManager.h"
#include "play/GameScene.h"
#include "play/OZFishLoadView.h"
#include "screens/HelpScene.h"
#include "screens/MainScene.h"
#include "screens/OZAboutScene.h"
#include "screens/OZLoginCoinsScene.h"
#include "screens/OZSeeChooseScene.h"

void registerSceneTable() {
    OZSceneManager::registerScreen(kSceneTagMainMenu, [] { return MainScene::create(); });
    OZSceneManager::registerScreen(kSceneTagFisherySelect,
                                   [] { return OZSeeChooseScene::create(); });
    OZSceneManager::registerScreen(kSceneTagLoginReward,
                                   [] { return OZLoginCoinsScene::create(); });
    OZSceneManager::registerScreen(kSceneTagHelp, [] { return HelpScene::create(); });
    OZSceneManager::registerScreen(kSceneTagAbout, [] { return OZAboutScene::create(); });
    OZSceneManager::registerPlayScene([] { return GameScene::create(); });
    OZSceneManager::registerLoadingView([] { return OZFishLoadView::create(); });
}
