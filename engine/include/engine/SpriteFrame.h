#pragma once
// A named rectangle of a texture, as sprite sheets describe it: the
// rectangle in the texture (in texture pixels, top-left origin), whether it
// is stored rotated 90° clockwise, the offset of its centre from the
// original picture's centre (y up) and the original (untrimmed) size.

#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace engine {

class SpriteFrame : public Ref {
  public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false,
                               const Vec2& offset = Vec2(), const Size& originalSize = Size());
    /// The whole texture as one frame.
    static SpriteFrame* createWithTexture(Texture2D* texture);

    Texture2D* getTexture() const { return _texture.get(); }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    /// The untrimmed size: what a sprite showing this frame takes as its
    /// content size.
    const Size& getOriginalSize() const { return _originalSize; }

    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    SpriteFrame() = default;

  private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace engine
