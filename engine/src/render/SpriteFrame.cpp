/*
 * Builds the description of one picture inside a texture: its rectangle, whether it is stored
 * rotated, its offset and its untrimmed size. A frame cannot be made without a texture.
 */
#include "engine/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    return createObject<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    // Covers the texture's whole content size from the origin, so init takes that size as original
    // unless told otherwise.
    return create(texture, Rect(Vec2(), texture->getContentSize()));
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    if (!texture) return false;
    _texture = texture;
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    // A frame without a stated original size is untrimmed.
    _originalSize =
        (originalSize.width > 0.0f && originalSize.height > 0.0f) ? originalSize : rect.size;
    return true;
}

}  // namespace engine
