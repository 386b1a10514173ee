/*
 * Wraps a named event and its optional payload in a record, posts it through the notification
 * centre, and gives listeners tolerant readers for that record. Both dispatchEvent overloads end
 * in _dispatchEvent, which builds the record and posts it before returning. On the receiving side
 * every reader goes through recordMap, so a null or foreign object reads as an empty payload
 * instead of failing.
 */
#include "app/OZEventBus.h"

#include "GameServices.h"
#include "app/OZEvents.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"

using engine::NotificationCenter;
using engine::Value;
using engine::ValueMap;
using engine::ValueObject;

namespace {
// A function-local static, because payloadOf returns a reference that must outlive the call.
const ValueMap& emptyMap() {
    static const ValueMap empty;
    return empty;
}

// The record's map, or null for anything that is not an event record.
const ValueMap* recordMap(engine::Ref* record) {
    auto* object = dynamic_cast<ValueObject*>(record);
    if (!object || !object->getValue().isMap()) return nullptr;
    return &object->getValue().asMap();
}
}  // namespace

OZEventBus* OZEventBus::sharedBus() {
    engine::RefPtr<OZEventBus>& bus = GameServices::get().eventBus;
    if (!bus) bus = engine::RefPtr<OZEventBus>::adopt(new OZEventBus());
    return bus.get();
}

void OZEventBus::dispatchEvent(const std::string& name, const ValueMap* payload) {
    sharedBus()->_dispatchEvent(name, payload);
}

void OZEventBus::dispatchEvent(const std::string& name, engine::Ref* payload) {
    if (!payload) {
        sharedBus()->_dispatchEvent(name, nullptr);
        return;
    }
    auto* object = dynamic_cast<ValueObject*>(payload);
    if (object && object->getValue().isMap()) {
        sharedBus()->_dispatchEvent(name, &object->getValue().asMap());
        return;
    }
    // The event still goes out, without an "object" entry, so listeners see the same record as for
    // a null payload.
    engine::logError("event %s: payload is not a dictionary; posted without it", name.c_str());
    sharedBus()->_dispatchEvent(name, nullptr);
}

// Bus events share the centre's names with plain notifications. A plain one posted under the same
// name also reaches this handler, with an object that may not be a record, which the readers below
// tolerate.
engine::Connection OZEventBus::addEventListener(const std::string& name, Handler handler) {
    return NotificationCenter::getInstance().addObserver(name, std::move(handler));
}

void OZEventBus::_dispatchEvent(const std::string& name, const ValueMap* payload) {
    ValueMap record;
    record.set(ozkey::kName, Value(name));
    if (payload) record.set(ozkey::kObject, Value(*payload));
    engine::RefPtr<ValueObject> object = ValueObject::create(Value(std::move(record)));
    // Held by the RefPtr for the whole post, so a handler may retain it.
    NotificationCenter::getInstance().postNotification(name, object.get());
}

// Having no record, no "object" entry or an "object" that is not a map all give the same empty
// map, so a caller cannot tell these cases apart.
const ValueMap& OZEventBus::payloadOf(engine::Ref* record) {
    const ValueMap* map = recordMap(record);
    if (!map) return emptyMap();
    const Value* object = map->find(ozkey::kObject);
    if (!object || !object->isMap()) return emptyMap();
    return object->asMap();
}

std::string OZEventBus::nameOf(engine::Ref* record) {
    const ValueMap* map = recordMap(record);
    if (!map) return std::string();
    return map->at(ozkey::kName).asString();
}

std::string OZEventBus::payloadText(engine::Ref* record, const std::string& key) {
    return payloadOf(record).at(key).asString();
}

int OZEventBus::payloadInt(engine::Ref* record, const std::string& key) {
    return payloadOf(record).at(key).asInt();
}

ValueMap OZEventBus::makePayload(std::initializer_list<std::pair<std::string, Value>> entries) {
    ValueMap map;
    for (const auto& [key, value] : entries) {
        // Texts are kept as they are and other values converted, so a number 25 is stored as "25"
        // and payloadInt reads it back as 25.
        map.set(key, value.isString() ? value : Value(value.asString()));
    }
    return map;
}
