#pragma once
// Process-wide named notifications. Main thread only.
//
// - An observer is registered for as long as the Connection returned to it
//   is kept (Connection.h): the observer owns it, so an observer that is
//   destroyed is never called again, even in the middle of a post.
// - Registrations are called in the order they were made.
// - A post walks a snapshot taken when it starts: a registration added
//   during the post is first called by a later post; one removed during the
//   post is not called for the rest of it.
// - Posting is synchronous; nested posts run to completion.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Connection.h"
#include "engine/Ref.h"

namespace engine {

using NotificationHandler = std::function<void(Ref* object)>;

class NotificationCenter {
  public:
    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;
    ~NotificationCenter();

    static NotificationCenter& getInstance();

    /// Calls handler for every post of name until the connection ends. With a
    /// non-null `filter` the handler only hears posts whose object is it (the
    /// filter is compared, not owned). A null handler registers nothing.
    [[nodiscard]] Connection addObserver(const std::string& name, NotificationHandler handler,
                                         Ref* filter = nullptr);
    void postNotification(const std::string& name, Ref* object = nullptr);
    /// Registrations in place, for every name.
    size_t observerCount() const;

  private:
    struct Registration : Connection::Slot {
        NotificationCenter* center = nullptr;
        std::string name;
        NotificationHandler handler;
        Ref* filter = nullptr;
        bool removed = false;

        void disconnect() override;
        bool connected() const override { return !removed; }
    };
    void remove(const Registration* registration);

    std::vector<std::shared_ptr<Registration>> _registrations;
};

}  // namespace engine
