#pragma once
// Runs every action of every target, once per frame, in the order targets
// first got an action and, per target, in the order actions were started.
// Main thread only. Adding or removing actions while update() runs is safe:
// a removed action is not stepped again; an added one first steps in the
// next frame. Removing an action (by any of the remove calls) calls its
// stop(), as does its end.

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Retains the action and the target while the action runs, then calls
    /// action->startWithTarget(target). `paused` applies when the target has
    /// no running actions yet; otherwise the target keeps its paused state.
    /// An action that is already running, or a null one, is refused (logged).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    /// The first running action of the target with the tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    /// The first running action of target with the tag, or null.
    Action* getActionByTag(int tag, Node* target) const;
    size_t getNumberOfRunningActionsInTarget(Node* target) const;
    /// A paused target's actions keep their progress and are not stepped.
    /// The state lasts while the target has actions (a target without any
    /// is not remembered).
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    /// Steps every action of every unpaused target by dt; finished actions
    /// are stopped and removed.
    void update(float dt);

  private:
    struct Element;
    class BusyScope;
    Element* find(Node* target) const;
    void detach(Element* element, size_t index);
    void compact();

    std::vector<std::unique_ptr<Element>> _elements;
    std::unordered_map<Node*, Element*> _byTarget;
    std::unordered_map<Action*, Element*> _byAction;
    int _busy = 0;        // public operations in progress (they nest)
    bool _dirty = false;  // null slots or empty targets to compact
    bool _stepping = false;
};

}  // namespace engine
