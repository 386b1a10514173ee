/*
 * Makes the sprites that serve as bullets and as nets.
 */
#include "play/OZNetNode.h"

#include "engine/Ref.h"

OZNetNode* OZNetNode::create() {
    return engine::createObject<OZNetNode>();
}
