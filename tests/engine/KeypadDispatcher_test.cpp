#include "engine/KeypadDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SceneTestSupport.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

namespace {

using engine::KeypadKey;

class Recorder : public engine::KeypadDelegate {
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

TEST(KeypadDispatcherTest, EveryDelegateHearsEachKeyInOrderAndChangesWaitForTheNextKey) {
    engine::KeypadDispatcher keys;
    EXPECT_FALSE(keys.dispatchKey(KeypadKey::Back)) << "nobody listens";

    std::string log;
    Recorder a("A", log), b("B", log), c("C", log), d("D", log);
    keys.addDelegate(&a);
    keys.addDelegate(&b);
    keys.addDelegate(&c);
    keys.addDelegate(&a);  // already there: still heard once
    a.onBack = [&] {
        keys.removeDelegate(&b);
        keys.addDelegate(&d);
    };

    EXPECT_TRUE(keys.dispatchKey(KeypadKey::Back));
    EXPECT_EQ(log, "Ab Cb ");
    log.clear();
    a.onBack = nullptr;
    keys.dispatchKey(KeypadKey::Menu);
    keys.dispatchKey(KeypadKey::Back);
    EXPECT_EQ(log, "Am Cm Dm Ab Cb Db ");

    keys.removeDelegate(&b);  // no longer registered: nothing happens
    keys.removeAllDelegates();
    log.clear();
    EXPECT_FALSE(keys.dispatchKey(KeypadKey::Back));
    EXPECT_EQ(log, "");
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

}  // namespace
