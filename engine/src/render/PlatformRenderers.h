#pragma once
// The renderers that differ between the desktop and Android builds. Each
// platform's folder (render/desktop, render/android) defines these; the build
// compiles exactly one of them.

#include <memory>

#include "engine/Renderer.h"
#include "engine/TargetRenderer.h"

namespace engine::platform {

/// The renderer render textures draw with (made once, never destroyed).
TargetRenderer* makeTargetRenderer();

/// An off-screen software renderer of the size (null, logged, when the
/// size is not usable): SDL's on the desktop, the engine's on Android.
std::unique_ptr<Renderer> makeSoftwareRenderer(int width, int height);

}  // namespace engine::platform
