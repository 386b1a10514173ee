/*
 * Gives a scene the Director's window size and a centred anchor that positioning ignores.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

}  // namespace engine
