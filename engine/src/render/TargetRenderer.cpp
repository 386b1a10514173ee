/*
 * Hands out one off-screen renderer: the platform's, built on the first call that finds no
 * override, or the one set in its place.
 */
#include "engine/TargetRenderer.h"

#include "engine/Log.h"
#include "render/PlatformRenderers.h"

namespace engine {

namespace {
TargetRenderer* g_override = nullptr;
}  // namespace

TargetRenderer* TargetRenderer::shared() {
    if (g_override) return g_override;
    // Never destroyed: textures may outlive any static destructor order.
    static TargetRenderer* const platformRenderer = platform::makeTargetRenderer();
    if (!platformRenderer) logError("TargetRenderer: no off-screen renderer on this platform");
    return platformRenderer;
}

// The caller gets the previous override back to restore later; null returns to the platform's.
TargetRenderer* TargetRenderer::overrideShared(TargetRenderer* renderer) {
    TargetRenderer* previous = g_override;
    g_override = renderer;
    return previous;
}

}  // namespace engine
