#include "engine/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(void* target, const std::string& name,
                                     NotificationHandler handler, Ref* filter) {
    if (!handler || hasObserver(target, name)) return;
    auto registration = std::make_shared<Registration>();
    registration->target = target;
    registration->name = name;
    registration->handler = std::move(handler);
    registration->filter = filter;
    _registrations.push_back(std::move(registration));
}

void NotificationCenter::removeObserver(void* target, const std::string& name) {
    for (auto it = _registrations.begin(); it != _registrations.end(); ++it) {
        if ((*it)->target == target && (*it)->name == name) {
            // A post in progress may still hold it in its snapshot; the flag
            // tells that post to skip it.
            (*it)->removed = true;
            _registrations.erase(it);
            return;
        }
    }
}

int NotificationCenter::removeAllObservers(void* target) {
    int removed = 0;
    auto it = std::remove_if(_registrations.begin(), _registrations.end(),
                             [&](const std::shared_ptr<Registration>& r) {
                                 if (r->target != target) return false;
                                 r->removed = true;
                                 ++removed;
                                 return true;
                             });
    _registrations.erase(it, _registrations.end());
    return removed;
}

bool NotificationCenter::hasObserver(void* target, const std::string& name) const {
    return std::any_of(_registrations.begin(), _registrations.end(),
                       [&](const std::shared_ptr<Registration>& r) {
                           return r->target == target && r->name == name;
                       });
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
