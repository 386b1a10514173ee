#include "engine/KeypadDispatcher.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Ref.h"

namespace engine {

struct KeypadDispatcher::Entry {
    KeypadDelegate* delegate = nullptr;
    Ref* keepAlive = nullptr;    // the delegate itself when it is a Ref
    const Node* node = nullptr;  // the delegate itself when it is a node
    bool removed = false;
};

KeypadDispatcher::KeypadDispatcher() = default;

KeypadDispatcher::~KeypadDispatcher() = default;

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate || isDelegate(delegate)) return;
    auto entry = std::make_shared<Entry>();
    entry->delegate = delegate;
    entry->keepAlive = dynamic_cast<Ref*>(delegate);
    entry->node = dynamic_cast<const Node*>(delegate);
    _entries.push_back(std::move(entry));
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    auto it = std::find_if(_entries.begin(), _entries.end(),
                           [delegate](const auto& e) { return e->delegate == delegate; });
    if (it == _entries.end()) return;
    (*it)->removed = true;
    _entries.erase(it);
}

bool KeypadDispatcher::isDelegate(const KeypadDelegate* delegate) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [delegate](const auto& e) { return e->delegate == delegate; });
}

void KeypadDispatcher::removeAllDelegates() {
    for (auto& e : _entries) e->removed = true;
    _entries.clear();
}

std::shared_ptr<KeypadDispatcher::Entry> KeypadDispatcher::topmost() const {
    // Read from the tree at the moment of the key, not from the order of
    // registration: a layer that re-enters the scene registers again, after
    // the panels it holds.
    std::shared_ptr<Entry> best;
    std::vector<int> bestKey;
    for (const auto& e : _entries) {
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
    const std::shared_ptr<Entry> target = topmost();
    if (!target) return false;
    // Keep the delegate alive through its own callback (the back key often
    // replaces the scene that owns it).
    const RefPtr<Ref> keep(target->keepAlive);
    if (key == KeypadKey::Back) {
        target->delegate->keyBackClicked();
    } else {
        target->delegate->keyMenuClicked();
    }
    return true;
}

}  // namespace engine
