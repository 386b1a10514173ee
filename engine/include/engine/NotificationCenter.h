#pragma once
// Process-wide named notifications. Main thread only.
//
// - Registrations are called in the order they were made.
// - A post walks a snapshot taken when it starts: a registration added
//   during the post is first called by a later post; one removed during the
//   post is not called for the rest of it.
// - At most one registration per (target, name): adding again keeps the
//   first one.
// - Posting is synchronous; nested posts run to completion.
// - Removing a registration that does not exist does nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

using NotificationHandler = std::function<void(Ref* object)>;

class NotificationCenter {
public:
    static NotificationCenter& getInstance();

    /// `target` is not owned and only identifies the registration. With a
    /// non-null `filter` the handler only hears posts whose object is it.
    void addObserver(void* target, const std::string& name, NotificationHandler handler,
                     Ref* filter = nullptr);
    void removeObserver(void* target, const std::string& name);
    /// Removes every registration of target; returns how many.
    int removeAllObservers(void* target);
    bool hasObserver(void* target, const std::string& name) const;
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t observerCount() const;

private:
    struct Registration {
        void* target;
        std::string name;
        NotificationHandler handler;
        Ref* filter;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Registration>> _registrations;
};

}  // namespace engine
