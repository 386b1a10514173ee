#pragma once
// A subscription that ends itself.
//
// Whatever takes listeners (the notification centre, the game's bus on top
// of it) returns a Connection, and the listener keeps it: destroying it,
// moving another one into it or calling disconnect() ends the subscription,
// so a listener cannot be called after it is gone. The connection holds its
// registration weakly: once the registry itself is gone it does nothing.
// Movable, not copyable. Main thread only.

#include <memory>

namespace engine {

class Connection {
  public:
    /// What a connection ends: one registration of the registry that made it.
    class Slot {
      public:
        virtual ~Slot() = default;
        /// Removes the registration; nothing when it is removed already.
        virtual void disconnect() = 0;
        virtual bool connected() const = 0;
    };

    Connection() = default;
    explicit Connection(std::weak_ptr<Slot> slot) : _slot(std::move(slot)) {}
    Connection(Connection&& o) noexcept = default;
    /// Ends this connection's subscription, then takes over o's.
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            disconnect();
            _slot = std::move(o._slot);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect() {
        std::shared_ptr<Slot> slot = _slot.lock();
        _slot.reset();
        if (slot) slot->disconnect();
    }
    /// Whether the subscription still stands.
    bool connected() const {
        std::shared_ptr<Slot> slot = _slot.lock();
        return slot && slot->connected();
    }

  private:
    std::weak_ptr<Slot> _slot;
};

}  // namespace engine
