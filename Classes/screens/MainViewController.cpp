#include "screens/MainViewController.h"

#include "app/DataEnvironment.h"
#include "app/GameTypes.h"
#include "app/OZSceneManager.h"
#include "app/OZUtils.h"
#include "engine/SettingsStore.h"
#include "screens/OZLoginCoinsView.h"
#include "screens/OZMainView.h"

MainViewController::MainViewController() : _view(OZMainView::create()) {
    if (_view) _view->setDelegate(this);
}

void MainViewController::onStart() {
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    const std::string last = settings.getStringForKey(dataKey::kLoginTime);
    const std::string today = OZUtils::getNowDay();
    // A day at or before the last paid one (the clock was set back) has
    // no reward to show.
    if ((!last.empty() && last == today) || !OZLoginCoinsView::rewardDueToday()) {
        OZSceneManager::goPlay(kSceneTagFisherySelect);
        return;
    }
    // The reward screen counts the day and pays while it is built here.
    OZSceneManager::goPlay(kSceneTagLoginReward);
    settings.setStringForKey(dataKey::kLoginTime, today);
    settings.flush();
}

void MainViewController::onHelp() {
    OZSceneManager::pushPlay(kSceneTagHelp);
}
