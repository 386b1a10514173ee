/*
 * Draws a sprite's picture cut down to a rectangle that follows a percentage, as a bar that fills
 * or shrinks. The setters clamp what they are given, and getVisibleFraction() turns percentage,
 * mid-point and change rate into a part of the 0..1 square. draw() blends the sprite's own quad at
 * that part's corners, so positions and texture coordinates are cut together. The sprite supplies
 * texture, tint, opacity and blend mode, but its own position and scale play no part.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>

#include "engine/Renderer.h"

namespace engine {

namespace {

// The argument order matters for NaN: std::max(0.0f, v) returns its first argument when the
// comparison fails, so NaN becomes 0.
float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

Vec2 lerp(const Vec2& a, const Vec2& b, float t) {
    return a + (b - a) * t;
}

// Bilinear blend of a quad's corners (lower-left, lower-right, upper-left,
// upper-right) at (u, v), for positions and texture coordinates alike, so
// rotated frames come out right.
Vertex blendQuad(const Sprite::Quad& quad, float u, float v) {
    const Vertex* c = quad.corners;
    Vertex out;
    out.position =
        lerp(lerp(c[0].position, c[1].position, u), lerp(c[2].position, c[3].position, u), v);
    out.texCoord =
        lerp(lerp(c[0].texCoord, c[1].texCoord, u), lerp(c[2].texCoord, c[3].texCoord, u), v);
    return out;
}

}  // namespace

// Returns null for a null sprite or a failed init. The result is autoreleased, so a caller that
// keeps it must retain it.
ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto* timer = new ProgressTimer();
    if (!timer->init() || !timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return sprite != nullptr;
}

// The node takes the sprite's size, so the anchor refers to the full picture and not to the
// visible part. A null sprite leaves a timer that draws nothing.
void ProgressTimer::setSprite(Sprite* sprite) {
    _sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    _percentage = std::min(100.0f, std::max(0.0f, percentage));
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y));
}

// draw() takes its tint from the sprite, so the colour has to be handed on here. A sprite set
// afterwards keeps its own colour.
void ProgressTimer::setColor(const Color3B& color) {
    Node::setColor(color);
    if (_sprite) _sprite->setColor(color);
}

Rect ProgressTimer::getVisibleFraction() const {
    const float alpha = _percentage / 100.0f;
    // Along an axis with rate r the visible length is (1 - r) + r * alpha.
    const Vec2 extent((1.0f - _barChangeRate.x) + alpha * _barChangeRate.x,
                      (1.0f - _barChangeRate.y) + alpha * _barChangeRate.y);
    // The span is first centred on the mid-point. With mid-point x 0, rate 1 and 25 %, it runs
    // from -0.125 to 0.125 and is slid to 0..0.25; with mid-point 0.5 it stays at 0.375..0.625.
    Vec2 min = _midpoint - extent * 0.5f;
    Vec2 max = _midpoint + extent * 0.5f;
    // Slide the span back inside 0..1 so it grows from the edge the
    // mid-point sits on.
    if (min.x < 0.0f) {
        max.x -= min.x;
        min.x = 0.0f;
    }
    if (max.x > 1.0f) {
        min.x -= max.x - 1.0f;
        max.x = 1.0f;
    }
    if (min.y < 0.0f) {
        max.y -= min.y;
        min.y = 0.0f;
    }
    if (max.y > 1.0f) {
        min.y -= max.y - 1.0f;
        max.y = 1.0f;
    }
    // The extent is at most 1, so this only trims rounding errors left by the sliding.
    min = Vec2(clamp01(min.x), clamp01(min.y));
    max = Vec2(clamp01(max.x), clamp01(max.y));
    return Rect(min.x, min.y, max.x - min.x, max.y - min.y);
}

void ProgressTimer::draw(const DrawContext& context) {
    if (!context.renderer || !_sprite) return;
    const Rect visible = getVisibleFraction();
    if (visible.size.width <= 0.0f || visible.size.height <= 0.0f) return;
    const Rect& rect = _sprite->getTextureRect();
    if (rect.size.width <= 0.0f || rect.size.height <= 0.0f) return;
    // Multiplies two 0..255 opacities with rounding; adding 127 before dividing keeps 255 * 255 at
    // 255.
    const uint8_t alpha =
        static_cast<uint8_t>((_sprite->getOpacity() * getDisplayedOpacity(context) + 127) / 255);
    if (alpha == 0) return;

    const Sprite::Quad quad = _sprite->getQuad();
    const Color3B& tint = _sprite->getColor();
    const Color4B color{tint.r, tint.g, tint.b, alpha};
    // The corners keep the quad's order, lower-left, lower-right, upper-left, upper-right, because
    // Sprite::kQuadIndices relies on it.
    Vertex vertices[4] = {
        blendQuad(quad, visible.getMinX(), visible.getMinY()),
        blendQuad(quad, visible.getMaxX(), visible.getMinY()),
        blendQuad(quad, visible.getMinX(), visible.getMaxY()),
        blendQuad(quad, visible.getMaxX(), visible.getMaxY()),
    };
    for (Vertex& v : vertices) {
        v.position = context.transform.apply(v.position);
        v.color = color;
    }
    context.renderer->drawTriangles(_sprite->getTexture(), vertices, 4, Sprite::kQuadIndices, 6,
                                    _sprite->getBlendMode());
}

}  // namespace engine
