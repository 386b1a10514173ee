/*
 * Builds nodes tied to one texture and watches which children match it. Creation by file name goes
 * through TextureCache and then the texture path, which gives back an autoreleased node, or null
 * when the texture is missing or initialising fails.
 */
#include "engine/SpriteBatchNode.h"

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    return texture ? createWithTexture(texture, capacity) : nullptr;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    if (!texture) return nullptr;
    auto* batch = new SpriteBatchNode();
    // Until autorelease() below, the new object belongs to this function alone, hence the plain
    // delete on failure.
    if (!batch->init() || !batch->initWithTexture(texture, capacity)) {
        delete batch;
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned capacity) {
    _texture = texture;
    _capacity = capacity;
    return texture != nullptr;
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    if (child) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        // A mismatch only warns: the child is added below either way.
        if (!sprite || sprite->getTexture() != _texture.get()) {
            logWarning(
                "SpriteBatchNode: a %s child does not use the batch texture '%s'; drawn unbatched",
                sprite ? "sprite" : "node", _texture ? _texture->getSourcePath().c_str() : "");
        }
    }
    Node::addChild(child, zOrder, tag);
}

}  // namespace engine
