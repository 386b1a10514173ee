/*
 * Shows a rectangle of a texture, given directly, from a file or by a sprite frame that may be
 * trimmed and stored turned. The create functions go through makeSprite(), and the rectangle,
 * rotation and size are set together in setTextureRect(), which then recomputes where the trimmed
 * picture sits inside the content size. getQuad() derives the four corners from this state on
 * demand, and draw() transforms, colours and submits them. The trim offset must be stored before
 * setTextureRect() runs, because the placement is computed from it.
 */
#include "engine/Sprite.h"

#include <utility>

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

// Corners are ordered lower-left, lower-right, upper-left, upper-right. The two triangles share
// the diagonal from corner 1 to corner 2.
const int Sprite::kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

namespace {

// Runs init() and then the given step; if either fails, the sprite is deleted and null returned. A
// finished sprite is autoreleased, so the caller must retain it or add it to a parent.
template <class Init>
Sprite* makeSprite(Init&& init) {
    auto* sprite = new Sprite();
    if (!sprite->init() || !init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

}  // namespace

Sprite* Sprite::create() {
    return makeSprite([](Sprite*) { return true; });
}

Sprite* Sprite::create(const std::string& file) {
    return makeSprite([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    return makeSprite([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return makeSprite([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return makeSprite([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    _texture = texture;
    // Forgets the former frame and its trim offset, which do not describe the new rectangle.
    _frame = nullptr;
    _unflippedOffsetFromCenter = Vec2();
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    setSpriteFrame(frame);
    // setSpriteFrame() ignores null, so success is judged by whether a texture is in place.
    return _texture.get() != nullptr;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!frame) {
        logError("Sprite: no sprite frame named '%s'; no sprite", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;  // the cache logged why
    return initWithTexture(texture, Rect(Vec2(), texture->getContentSize()), false);
}

// Texture and rectangle --------------------------------------------------------

void Sprite::setTexture(Texture2D* texture) {
    _texture = texture;
    // An empty rectangle takes on the whole texture. Any other is kept, so a texture with the same
    // layout can be swapped in without setting the rectangle again.
    if (texture && (_rect.size.width <= 0.0f || _rect.size.height <= 0.0f)) {
        setTextureRect(Rect(Vec2(), texture->getContentSize()));
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    // A plain rectangle is untrimmed, so an offset left by an earlier frame has to go first.
    _unflippedOffsetFromCenter = Vec2();
    setTextureRect(rect, false, rect.size);
}

// The rectangle's width and height are those of the upright picture even when it is stored turned;
// only its origin refers to the stored place.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    updateOffsetPosition();
}

// The offset runs from the centre of the untrimmed picture to that of the trimmed one, and
// flipping mirrors it. With a content width of 100, a rectangle width of 60 and offset 5, the left
// edge is at 5 + 20 = 25, or at -5 + 20 = 15 when flipped.
void Sprite::updateOffsetPosition() {
    Vec2 offset = _unflippedOffsetFromCenter;
    if (_flipX) offset.x = -offset.x;
    if (_flipY) offset.y = -offset.y;
    _offsetPosition.x = offset.x + (getContentSize().width - _rect.size.width) * 0.5f;
    _offsetPosition.y = offset.y + (getContentSize().height - _rect.size.height) * 0.5f;
}

// Frames -----------------------------------------------------------------------

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logDebug("Sprite: null sprite frame ignored");
        return;
    }
    // Holds the frame until all its values are copied, whatever the assignments below release.
    RefPtr<SpriteFrame> keep(frame);
    _frame = frame;
    _texture = frame->getTexture();
    _unflippedOffsetFromCenter = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(frameName));
}

// Compares the sprite's present state with the frame, since setTexture() or setTextureRect() may
// have changed it after the frame was set.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture.get() && frame->getRect() == _rect &&
           frame->isRotated() == _rectRotated && frame->getOffset() == _unflippedOffsetFromCenter;
}

// Returns the stored frame only while it still matches; otherwise it builds a new one from the
// current state. Without a matching frame or a texture the result is null.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (_frame && isFrameDisplayed(_frame.get())) return _frame.get();
    if (!_texture) return nullptr;
    return SpriteFrame::create(_texture.get(), _rect, _rectRotated, _unflippedOffsetFromCenter,
                               getContentSize());
}

// Look -------------------------------------------------------------------------

void Sprite::setFlipX(bool flip) {
    _flipX = flip;
    updateOffsetPosition();
}

void Sprite::setFlipY(bool flip) {
    _flipY = flip;
    updateOffsetPosition();
}

// Positions are in the node's space with y up, texture coordinates are fractions with y down. In a
// 100 x 100 texture, a rectangle at (10, 20) of 30 x 40 spans 0.1..0.4 across and 0.2..0.6 down.
Sprite::Quad Sprite::getQuad() const {
    Quad quad;
    const float x0 = _offsetPosition.x;
    const float y0 = _offsetPosition.y;
    const float x1 = x0 + _rect.size.width;
    const float y1 = y0 + _rect.size.height;
    Vertex& bl = quad.corners[0];
    Vertex& br = quad.corners[1];
    Vertex& tl = quad.corners[2];
    Vertex& tr = quad.corners[3];
    bl.position = Vec2(x0, y0);
    br.position = Vec2(x1, y0);
    tl.position = Vec2(x0, y1);
    tr.position = Vec2(x1, y1);

    if (_texture && _texture->getPixelsWide() > 0 && _texture->getPixelsHigh() > 0) {
        const float w = float(_texture->getPixelsWide());
        const float h = float(_texture->getPixelsHigh());
        const float left = _rect.origin.x / w;
        const float top = _rect.origin.y / h;
        // Width and height change places for a turned picture: the same rectangle covers 40 x 30
        // stored pixels, so it spans 0.1..0.5 across and 0.2..0.5 down.
        if (_rectRotated) {
            // Stored turned 90° clockwise: the picture's bottom edge runs down
            // the stored rectangle's left side.
            const float right = (_rect.origin.x + _rect.size.height) / w;
            const float bottom = (_rect.origin.y + _rect.size.width) / h;
            bl.texCoord = Vec2(left, top);
            br.texCoord = Vec2(left, bottom);
            tl.texCoord = Vec2(right, top);
            tr.texCoord = Vec2(right, bottom);
        } else {
            const float right = (_rect.origin.x + _rect.size.width) / w;
            const float bottom = (_rect.origin.y + _rect.size.height) / h;
            bl.texCoord = Vec2(left, bottom);
            br.texCoord = Vec2(right, bottom);
            tl.texCoord = Vec2(left, top);
            tr.texCoord = Vec2(right, top);
        }
        // Flipping swaps texture coordinates between corners and leaves positions alone. It works
        // on the upright picture's corners, so it holds for turned frames too;
        // updateOffsetPosition() has already mirrored the trim margins.
        if (_flipX) {
            std::swap(bl.texCoord, br.texCoord);
            std::swap(tl.texCoord, tr.texCoord);
        }
        if (_flipY) {
            std::swap(bl.texCoord, tl.texCoord);
            std::swap(br.texCoord, tr.texCoord);
        }
    }
    return quad;
}

void Sprite::draw(const DrawContext& context) {
    if (!context.renderer || _rect.size.width <= 0.0f || _rect.size.height <= 0.0f) return;
    const uint8_t alpha = getDisplayedOpacity(context);
    if (alpha == 0) return;
    // getQuad() returns a copy, so transforming its corners does not touch the sprite's state.
    Quad quad = getQuad();
    const Color4B color{_color.r, _color.g, _color.b, alpha};
    for (Vertex& v : quad.corners) {
        v.position = context.transform.apply(v.position);
        v.color = color;
    }
    context.renderer->drawTriangles(_texture.get(), quad.corners, 4, kQuadIndices, 6, _blendMode);
}

}  // namespace engine
