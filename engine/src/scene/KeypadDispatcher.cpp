#include "engine/KeypadDispatcher.h"

#include <algorithm>

#include "engine/Ref.h"

namespace engine {

struct KeypadDispatcher::Entry {
    KeypadDelegate* delegate = nullptr;
    Ref* keepAlive = nullptr;  // the delegate itself when it is a Ref
    bool removed = false;
};

KeypadDispatcher::KeypadDispatcher() = default;

KeypadDispatcher::~KeypadDispatcher() = default;

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate || isDelegate(delegate)) return;
    auto entry = std::make_shared<Entry>();
    entry->delegate = delegate;
    entry->keepAlive = dynamic_cast<Ref*>(delegate);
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

bool KeypadDispatcher::dispatchKey(KeypadKey key) {
    const std::vector<std::shared_ptr<Entry>> snapshot = _entries;
    for (const auto& e : snapshot) {
        if (e->removed) continue;
        // Keep the delegate alive through its own callback (the back key
        // often replaces the scene that owns it).
        const RefPtr<Ref> keep(e->keepAlive);
        if (key == KeypadKey::Back) {
            e->delegate->keyBackClicked();
        } else {
            e->delegate->keyMenuClicked();
        }
    }
    return !snapshot.empty();
}

}  // namespace engine
