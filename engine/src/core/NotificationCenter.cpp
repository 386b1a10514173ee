#include "engine/NotificationCenter.h"

#include <algorithm>

#include "engine/ServiceSlots.h"

namespace engine {

NotificationCenter& NotificationCenter::getInstance() {
    return services::lookup(&ServiceSlots::notificationCenter);
}

NotificationCenter::~NotificationCenter() {
    // Handlers destroyed with their registrations may end other
    // connections; those find nothing left to remove.
    for (const std::shared_ptr<Registration>& r : _registrations) r->removed = true;
    std::vector<std::shared_ptr<Registration>> gone;
    gone.swap(_registrations);
}

Connection NotificationCenter::addObserver(const std::string& name, NotificationHandler handler,
                                           Ref* filter) {
    if (!handler) return Connection();
    auto registration = std::make_shared<Registration>();
    registration->center = this;
    registration->name = name;
    registration->handler = std::move(handler);
    registration->filter = filter;
    Connection connection{std::weak_ptr<Connection::Slot>(registration)};
    _registrations.push_back(std::move(registration));
    return connection;
}

void NotificationCenter::Registration::disconnect() {
    if (!removed) center->remove(this);
}

void NotificationCenter::remove(const Registration* registration) {
    auto it = std::find_if(
        _registrations.begin(), _registrations.end(),
        [&](const std::shared_ptr<Registration>& r) { return r.get() == registration; });
    if (it == _registrations.end()) return;
    // A post in progress may still hold it in its snapshot; the flag tells
    // that post to skip it. The handler is destroyed only once the list is
    // whole again, since its captures may end other connections.
    std::shared_ptr<Registration> keep = std::move(*it);
    keep->removed = true;
    _registrations.erase(it);
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // The snapshot keeps every registration (and its handler) alive for the
    // whole post, even if a handler removes it.
    const std::vector<std::shared_ptr<Registration>> snapshot = _registrations;
    for (const std::shared_ptr<Registration>& r : snapshot) {
        if (r->removed || r->name != name) continue;
        if (r->filter && r->filter != object) continue;
        r->handler(object);
    }
}

size_t NotificationCenter::observerCount() const {
    return _registrations.size();
}

}  // namespace engine
