/*
 * Checks the event bus: what a record carries, who is called and in what order, and what happens
 * when listeners come or go while an event is being posted. A subscription lives as long as its
 * Connection, so the tests end one by disconnecting it, assigning over it or destroying its owner.
 * Most ordering tests append letters to the shared string `calls`, and the final string shows both
 * who ran and in which order. Posting is synchronous, so the result can be read right after
 * dispatchEvent() returns.
 */
#include "app/OZEventBus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/OZEvents.h"
#include "engine/Connection.h"

namespace {

constexpr const char* kEvent = "TEST_EVENT_BUS";
constexpr const char* kOther = "TEST_EVENT_BUS_OTHER";

using engine::Connection;

class OZEventBusTest : public ::testing::Test {
  protected:
    // Listeners note their letter in `calls`.
    [[nodiscard]] Connection listen(const char* letter, const char* name = kEvent) {
        return OZEventBus::addEventListener(name,
                                            [this, letter](engine::Ref*) { calls += letter; });
    }

    std::string calls;
    // Last, so the subscriptions end before `calls` goes.
    Connection a, b, c;
};

// A listener that owns its subscription and reads its own member when
// called: a call after its death is a use of freed memory.
class Listener {
  public:
    Listener(std::string& calls, std::string letter) : _calls(calls), _letter(std::move(letter)) {
        // The handler captures `this`, so a Listener must stay at one address; the tests hold it
        // by unique_ptr. `_connection` is the last member and so is destroyed first, ending the
        // subscription while `_letter` still exists.
        _connection =
            OZEventBus::addEventListener(kEvent, [this](engine::Ref*) { _calls += _letter; });
    }

  private:
    std::string& _calls;
    std::string _letter;
    Connection _connection;
};

TEST_F(OZEventBusTest, RecordCarriesNameAndPayloadOnlyWhenGiven) {
    std::vector<engine::Value> records;
    a = OZEventBus::addEventListener(kEvent, [&](engine::Ref* record) {
        auto* object = dynamic_cast<engine::ValueObject*>(record);
        ASSERT_NE(object, nullptr);
        records.push_back(object->getValue());
    });

    OZEventBus::dispatchEvent(kEvent);
    // makePayload() turns the number 12 into the text "12", as the second expected record shows.
    // The first record has no "object" key at all, not an empty one.
    const engine::ValueMap payload = OZEventBus::makePayload({{"coin", 12}, {"fishid", "-1"}});
    OZEventBus::dispatchEvent(kEvent, &payload);

    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].asMap(), (engine::ValueMap{{"name", kEvent}}));
    EXPECT_EQ(records[1].asMap(),
              (engine::ValueMap{{"name", kEvent},
                                {"object", engine::ValueMap{{"coin", "12"}, {"fishid", "-1"}}}}));
}

TEST_F(OZEventBusTest, HelpersReadRecords) {
    std::string name, coin;
    // Starts at a value the payload does not hold, so 7 can only have come from the text "7" being
    // read as a number.
    int level = -1;
    bool emptyWithoutPayload = false;
    a = OZEventBus::addEventListener(kEvent, [&](engine::Ref* record) {
        name = OZEventBus::nameOf(record);
        coin = OZEventBus::payloadText(record, "coin");
        level = OZEventBus::payloadInt(record, "level");
    });
    b = OZEventBus::addEventListener(kOther, [&](engine::Ref* record) {
        emptyWithoutPayload = OZEventBus::payloadOf(record).empty();
    });

    const engine::ValueMap payload{{"coin", "350"}, {"level", "7"}};
    OZEventBus::dispatchEvent(kEvent, &payload);
    OZEventBus::dispatchEvent(kOther);

    EXPECT_EQ(name, kEvent);
    EXPECT_EQ(coin, "350");
    EXPECT_EQ(level, 7);
    EXPECT_TRUE(emptyWithoutPayload);
    // Not a record: nothing to read, no crash.
    EXPECT_TRUE(OZEventBus::payloadOf(nullptr).empty());
    EXPECT_EQ(OZEventBus::nameOf(nullptr), "");
}

TEST_F(OZEventBusTest, ObjectPayloadIsPostedAsItsMap) {
    engine::ValueMap seen;
    a = OZEventBus::addEventListener(
        kEvent, [&](engine::Ref* record) { seen = OZEventBus::payloadOf(record); });
    engine::RefPtr<engine::ValueObject> object =
        engine::ValueObject::create(engine::Value(engine::ValueMap{{"tid", "4"}}));
    // The cast selects the overload that takes an engine object, as opposed to the one that takes
    // a map. The record must hold the object's map, not the object.
    OZEventBus::dispatchEvent(kEvent, static_cast<engine::Ref*>(object.get()));
    EXPECT_EQ(seen, (engine::ValueMap{{"tid", "4"}}));
}

TEST_F(OZEventBusTest, AConnectionGivenANewHandlerReplacesTheOld) {
    a = listen("1");
    // The second subscription is made before the assignment ends the first, so for a moment both
    // exist; by the time of the post only "2" is left.
    a = listen("2");
    OZEventBus::dispatchEvent(kEvent);
    EXPECT_EQ(calls, "2");
}

TEST_F(OZEventBusTest, ListenersRunInRegistrationOrderAndEndingOneLeavesTheOthers) {
    a = listen("a");
    b = listen("b");
    c = listen("c");
    // The first post gives "ac" without b, the second only "B", and the third reaches nobody and
    // adds nothing.
    Connection bOther = listen("B", kOther);
    b.disconnect();
    b.disconnect();  // ended already: nothing happens
    OZEventBus::dispatchEvent(kEvent);
    OZEventBus::dispatchEvent(kOther);
    OZEventBus::dispatchEvent("NOBODY_LISTENS");
    EXPECT_EQ(calls, "acB");
}

TEST_F(OZEventBusTest, AListenerThatGoesIsNotCalledAgainEvenDuringAPost) {
    auto early = std::make_unique<Listener>(calls, "e");
    std::unique_ptr<Listener> late;
    a = OZEventBus::addEventListener(kEvent, [&](engine::Ref*) {
        calls += "a";
        early.reset();  // already called in this post
        late.reset();   // still to come in this post
    });
    // Created after `a` subscribes, so the order is early, a, late, b. In the first post "e" and
    // "a" run, late is destroyed before its turn, and "b" still follows: "eab". The second post
    // adds only "ab".
    late = std::make_unique<Listener>(calls, "l");
    b = listen("b");
    OZEventBus::dispatchEvent(kEvent);
    EXPECT_EQ(calls, "eab");
    OZEventBus::dispatchEvent(kEvent);
    EXPECT_EQ(calls, "eabab");
}

TEST_F(OZEventBusTest, ListenerAddedDuringAPostIsHeardFromTheNextPost) {
    bool added = false;
    a = OZEventBus::addEventListener(kEvent, [this, &added](engine::Ref*) {
        calls += "a";
        // The flag limits this to the first post. Subscribing again in the second would replace
        // `b` with a listener not heard until the third, and its letter would be missing from
        // "aab".
        if (!added) b = listen("b");
        added = true;
    });
    OZEventBus::dispatchEvent(kEvent);
    EXPECT_EQ(calls, "a");
    OZEventBus::dispatchEvent(kEvent);
    EXPECT_EQ(calls, "aab");
}

TEST_F(OZEventBusTest, ListenerRemovedDuringAPostIsNotCalled) {
    a = OZEventBus::addEventListener(kEvent, [this](engine::Ref*) {
        calls += "a";
        // b is still waiting for its turn when it is disconnected, so the post has to skip it and
        // go on to c.
        b.disconnect();
    });
    b = listen("b");
    c = listen("c");
    OZEventBus::dispatchEvent(kEvent);
    EXPECT_EQ(calls, "ac");
}

TEST_F(OZEventBusTest, NestedPostsRunToCompletionFirst) {
    a = OZEventBus::addEventListener(kEvent, [this](engine::Ref*) {
        calls += "[";
        // The inner post finishes before this handler continues, so "o" falls between the
        // brackets, and c, later in the outer post, comes last.
        OZEventBus::dispatchEvent(kOther);
        calls += "]";
    });
    b = listen("o", kOther);
    c = listen("c");
    OZEventBus::dispatchEvent(kEvent);
    EXPECT_EQ(calls, "[o]c");
}

TEST_F(OZEventBusTest, NamesCompareExactly) {
    a = listen("a", OZEVENT_CATCH_FISH);
    // Neither a name in another letter case nor a different event constant may reach the listener;
    // only the exact name does.
    OZEventBus::dispatchEvent("ozevent_catch_fish");
    OZEventBus::dispatchEvent(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER);
    EXPECT_EQ(calls, "");
    OZEventBus::dispatchEvent(OZEVENT_CATCH_FISH);
    EXPECT_EQ(calls, "a");
}

}  // namespace
