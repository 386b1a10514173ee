#pragma once
// The renderers a shell can draw with, and off-screen ones of either kind
// for headless runs (screenshots, the gallery, replays, tests).

#include <memory>
#include <string>

#include "engine/Renderer.h"

namespace engine {

enum class RendererKind {
    /// SDL's 2-D renderer: in a window accelerated where SDL can be, else
    /// software; off-screen, SDL's software rasteriser (in the Android
    /// build, which has no SDL, the engine's SoftwareRenderer).
    Software,
    /// The OpenGL ES 2 renderer (the one the Android library draws with): in
    /// a window through an SDL OpenGL ES 2 context; off-screen on an EGL
    /// pbuffer.
    GLES2,
};

/// "software" or "gles2".
const char* rendererKindName(RendererKind kind);
/// False with `error` set for any other name.
bool parseRendererKind(const std::string& name, RendererKind& kind, std::string& error);

/// A renderer of the kind drawing width x height pixels off-screen, its
/// context (if any) current on this thread and kept with it. Null (logged)
/// when the machine cannot give one or the size is not usable.
std::unique_ptr<Renderer> createOffscreenRenderer(RendererKind kind, int width, int height);

}  // namespace engine
