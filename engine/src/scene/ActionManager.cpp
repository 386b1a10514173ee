#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

struct ActionManager::Element {
    RefPtr<Node> target;
    // Removed actions leave a null slot until the manager is idle again, so
    // indices held by a walk in progress stay valid.
    std::vector<RefPtr<Action>> actions;
    size_t live = 0;
    bool paused = false;
};

// Marks a public operation in progress; slots and elements are only
// compacted when the outermost one ends, never under a walk.
class ActionManager::BusyScope {
  public:
    explicit BusyScope(ActionManager& manager) : _manager(manager) { ++_manager._busy; }
    ~BusyScope() {
        if (--_manager._busy == 0 && _manager._dirty) _manager.compact();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    ActionManager& _manager;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    // Releasing the targets can run node destructors that ask this manager
    // about themselves: forget everything first, then let go.
    std::vector<std::unique_ptr<Element>> elements;
    elements.swap(_elements);
    _byTarget.clear();
    _byAction.clear();
    elements.clear();
}

ActionManager::Element* ActionManager::find(Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        logError("ActionManager::addAction: %s; ignored", action ? "no target" : "no action");
        return;
    }
    if (_byAction.count(action)) {
        logError("ActionManager::addAction: the action is already running; ignored");
        return;
    }
    BusyScope busy(*this);
    Element* element = find(target);
    if (!element) {
        auto created = std::make_unique<Element>();
        created->target = target;
        created->paused = paused;
        element = created.get();
        _elements.push_back(std::move(created));
        _byTarget.emplace(target, element);
    } else if (element->live == 0) {
        // Emptied earlier this frame and not yet compacted: as good as new.
        element->paused = paused;
    }
    RefPtr<Action> keep(action);
    element->actions.emplace_back(action);
    ++element->live;
    _byAction.emplace(action, element);
    action->startWithTarget(target);
}

void ActionManager::detach(Element* element, size_t index) {
    RefPtr<Action> action = std::move(element->actions[index]);
    element->actions[index] = nullptr;
    _byAction.erase(action.get());
    --element->live;
    _dirty = true;
    action->stop();
}

void ActionManager::removeAction(Action* action) {
    auto it = _byAction.find(action);
    if (it == _byAction.end()) return;
    BusyScope busy(*this);
    Element* element = it->second;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i].get() == action) {
            detach(element, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    BusyScope busy(*this);
    for (size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i].get();
        if (action && action->getTag() == tag) {
            detach(element, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    BusyScope busy(*this);
    // Only what runs now: an action started by a stop() below survives.
    const size_t count = element->actions.size();
    for (size_t i = 0; i < count; ++i) {
        if (element->actions[i]) detach(element, i);
    }
}

void ActionManager::removeAllActions() {
    BusyScope busy(*this);
    const size_t elements = _elements.size();
    for (size_t e = 0; e < elements; ++e) {
        Element* element = _elements[e].get();
        const size_t count = element->actions.size();
        for (size_t i = 0; i < count; ++i) {
            if (element->actions[i]) detach(element, i);
        }
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    if (Element* element = find(target)) {
        for (const RefPtr<Action>& action : element->actions) {
            if (action && action->getTag() == tag) return action.get();
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(Node* target) const {
    Element* element = find(target);
    return element ? element->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    Element* element = find(target);
    return element && element->paused;
}

void ActionManager::update(float dt) {
    if (_stepping) {
        logError("ActionManager::update: called from inside an action; ignored");
        return;
    }
    BusyScope busy(*this);
    _stepping = true;
    // Targets and actions added during the walk sit beyond these counts and
    // first step next frame.
    const size_t elements = _elements.size();
    for (size_t e = 0; e < elements; ++e) {
        Element* element = _elements[e].get();
        const size_t count = element->actions.size();
        for (size_t i = 0; i < count && !element->paused; ++i) {
            if (!element->actions[i]) continue;
            // Held for the step: the action may remove itself (or its node)
            // while it runs.
            RefPtr<Action> action = element->actions[i];
            action->step(dt);
            if (element->actions[i].get() == action.get() && action->isDone()) {
                detach(element, i);
            }
        }
    }
    _stepping = false;
}

void ActionManager::compact() {
    _dirty = false;
    std::vector<std::unique_ptr<Element>> finished;
    auto keep = _elements.begin();
    for (auto it = _elements.begin(); it != _elements.end(); ++it) {
        Element* element = it->get();
        if (element->live == 0) {
            _byTarget.erase(element->target.get());
            finished.push_back(std::move(*it));
            continue;
        }
        auto& slots = element->actions;
        slots.erase(std::remove(slots.begin(), slots.end(), nullptr), slots.end());
        if (keep != it) *keep = std::move(*it);
        ++keep;
    }
    _elements.erase(keep, _elements.end());
    // `finished` goes last: releasing a target may run its destructor, which
    // may call back into this manager, now in a consistent state.
}

}  // namespace engine
