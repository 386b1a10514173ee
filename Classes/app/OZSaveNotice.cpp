#include "app/OZSaveNotice.h"

#include <string>

#include "app/OZTopPopup.h"
#include "app/OZUtils.h"
#include "engine/MainThreadQueue.h"
#include "engine/SettingsStore.h"

namespace {

bool g_failing = false;

void showNotice(const char* key) {
    engine::MainThreadQueue::getInstance().post([key] {
        const std::string text = OZUtils::getLocaleString(key);
        OZTopPopup::sharedPopup()->showImageAndText(OZTopPopup::kDefaultPicture, text.c_str(),
                                                    false);
    });
}

}  // namespace

void OZSaveNotice::install() {
    g_failing = false;
    engine::SettingsStore::getInstance().setSaveStatusListener([](bool saved, const std::string&) {
        if (saved == !g_failing) return;  // another reason for the same failure
        g_failing = !saved;
        showNotice(saved ? kWorksAgainKey : kFailedKey);
    });
}

void OZSaveNotice::uninstall() {
    engine::SettingsStore::getInstance().setSaveStatusListener(nullptr);
    g_failing = false;
}
