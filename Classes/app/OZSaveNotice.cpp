/*
 * Reduces the settings store's save reports to one notice per change, by remembering in g_failing
 * whether the last report was a failure.
 */
#include "app/OZSaveNotice.h"

#include <string>

#include "app/OZTopPopup.h"
#include "engine/SettingsStore.h"

namespace {

bool g_failing = false;

}  // namespace

void OZSaveNotice::install() {
    g_failing = false;
    engine::SettingsStore::getInstance().setSaveStatusListener([](bool saved, const std::string&) {
        // Also drops a success when nothing was failing: true == !false.
        if (saved == !g_failing) return;  // another reason for the same failure
        g_failing = !saved;
        OZTopPopup::showTextLater(saved ? kWorksAgainKey : kFailedKey);
    });
}

void OZSaveNotice::uninstall() {
    engine::SettingsStore::getInstance().setSaveStatusListener(nullptr);
    g_failing = false;
}
