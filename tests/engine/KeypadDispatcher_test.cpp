#include "engine/KeypadDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SceneTestSupport.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

namespace {

using engine::KeypadKey;

class Recorder : public engine::Ref, public engine::KeypadDelegate {
  public:
    Recorder(std::string name, std::string& log) : _name(std::move(name)), _log(log) {}
    void keyBackClicked() override {
        _log += _name + "b ";
        if (onBack) onBack();
    }
    void keyMenuClicked() override { _log += _name + "m "; }
    std::function<void()> onBack;

  private:
    std::string _name;
    std::string& _log;
};

TEST(KeypadDispatcherTest, OnlyTheLatestPlainDelegateHearsAKeyAndChangesWaitForTheNextKey) {
    engine::KeypadDispatcher keys;
    EXPECT_FALSE(keys.dispatchKey(KeypadKey::Back)) << "nobody listens";

    std::string log;
    Recorder a("A", log), b("B", log), c("C", log);
    keys.addDelegate(&a);
    keys.addDelegate(&b);
    keys.addDelegate(&a);  // already there: keeps its place
    b.onBack = [&] {
        keys.removeDelegate(&b);
        keys.addDelegate(&c);
    };

    EXPECT_TRUE(keys.dispatchKey(KeypadKey::Back));
    EXPECT_EQ(log, "Bb ") << "one delegate per key";
    log.clear();
    keys.dispatchKey(KeypadKey::Menu);
    keys.removeDelegate(&c);
    keys.dispatchKey(KeypadKey::Back);
    EXPECT_EQ(log, "Cm Ab ");

    keys.removeDelegate(&b);  // no longer registered: nothing happens
    keys.removeAllDelegates();
    log.clear();
    EXPECT_FALSE(keys.dispatchKey(KeypadKey::Back));
    EXPECT_EQ(log, "");
}

// Delegates are held weakly: one destroyed without being removed is never
// called (a call would read its freed name); the key goes to the next one.
TEST(KeypadDispatcherTest, ADelegateDestroyedWithoutBeingRemovedIsNeverCalled) {
    engine::KeypadDispatcher keys;
    std::string log;
    Recorder a("A", log);
    auto* b = new Recorder("B", log);
    auto* c = new Recorder("C", log);
    keys.addDelegate(&a);
    keys.addDelegate(b);
    keys.addDelegate(c);
    c->release();
    EXPECT_TRUE(keys.dispatchKey(KeypadKey::Back));
    EXPECT_FALSE(keys.isDelegate(c));
    b->onBack = [&] { b->release(); };  // gone by the end of its own call
    keys.dispatchKey(KeypadKey::Back);
    keys.dispatchKey(KeypadKey::Menu);
    EXPECT_EQ(log, "Bb Bb Am ");
    a.onBack = [&] { keys.removeDelegate(&a); };
    keys.dispatchKey(KeypadKey::Back);
    EXPECT_FALSE(keys.dispatchKey(KeypadKey::Back)) << "nobody is left";
}

class ClosingLayer : public engine::Layer {
  public:
    static ClosingLayer* create() { return engine::createObject<ClosingLayer>(); }
    void keyBackClicked() override {
        ++*backs;
        // The back key often closes what hears it: this drops the last
        // reference while the callback is still running.
        removeFromParent(true);
        ++*backs;
    }
    int* backs = nullptr;
};

class KeypadLayerTest : public coral::test::SceneGraphTest {};

TEST_F(KeypadLayerTest, ALayerHearsKeysOnlyWhileRunningAndMayCloseItselfOnBack) {
    int backs = 0;
    engine::RefPtr<ClosingLayer> held = ClosingLayer::create();
    ClosingLayer* layer = held.get();
    layer->backs = &backs;
    layer->setKeypadEnabled(true);
    engine::KeypadDispatcher* keys = director().getKeypadDispatcher();
    EXPECT_FALSE(keys->isDelegate(layer)) << "not running yet";

    engine::Scene* scene = runNewScene();
    scene->addChild(layer);
    EXPECT_TRUE(keys->isDelegate(layer));
    held = nullptr;  // the scene holds the only reference
    engine::AutoreleasePool::getInstance().drain();

    EXPECT_TRUE(keys->dispatchKey(KeypadKey::Back));
    EXPECT_EQ(backs, 2) << "the callback ran to its end";
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(keys->dispatchKey(KeypadKey::Back)) << "it left with the layer";
    EXPECT_EQ(backs, 2);
}

/// A layer that notes the keys it hears.
class KeyLayer : public engine::Layer {
  public:
    static KeyLayer* make(const std::string& name, std::string& log) {
        KeyLayer* layer = engine::createObject<KeyLayer>();
        layer->name = name;
        layer->log = &log;
        layer->setKeypadEnabled(true);
        return layer;
    }
    void keyBackClicked() override { *log += name + "b "; }
    void keyMenuClicked() override { *log += name + "m "; }
    std::string name;
    std::string* log = nullptr;
};

// A screen that opened a panel, left the scene under a pushed one and came
// back: the panel still hears the keys alone, as before the visit. On
// re-entry the layers register again in tree order, which is not the order
// they first registered in.
TEST_F(KeypadLayerTest, ThePanelOnTopHearsEachKeyAloneBeforeAndAfterTheSceneReenters) {
    std::string log;
    engine::Scene* scene = runNewScene();
    KeyLayer* screen = KeyLayer::make("screen", log);
    scene->addChild(screen);
    KeyLayer* background = KeyLayer::make("below", log);
    screen->addChild(background, -1);  // drawn under the screen
    KeyLayer* panel = KeyLayer::make("panel", log);
    screen->addChild(panel, 303);
    engine::KeypadDispatcher* keys = director().getKeypadDispatcher();

    auto pressBoth = [&] {
        log.clear();
        keys->dispatchKey(KeypadKey::Menu);
        keys->dispatchKey(KeypadKey::Back);
        return log;
    };
    EXPECT_EQ(pressBoth(), "panelm panelb ");

    director().pushScene(engine::Scene::create());
    director().mainLoop(0.0f);
    EXPECT_FALSE(keys->isDelegate(panel)) << "left with its scene";
    director().popScene();
    director().mainLoop(0.0f);
    ASSERT_EQ(director().getRunningScene(), scene);
    EXPECT_EQ(pressBoth(), "panelm panelb ");

    panel->removeFromParent(true);
    EXPECT_EQ(pressBoth(), "screenm screenb ") << "the screen is on top of what it holds below";
    screen->reorderChild(background, 5);
    EXPECT_EQ(pressBoth(), "belowm belowb ") << "read from the tree when the key comes";
}

}  // namespace
