#pragma once
// The device keys: back and menu. Each key press is heard by exactly one
// delegate, the topmost: of delegates that are nodes, the one drawn on top
// (Node::drawOrderKey) at the moment of the key, so a panel over a screen
// hears the key and the screen does not, however often either re-entered
// the scene. Delegates that are not nodes are heard only when no node is
// registered, the last registered first. Registering or removing delegates
// from inside a callback is safe: it decides who hears the next key.
// Delegates are Refs, held weakly: one destroyed without being removed is
// simply never called, and the one called is kept alive for the duration of
// its callback. Main thread only.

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

    /// Registering a delegate twice does nothing. The delegate must be a Ref
    /// (asserted; otherwise ignored); it need not be removed before it is
    /// destroyed.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool isDelegate(const KeypadDelegate* delegate) const;
    void removeAllDelegates();

    /// Delivers the key to the topmost delegate; false when none is
    /// registered.
    bool dispatchKey(KeypadKey key);

  private:
    struct Entry;
    std::shared_ptr<Entry> topmost() const;
    void dropGone();
    std::vector<std::shared_ptr<Entry>> _entries;
};

}  // namespace engine
