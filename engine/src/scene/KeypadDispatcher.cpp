#include "engine/KeypadDispatcher.h"

#include <algorithm>
#include <cassert>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/WeakRef.h"

namespace engine {

struct KeypadDispatcher::Entry {
    // Held weakly: a delegate destroyed without being removed reads as gone
    // and is never called. The raw pointers are the same object, used only
    // while `life` says it lives.
    WeakRef<Ref> life;
    KeypadDelegate* delegate = nullptr;
    const Node* node = nullptr;  // the delegate itself when it is a node
    bool removed = false;

    bool live() const { return !removed && life.get() != nullptr; }
};

KeypadDispatcher::KeypadDispatcher() = default;

KeypadDispatcher::~KeypadDispatcher() = default;

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    dropGone();
    if (!delegate || isDelegate(delegate)) return;
    Ref* object = dynamic_cast<Ref*>(delegate);
    assert(object && "a keypad delegate must be a Ref");
    if (!object) {
        logWarning("keypad delegate ignored: it is not a Ref");
        return;
    }
    auto entry = std::make_shared<Entry>();
    entry->life = WeakRef<Ref>(object);
    if (!entry->life) return;
    entry->delegate = delegate;
    entry->node = dynamic_cast<const Node*>(delegate);
    _entries.push_back(std::move(entry));
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    dropGone();
    auto it = std::find_if(_entries.begin(), _entries.end(),
                           [delegate](const auto& e) { return e->delegate == delegate; });
    if (it == _entries.end()) return;
    (*it)->removed = true;
    _entries.erase(it);
}

bool KeypadDispatcher::isDelegate(const KeypadDelegate* delegate) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [delegate](const auto& e) { return e->live() && e->delegate == delegate; });
}

void KeypadDispatcher::removeAllDelegates() {
    for (auto& e : _entries) e->removed = true;
    _entries.clear();
}

void KeypadDispatcher::dropGone() {
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                  [](const std::shared_ptr<Entry>& e) {
                                      if (e->live()) return false;
                                      e->removed = true;
                                      return true;
                                  }),
                   _entries.end());
}

std::shared_ptr<KeypadDispatcher::Entry> KeypadDispatcher::topmost() const {
    // Read from the tree at the moment of the key, not from the order of
    // registration: a layer that re-enters the scene registers again, after
    // the panels it holds.
    std::shared_ptr<Entry> best;
    std::vector<int> bestKey;
    for (const auto& e : _entries) {
        if (!e->live()) continue;
        if (!best) {
            best = e;
            if (e->node) bestKey = e->node->drawOrderKey();
            continue;
        }
        if (!e->node) {
            if (!best->node) best = e;  // later registration wins among non-nodes
            continue;
        }
        std::vector<int> key = e->node->drawOrderKey();
        if (!best->node || key > bestKey) {
            best = e;
            bestKey = std::move(key);
        }
    }
    return best;
}

bool KeypadDispatcher::dispatchKey(KeypadKey key) {
    dropGone();
    const std::shared_ptr<Entry> target = topmost();
    if (!target) return false;
    // Keep the delegate alive through its own callback (the back key often
    // replaces the scene that owns it).
    const RefPtr<Ref> keep = target->life.lock();
    if (key == KeypadKey::Back) {
        target->delegate->keyBackClicked();
    } else {
        target->delegate->keyMenuClicked();
    }
    return true;
}

}  // namespace engine
