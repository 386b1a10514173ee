#pragma once
// State shared by the renderer entry points and the activity's callbacks.

#include <functional>

namespace jniglue {

/// True once the rendering thread has entered the game (nativeInit): from
/// then on it is the game's main thread.
bool isGameThreadBound();

/// Runs work at once when called on the game's main thread, else posts it
/// to the main-thread queue, where the next frame runs it. Work that
/// arrives before the game has started waits for its first frame.
/// Thread-safe.
void applyOnGameThread(std::function<void()> work);

}  // namespace jniglue
