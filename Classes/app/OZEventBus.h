#pragma once
// The game's named-event bus on the engine's notification centre.
//
// A bus event is delivered as an "event record": an engine::ValueObject
// holding a ValueMap {"name": event name, "object": payload map} where
// "object" is present only when a payload was posted. Payload values are
// decimal texts (use OZEventBus::payloadInt/payloadText to read them).
//
// A listener is registered for as long as it keeps the connection it was
// given (engine/Connection.h), so a listener that is destroyed is never
// called again; one that keeps its connection in a single member replaces
// its handler by assigning a new one. Delivery follows the centre's rules:
// registration order, a snapshot per post (added during a post → heard from
// the next post; removed during a post → not called for the rest of it),
// synchronous and nestable. Main thread only.

#include <functional>
#include <string>

#include "engine/Connection.h"
#include "engine/Ref.h"
#include "engine/Value.h"

class OZEventBus : public engine::Ref {
  public:
    using Handler = std::function<void(engine::Ref* record)>;

    static OZEventBus* sharedBus();

    /// Posts the record for `name`; returns after every handler ran.
    static void dispatchEvent(const std::string& name, const engine::ValueMap* payload = nullptr);
    /// Same, for a payload given as an object: a ValueObject holding a map
    /// is used as that map; null means no payload; any other object is
    /// stored as the record's "object" as a null Value and logged.
    static void dispatchEvent(const std::string& name, engine::Ref* payload);
    /// Calls handler for every post of `name` until the connection ends.
    [[nodiscard]] static engine::Connection addEventListener(const std::string& name,
                                                             Handler handler);

    /// The record's payload map, or a shared empty map when it has none (or
    /// the argument is not an event record).
    static const engine::ValueMap& payloadOf(engine::Ref* record);
    /// The record's event name, or "" for anything that is not a record.
    static std::string nameOf(engine::Ref* record);
    /// A payload value as text ("" when missing).
    static std::string payloadText(engine::Ref* record, const std::string& key);
    /// A payload value read as a decimal int (0 when missing or not a number).
    static int payloadInt(engine::Ref* record, const std::string& key);

    /// Builds a payload map with every value as decimal text.
    static engine::ValueMap makePayload(
        std::initializer_list<std::pair<std::string, engine::Value>> entries);

    void _dispatchEvent(const std::string& name, const engine::ValueMap* payload);

  private:
    OZEventBus() = default;
};
