#pragma once
// The root of a screen's node tree. A scene is sized to the director's
// design resolution when it is made and ignores its anchor for position
// (its lower-left corner sits at its position, (0, 0) by default).

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
  public:
    static Scene* create() { return createObject<Scene>(); }
    bool init() override;
};

}  // namespace engine
