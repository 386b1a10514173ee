#include "engine/ServiceSlots.h"

#include <cstdlib>

#include "engine/Log.h"

namespace engine::services {

namespace {
// Constant-initialized: valid before any static constructor runs and never
// destroyed, so a lookup during static teardown still finds it.
constinit ServiceSlots g_slots{};
constinit StartHook g_startHook = nullptr;
}  // namespace

ServiceSlots& slots() {
    return g_slots;
}

void setStartHook(StartHook hook) {
    g_startHook = hook;
}

void startThroughHook() {
    if (!g_startHook) {
        logError("engine services: looked up before any owner was linked in");
        std::abort();
    }
    g_startHook();
}

}  // namespace engine::services
