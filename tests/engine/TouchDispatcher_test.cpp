/*
 * Feeds hand-made touch events to the dispatcher owned by the test director and compares the exact
 * order of the callbacks that come out. Recorders and layers append a line to one shared Log per
 * callback they record, so a single list comparison shows who was called, in what order and for
 * which touch ids. Targeted handlers are asked one touch at a time and may claim it; a claim that
 * swallows keeps the touch from later handlers, and standard handlers get what is left as a batch.
 * A finger's id links its began to its later events, so tests must use a fresh id or end the old
 * touch first, unless replacing a touch is the point.
 */
#include "engine/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

/// A handler of both kinds that writes "name phase id" lines.
class Recorder : public Ref, public TargetedTouchDelegate, public StandardTouchDelegate {
  public:
    // The log is only borrowed and must outlive the recorder. Claiming is the default, so a
    // handler that should let touches pass has to say so.
    Recorder(std::string recorderName, Log* sink, bool claimsTouches = true)
        : name(std::move(recorderName)), log(sink), claims(claimsTouches) {}

    // The line is logged before the hook runs, so it is there even if the hook changes the
    // delegates. The claim is read after the hook, which lets a hook decide it touch by touch.
    bool onTouchBegan(Touch* t) override {
        note("began", t);
        if (onBegan) onBegan(t);
        return claims;
    }
    void onTouchMoved(Touch* t) override { note("moved", t); }
    void onTouchEnded(Touch* t) override { note("ended", t); }
    void onTouchCancelled(Touch* t) override { note("cancelled", t); }
    void onTouchesBegan(const std::vector<Touch*>& ts) override { noteAll("began", ts); }
    void onTouchesMoved(const std::vector<Touch*>& ts) override { noteAll("moved", ts); }
    void onTouchesEnded(const std::vector<Touch*>& ts) override { noteAll("ended", ts); }
    void onTouchesCancelled(const std::vector<Touch*>& ts) override { noteAll("cancelled", ts); }

    std::string name;
    Log* log;
    bool claims;
    // Optional; runs inside the dispatcher's began pass, which is how tests add, remove or destroy
    // handlers in the middle of an event.
    std::function<void(Touch*)> onBegan;
    Vec2 lastLocation;

  private:
    void note(const char* phase, Touch* t) {
        log->push_back(name + " " + phase + " " + std::to_string(t->getId()));
        lastLocation = t->getLocation();
    }
    // Writes one line per call, not per touch: a batch of ids 1 and 2 would read "std began 1 2".
    // The log therefore also shows how touches were grouped.
    void noteAll(const char* phase, const std::vector<Touch*>& ts) {
        std::string line = name + " " + phase;
        for (Touch* t : ts) line += " " + std::to_string(t->getId());
        log->push_back(line);
    }
};

class TouchDispatcherTest : public coral::test::SceneGraphTest {
  protected:
    TouchDispatcher& dispatcher() { return *director().getTouchDispatcher(); }
    // These helpers send an event with a single point. The location defaults to the origin because
    // most tests compare ids only.
    void began(int id, Vec2 p = {}) { dispatcher().touchesBegan({{id, p}}); }
    void moved(int id, Vec2 p = {}) { dispatcher().touchesMoved({{id, p}}); }
    void ended(int id, Vec2 p = {}) { dispatcher().touchesEnded({{id, p}}); }

    // The test framework builds a new fixture for each test, so every test starts with an empty
    // log.
    Log log;
};

TEST_F(TouchDispatcherTest, TargetedHandlersAreAskedByPriorityThenRegistration) {
    // None of them claims, so the touch travels down the whole list and the log shows the full
    // order.
    Recorder late("late", &log, false), first("first", &log, false), second("second", &log, false),
        mid("mid", &log, false);
    // Registered in the order 5, -1, -1, 0 and expected as -1, -1, 0, 5: lower numbers come first,
    // and "first" stays ahead of "second" because it was added earlier.
    dispatcher().addTargetedDelegate(&late, 5, true);
    dispatcher().addTargetedDelegate(&first, -1, true);
    dispatcher().addTargetedDelegate(&second, -1, true);
    dispatcher().addTargetedDelegate(&mid, 0, true);
    began(1);
    EXPECT_EQ(log, (Log{"first began 1", "second began 1", "mid began 1", "late began 1"}));

    log.clear();
    // -2 is below the two handlers at -1, so the handler that was asked last moves to the front
    // without registering again.
    dispatcher().setTargetedPriority(&late, -2);
    began(2);
    EXPECT_EQ(log.front(), "late began 2");
}

TEST_F(TouchDispatcherTest, SwallowedClaimsReachNoOneElse) {
    Recorder owner("owner", &log), below("below", &log), standard("std", &log);
    // The owner claims and swallows, so neither the targeted handler behind it nor the standard
    // one hears any phase of this touch, its end included.
    dispatcher().addTargetedDelegate(&owner, 0, true);
    dispatcher().addTargetedDelegate(&below, 1, true);
    dispatcher().addStandardDelegate(&standard);

    began(1);
    moved(1);
    ended(1);
    EXPECT_EQ(log, (Log{"owner began 1", "owner moved 1", "owner ended 1"}));
}

TEST_F(TouchDispatcherTest, NonSwallowingClaimsAndUnclaimedTouchesGoOn) {
    Recorder sharer("sharer", &log), taker("taker", &log), passer("passer", &log, false),
        standard("std", &log);
    // Two different reasons let the touch go on: the sharer claims without swallowing, while the
    // passer would swallow but does not claim. The taker must not swallow either, or the standard
    // handler would get nothing.
    dispatcher().addTargetedDelegate(&sharer, 0, false);
    dispatcher().addTargetedDelegate(&passer, 1, true);
    dispatcher().addTargetedDelegate(&taker, 2, false);
    dispatcher().addStandardDelegate(&standard);

    began(1);
    moved(1);
    ended(1);
    // The handler that did not claim hears only the began.
    EXPECT_EQ(log, (Log{"sharer began 1", "passer began 1", "taker began 1", "std began 1",
                        "sharer moved 1", "taker moved 1", "std moved 1", "sharer ended 1",
                        "taker ended 1", "std ended 1"}));
}

TEST_F(TouchDispatcherTest, TracksSeveralFingersById) {
    Recorder picky("picky", &log), standard("std", &log);
    // Sets the claim to true for touch 1 and false for touch 2, so the two fingers take different
    // routes within one event.
    picky.onBegan = [&](Touch* t) { picky.claims = t->getId() == 1; };
    dispatcher().addTargetedDelegate(&picky, 0, true);
    dispatcher().addStandardDelegate(&standard);

    // The targeted handler is asked about both touches before the standard handler gets its batch,
    // which holds only touch 2 because touch 1 was swallowed.
    dispatcher().touchesBegan({{1, {10, 10}}, {2, {20, 20}}});
    dispatcher().touchesMoved({{1, {11, 11}}, {2, {21, 21}}});
    EXPECT_EQ(dispatcher().activeTouchCount(), 2u);
    // Lifted in the opposite order to the begans, so matching by position instead of id would send
    // the ends to the wrong handlers.
    ended(2);
    ended(1);
    EXPECT_EQ(log, (Log{"picky began 1", "picky began 2", "std began 2", "picky moved 1",
                        "std moved 2", "std ended 2", "picky ended 1"}));
    EXPECT_EQ(dispatcher().activeTouchCount(), 0u);
}

TEST_F(TouchDispatcherTest, PointsNoWindowCouldGiveAreDropped) {
    Recorder all("all", &log);
    dispatcher().addStandardDelegate(&all);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The last two points are finite but far too large, so a test for infinity and NaN alone would
    // let them through.
    for (Vec2 bad : {Vec2{inf, 10}, Vec2{10, -inf}, Vec2{nan, 0}, Vec2{2e6f, 0}, Vec2{0, -3e38f}}) {
        began(7, bad);
    }
    EXPECT_TRUE(log.empty());
    // A dropped began must not leave a finger counted as down either; this also lets the loop
    // reuse id 7.
    EXPECT_EQ(dispatcher().activeTouchCount(), 0u);

    // In one event, the good point still goes through; a bad move of a
    // finger is dropped, the finger stays down.
    dispatcher().touchesBegan({{1, {10, 10}}, {2, {inf, inf}}});
    moved(1, {nan, 5});
    ended(1, {12, 12});
    EXPECT_EQ(log, (Log{"all began 1", "all ended 1"}));
}

TEST_F(TouchDispatcherTest, LocationsArriveInDesignSpaceWithPreviousAndStart) {
    // The design size is twice the frame on both axes, so every window point is doubled and the
    // policy has nothing to crop: (10, 20) becomes (20, 40).
    director().setFrameSize(Size(480, 320));
    director().setDesignResolutionSize(960, 640, ResolutionPolicy::NoBorder);
    // Copies the values during the callback, so the checks after the event do not depend on the
    // Touch still existing.
    struct Tracker : Ref, TargetedTouchDelegate {
        bool onTouchBegan(Touch*) override { return true; }
        void onTouchMoved(Touch* t) override {
            location = t->getLocation();
            previous = t->getPreviousLocation();
            start = t->getStartLocation();
        }
        Vec2 location, previous, start;
    } tracker;
    dispatcher().addTargetedDelegate(&tracker, 0, true);

    began(3, {10, 20});
    // Two moves are needed to tell previous from start: after the second, previous is (15, 25)
    // doubled, while start is still the began point doubled.
    moved(3, {15, 25});
    moved(3, {100, 50});
    EXPECT_EQ(tracker.location, Vec2(200, 100));
    EXPECT_EQ(tracker.previous, Vec2(30, 50));
    EXPECT_EQ(tracker.start, Vec2(20, 40));
}

TEST_F(TouchDispatcherTest, HandlersAddedDuringAnEventStartWithTheNextOne) {
    Recorder adder("adder", &log, false), added("added", &log), addedStd("addedStd", &log);
    // Changes both handler lists while the dispatcher is working through an event. Adder does not
    // claim, so the new handlers would be reached at once if they joined the event under way.
    adder.onBegan = [&](Touch*) {
        dispatcher().addTargetedDelegate(&added, 1, true);
        dispatcher().addStandardDelegate(&addedStd);
    };
    dispatcher().addTargetedDelegate(&adder, 0, true);

    began(1);
    EXPECT_EQ(log, (Log{"adder began 1"}));
    ended(1);
    began(2);
    // The new standard handler hears touch 1 end although it never heard it begin. It hears
    // nothing of touch 2, which the new targeted handler claims and swallows.
    EXPECT_EQ(log, (Log{"adder began 1", "addedStd ended 1", "adder began 2", "added began 2"}));
}

TEST_F(TouchDispatcherTest, RemovedHandlersHearNothingMoreEvenForClaimedTouches) {
    Recorder remover("remover", &log, false), victim("victim", &log), standard("std", &log);
    dispatcher().addTargetedDelegate(&remover, 0, true);
    // The victim does not swallow, so touch 1 also reaches the standard handler and both have a
    // stake in it when they are removed.
    dispatcher().addTargetedDelegate(&victim, 1, false);
    dispatcher().addStandardDelegate(&standard);

    began(1);  // victim claims
    // Set only after touch 1, so that one is delivered normally and the removal happens during
    // touch 2.
    remover.onBegan = [&](Touch*) {
        dispatcher().removeTargetedDelegate(&victim);
        dispatcher().removeStandardDelegate(&standard);
    };
    began(2);  // both removed before they are reached
    ended(1);
    ended(2);
    // The ends of both touches leave no line: the victim's earlier claim on touch 1 does not bring
    // it back, and the remover never claimed.
    EXPECT_EQ(log, (Log{"remover began 1", "victim began 1", "std began 1", "remover began 2"}));
    EXPECT_FALSE(dispatcher().isTargetedDelegate(&victim));
}

// Delegates are held weakly: one destroyed without being removed, before an
// event or by an earlier handler during it, is skipped like a removed one
// (a call to it would read its freed name). Order and swallowing of the
// others are as before.
TEST_F(TouchDispatcherTest, ADelegateDestroyedWithoutBeingRemovedIsNeverCalled) {
    for (const bool duringTheEvent : {false, true}) {
        SCOPED_TRACE(duringTheEvent ? "destroyed by an earlier handler" : "destroyed before");
        log.clear();
        Recorder first("first", &log, false), last("last", &log), standard("std", &log);
        // Made with new rather than on the stack, so that release() can end its life at a chosen
        // moment.
        auto* claimer = new Recorder("claimer", &log);  // claims, does not swallow
        auto* doomedStd = new Recorder("doomedStd", &log);
        dispatcher().addTargetedDelegate(&first, -1, true);
        dispatcher().addTargetedDelegate(claimer, 0, false);
        dispatcher().addTargetedDelegate(&last, 1, true);
        dispatcher().addStandardDelegate(doomedStd);
        dispatcher().addStandardDelegate(&standard);
        claimer->claims = true;
        last.claims = false;  // so touch 1 reaches the standard handlers
        began(1);             // the claimer now holds touch 1
        EXPECT_EQ(log, (Log{"first began 1", "claimer began 1", "last began 1", "doomedStd began 1",
                            "std began 1"}));
        log.clear();

        const auto destroy = [claimer, doomedStd] {
            claimer->release();
            doomedStd->release();
        };
        // The hook runs on each began, so this flag keeps it from releasing the same two objects
        // twice.
        bool destroyed = false;
        if (duringTheEvent) {
            first.onBegan = [&](Touch*) {
                if (!destroyed) destroy();
                destroyed = true;
            };
        } else {
            destroy();
        }
        began(2);
        ended(1);  // the claimer's touch: nobody else claimed it
        ended(2);
        // Touch 1 still reaches the surviving standard handler when it ends, though its only
        // claimer is gone. The destroyed standard handler drops out without disturbing the one
        // after it.
        EXPECT_EQ(log, (Log{"first began 2", "last began 2", "std began 2", "std ended 1",
                            "std ended 2"}));
        EXPECT_FALSE(dispatcher().isTargetedDelegate(claimer));
        EXPECT_FALSE(dispatcher().isStandardDelegate(doomedStd));
        // The other recorders live on the stack of this round, so they are taken out before they
        // go, and the next round starts with an empty dispatcher.
        dispatcher().removeAllDelegates();
    }
}

TEST_F(TouchDispatcherTest, ANewBeganForADownIdCancelsTheOldTouch) {
    Recorder owner("owner", &log);
    dispatcher().addTargetedDelegate(&owner, 0, true);
    began(1);
    // The second began is treated as a lost end: the owner gets a cancel for the old touch first,
    // then a fresh began, so its callbacks stay paired.
    began(1);
    ended(1);
    moved(7);  // never began: ignored
    EXPECT_EQ(log, (Log{"owner began 1", "owner cancelled 1", "owner began 1", "owner ended 1"}));
}

TEST_F(TouchDispatcherTest, CancelAllTouchesCancelsEveryDownTouch) {
    Recorder owner("owner", &log), standard("std", &log);
    // Touch 1 goes to the owner and touch 2 to the standard handler, so the cancel has to follow
    // both routes.
    owner.onBegan = [&](Touch* t) { owner.claims = t->getId() == 1; };
    dispatcher().addTargetedDelegate(&owner, 0, true);
    dispatcher().addStandardDelegate(&standard);
    dispatcher().touchesBegan({{1, {}}, {2, {}}});
    log.clear();

    dispatcher().cancelAllTouches();
    // Each touch is cancelled only where it was being delivered; the standard handler hears
    // nothing of the swallowed touch 1.
    EXPECT_EQ(log, (Log{"owner cancelled 1", "std cancelled 2"}));
    EXPECT_EQ(dispatcher().activeTouchCount(), 0u);
    ended(1);  // already gone
    EXPECT_EQ(log, (Log{"owner cancelled 1", "std cancelled 2"}));
}

/// A layer taking touches of both kinds that notes who heard a touch begin.
class TouchLayer : public Layer {
  public:
    // Swallowing is turned off because onTouchBegan claims every touch: with it on, the topmost
    // layer would end the pass and the order of the rest would stay hidden.
    static TouchLayer* make(const std::string& name, Log* log, TouchMode mode) {
        TouchLayer* layer = createObject<TouchLayer>();
        layer->name = name;
        layer->log = log;
        layer->setTouchMode(mode);
        layer->setSwallowsTouches(false);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool onTouchBegan(Touch*) override {
        log->push_back(name);
        return true;
    }
    void onTouchesBegan(const std::vector<Touch*>&) override { log->push_back(name); }
    std::string name;
    Log* log = nullptr;
};

// Handlers of one priority are asked topmost first, read from the tree: a
// panel added over a running screen, a child drawn under its parent
// (negative z), and after the scene left under a pushed one and came back
// (when every layer registers again, children before their parents).
TEST_F(TouchDispatcherTest, EqualPrioritiesGoTopmostFirstOnEveryEntryOfTheScene) {
    // Both handler kinds must follow the same order, so the whole scenario runs once for each.
    for (TouchMode mode : {TouchMode::OneByOne, TouchMode::AllAtOnce}) {
        SCOPED_TRACE(mode == TouchMode::OneByOne ? "targeted" : "standard");
        Scene* scene = runNewScene();
        TouchLayer* screen = TouchLayer::make("screen", &log, mode);
        scene->addChild(screen);
        screen->addChild(TouchLayer::make("under", &log, mode), -2);
        TouchLayer* panel = TouchLayer::make("panel", &log, mode);
        screen->addChild(panel, 303);
        TouchLayer* alert = TouchLayer::make("alert", &log, mode);
        panel->addChild(alert, 101);
        // The alert is a child of the panel and drawn over it, so it leads; "under" is a child of
        // the screen but its z of -2 puts it behind, so it comes last.
        const Log topmostFirst{"alert", "panel", "screen", "under"};

        int id = 1;
        log.clear();
        began(id);
        ended(id++);
        // Four names and no more: the end adds no line, and in the second round a layer left
        // listening from the first scene would show up here.
        EXPECT_EQ(log, topmostFirst);

        // A push or pop is followed by a pass of the main loop, so that the scene change is
        // carried out before the next step. The check on the running scene confirms the return
        // before touches are sent.
        director().pushScene(Scene::create());
        director().mainLoop(0.0f);
        director().popScene();
        director().mainLoop(0.0f);
        ASSERT_EQ(director().getRunningScene(), scene);
        log.clear();
        began(id);
        ended(id++);
        EXPECT_EQ(log, topmostFirst) << "after re-entering the scene";
    }
}

}  // namespace
