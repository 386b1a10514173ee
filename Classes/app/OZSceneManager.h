#pragma once
// Scene navigation by scene tag. Every full screen is a layer wrapped in a
// scene: goPlay replaces the running scene, pushPlay pushes over it.
//
// The table from tag to screen is filled by the composition root
// (SceneTable.cpp): one factory per screen tag (2, 5, 6, 7, 8) and the play
// scene factory for every other tag. A tag whose screen has no factory, or
// whose factory returns null, logs one error naming the tag and the screen
// and shows nothing new. Main thread only; scene changes take effect at the
// director's next frame.
//
// Once a change has been asked for (goPlay, pushPlay, popPlay or the
// director directly), further requests are ignored until the director has
// applied it at its next frame: two taps or keys inside one frame change the
// scene once, and no screen is built only to be dropped unseen.

#include <functional>
#include <string>

namespace engine {
class Layer;
class Node;
class Scene;
}  // namespace engine

class OZSceneManager {
  public:
    /// Builds a screen layer (autoreleased, as create() returns it) or null.
    using LayerFactory = std::function<engine::Layer*()>;
    /// Builds the loading view shown by resumeLoading (autoreleased) or null.
    using NodeFactory = std::function<engine::Node*()>;

    /// The tag of the last successful goPlay (0 before any). pushPlay leaves
    /// it alone.
    static int _curSceneTag;

    static void goPlay(int tag);
    static void pushPlay(int tag);
    /// Pops a pushed screen back to the one beneath. False (nothing done)
    /// when no screen lies beneath or a change is already under way.
    static bool popPlay();
    /// True while a requested scene change waits for the next frame.
    static bool isChangingScene();
    static engine::Scene* wrap(engine::Layer* layer);
    static void go(engine::Layer* layer);
    static void push(engine::Layer* layer);
    /// The foreground hook: on the play scene (tag 0) calls the play layer's
    /// OZPlaySceneHooks::resumeLoading(); on any screen adds the loading view
    /// at (0, 0), z-order 1000, and starts its fill. Does nothing when no
    /// scene is running.
    static void resumeLoading();

    /// The screen a tag opens: "MainScene", "HelpScene", "OZLoginCoinsScene",
    /// "OZSeeChooseScene", "OZAboutScene", or "GameScene" for any other tag.
    static const char* screenNameForTag(int tag);
    /// Registers the factory for a screen tag (2, 5, 6, 7 or 8); other tags
    /// are refused (logged) since they all mean the play scene.
    static void registerScreen(int tag, LayerFactory factory);
    static void registerPlayScene(LayerFactory factory);
    static void registerLoadingView(NodeFactory factory);
    static bool hasScreen(int tag);
    /// Forgets every factory and sets _curSceneTag to 0. Tests.
    static void resetForTesting();

  private:
    static engine::Layer* createLayer(int tag);
    static bool refuseWhileChanging(const char* request, int tag);
};
