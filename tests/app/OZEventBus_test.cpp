#include "app/OZEventBus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/OZEvents.h"
#include "engine/NotificationCenter.h"

namespace {

constexpr const char* kEvent = "TEST_EVENT_BUS";
constexpr const char* kOther = "TEST_EVENT_BUS_OTHER";

class OZEventBusTest : public ::testing::Test {
  protected:
    void TearDown() override {
        for (void* target :
             {static_cast<void*>(&a), static_cast<void*>(&b), static_cast<void*>(&c)}) {
            engine::NotificationCenter::getInstance().removeAllObservers(target);
        }
    }
    // Listeners note their letter in `calls`.
    void listen(int& target, const char* letter, const char* name = kEvent) {
        OZEventBus::addEventListener(name, &target,
                                     [this, letter](engine::Ref*) { calls += letter; });
    }

    int a = 0, b = 0, c = 0;
    std::string calls;
};

TEST_F(OZEventBusTest, RecordCarriesNameAndPayloadOnlyWhenGiven) {
    std::vector<engine::Value> records;
    OZEventBus::addEventListener(kEvent, &a, [&](engine::Ref* record) {
        auto* object = dynamic_cast<engine::ValueObject*>(record);
        ASSERT_NE(object, nullptr);
        records.push_back(object->getValue());
    });

    OZEventBus::dispatchEvent(kEvent);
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
    int level = -1;
    bool emptyWithoutPayload = false;
    OZEventBus::addEventListener(kEvent, &a, [&](engine::Ref* record) {
        name = OZEventBus::nameOf(record);
        coin = OZEventBus::payloadText(record, "coin");
        level = OZEventBus::payloadInt(record, "level");
    });
    OZEventBus::addEventListener(kOther, &a, [&](engine::Ref* record) {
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
    OZEventBus::addEventListener(
        kEvent, &a, [&](engine::Ref* record) { seen = OZEventBus::payloadOf(record); });
    engine::RefPtr<engine::ValueObject> object =
        engine::ValueObject::create(engine::Value(engine::ValueMap{{"tid", "4"}}));
    OZEventBus::dispatchEvent(kEvent, static_cast<engine::Ref*>(object.get()));
    EXPECT_EQ(seen, (engine::ValueMap{{"tid", "4"}}));
}

TEST_F(OZEventBusTest, ReRegisteringReplacesTheHandler) {
    listen(a, "1");
    listen(a, "2");
    OZEventBus::dispatchEvent(kEvent);
    EXPECT_EQ(calls, "2");
}

TEST_F(OZEventBusTest, ListenersRunInRegistrationOrderAndRemovalIsPerTargetAndName) {
    listen(a, "a");
    listen(b, "b");
    listen(c, "c");
    listen(b, "B", kOther);
    OZEventBus::removeEventListener(kEvent, &b);
    OZEventBus::removeEventListener(kEvent, &b);  // not registered any more: nothing happens
    OZEventBus::removeEventListener("NOBODY_LISTENS", &c);
    OZEventBus::dispatchEvent(kEvent);
    OZEventBus::dispatchEvent(kOther);
    OZEventBus::dispatchEvent("NOBODY_LISTENS");
    EXPECT_EQ(calls, "acB");
}

TEST_F(OZEventBusTest, ListenerAddedDuringAPostIsHeardFromTheNextPost) {
    bool added = false;
    OZEventBus::addEventListener(kEvent, &a, [this, &added](engine::Ref*) {
        calls += "a";
        if (!added) listen(b, "b");
        added = true;
    });
    OZEventBus::dispatchEvent(kEvent);
    EXPECT_EQ(calls, "a");
    OZEventBus::dispatchEvent(kEvent);
    EXPECT_EQ(calls, "aab");
}

TEST_F(OZEventBusTest, ListenerRemovedDuringAPostIsNotCalled) {
    OZEventBus::addEventListener(kEvent, &a, [this](engine::Ref*) {
        calls += "a";
        OZEventBus::removeEventListener(kEvent, &b);
    });
    listen(b, "b");
    listen(c, "c");
    OZEventBus::dispatchEvent(kEvent);
    EXPECT_EQ(calls, "ac");
}

TEST_F(OZEventBusTest, NestedPostsRunToCompletionFirst) {
    OZEventBus::addEventListener(kEvent, &a, [this](engine::Ref*) {
        calls += "[";
        OZEventBus::dispatchEvent(kOther);
        calls += "]";
    });
    listen(b, "o", kOther);
    listen(c, "c");
    OZEventBus::dispatchEvent(kEvent);
    EXPECT_EQ(calls, "[o]c");
}

TEST_F(OZEventBusTest, NamesCompareExactly) {
    listen(a, "a", OZEVENT_CATCH_FISH);
    OZEventBus::dispatchEvent("ozevent_catch_fish");
    OZEventBus::dispatchEvent(OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER);
    EXPECT_EQ(calls, "");
    OZEventBus::dispatchEvent(OZEVENT_CATCH_FISH);
    EXPECT_EQ(calls, "a");
}

}  // namespace
