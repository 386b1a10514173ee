#pragma once
// Runs every action of every target, once per frame, in the order targets
// first got an action and, per target, in the order actions were started.
// Main thread only. Adding or removing actions while update() runs is safe:
// a removed action is not stepped again; an added one first steps in the
// next frame.

#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    /// Retains the action and the target while the action runs, then calls
    /// action->startWithTarget(target).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    /// The first running action of target with the tag, or null.
    Action* getActionByTag(int tag, Node* target) const;
    size_t getNumberOfRunningActionsInTarget(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    /// Steps every action of every unpaused target by dt; finished actions
    /// are stopped and removed.
    void update(float dt);

private:
    struct Element;
    std::vector<std::unique_ptr<Element>> _elements;
    bool _updating = false;
};

}  // namespace engine
