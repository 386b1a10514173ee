#pragma once
// Shared set-up for the game-frame tests: a fresh settings store and player
// data store, and a recorder of bus events.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/DataEnvironment.h"
#include "app/OZAudioManager.h"
#include "app/OZEventBus.h"
#include "app/OZUtils.h"
#include "engine/Clock.h"
#include "engine/NotificationCenter.h"
#include "engine/SettingsStore.h"
#include "support/TestPaths.h"

namespace coral::test {

/// Empties the settings store and drops the shared stores, so the next
/// sharedData() is a first run. Texts come from the test fixture table.
inline void resetPlayerData() {
    OZAudioManager::resetForTesting();
    DataEnvironment::resetForTesting();
    engine::SettingsStore::getInstance().clear();
    engine::SettingsStore::getInstance().flush();
    OZUtils::setStringsFile(fixturePath("texts/strings.plist"));
}

/// Records every bus event of the given names, in order, with its payload.
class EventRecorder {
  public:
    struct Event {
        std::string name;
        engine::ValueMap payload;
        bool hasObject = false;
    };

    explicit EventRecorder(std::vector<std::string> names) : _names(std::move(names)) {
        for (const std::string& name : _names) {
            _connections[name] = OZEventBus::addEventListener(name, [this](engine::Ref* record) {
                const engine::ValueMap* map = nullptr;
                if (auto* object = dynamic_cast<engine::ValueObject*>(record)) {
                    map = &object->getValue().asMap();
                }
                _events.push_back({OZEventBus::nameOf(record), OZEventBus::payloadOf(record),
                                   map && map->contains("object")});
            });
        }
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    const std::vector<Event>& events() const { return _events; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Event& e : _events) out.push_back(e.name);
        return out;
    }
    /// The payload values under `key` of every event named `name`.
    std::vector<std::string> values(const std::string& name, const std::string& key) const {
        std::vector<std::string> out;
        for (const Event& e : _events) {
            if (e.name == name) out.push_back(e.payload.at(key).asString());
        }
        return out;
    }
    void clear() { _events.clear(); }

  private:
    std::vector<std::string> _names;
    std::vector<Event> _events;
    std::map<std::string, engine::Connection> _connections;  // one per name
};

/// Counts plain notifications of one name and keeps the last object's value.
class NotificationCounter {
  public:
    explicit NotificationCounter(const std::string& name) {
        _connection =
            engine::NotificationCenter::getInstance().addObserver(name, [this](engine::Ref* o) {
                ++_count;
                auto* value = dynamic_cast<engine::ValueObject*>(o);
                _last = value ? value->getValue() : engine::Value();
            });
    }
    NotificationCounter(const NotificationCounter&) = delete;
    NotificationCounter& operator=(const NotificationCounter&) = delete;
    int count() const { return _count; }
    const engine::Value& last() const { return _last; }

  private:
    int _count = 0;
    engine::Value _last;
    engine::Connection _connection;
};

}  // namespace coral::test
