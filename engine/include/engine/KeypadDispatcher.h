#pragma once
// The device keys: back and menu. Every registered delegate hears each key,
// in registration order. Registering or removing delegates from inside a
// callback is safe: one added during a key first hears the next key; one
// removed hears nothing more. Delegates are not owned; a delegate that is
// also a Ref is kept alive for the duration of its callback. Main thread only.

#include <memory>
#include <vector>

namespace engine {

enum class KeypadKey { Back, Menu };

class KeypadDelegate {
  public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
  public:
    KeypadDispatcher();
    ~KeypadDispatcher();

    /// Registering a delegate twice does nothing.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool isDelegate(const KeypadDelegate* delegate) const;
    void removeAllDelegates();

    /// Delivers the key; false when no delegate was registered to hear it.
    bool dispatchKey(KeypadKey key);

  private:
    struct Entry;
    std::vector<std::shared_ptr<Entry>> _entries;
};

}  // namespace engine
