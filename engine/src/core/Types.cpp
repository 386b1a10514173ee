/*
 * Supplies the color constants and the arithmetic for rectangles and affine transforms. Transforms
 * follow one convention throughout: x' = a*x + c*y + tx and y' = b*x + d*y + ty.
 */
#include "engine/Types.h"

#include <algorithm>
#include <limits>

namespace engine {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::ORANGE{255, 127, 0};
const Color3B Color3B::GRAY{166, 166, 166};

const AffineTransform AffineTransform::IDENTITY{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

Rect Rect::intersectionWithRect(const Rect& r) const {
    const float x0 = std::max(getMinX(), r.getMinX());
    const float y0 = std::max(getMinY(), r.getMinY());
    const float x1 = std::min(getMaxX(), r.getMaxX());
    const float y1 = std::min(getMaxY(), r.getMaxY());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

Rect Rect::unionWithRect(const Rect& r) const {
    // Min/max of both edges, so rectangles with negative sizes still combine sensibly.
    const float minX = std::min({getMinX(), getMaxX(), r.getMinX(), r.getMaxX()});
    const float maxX = std::max({getMinX(), getMaxX(), r.getMinX(), r.getMaxX()});
    const float minY = std::min({getMinY(), getMaxY(), r.getMinY(), r.getMaxY()});
    const float maxY = std::max({getMinY(), getMaxY(), r.getMinY(), r.getMaxY()});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Gives the upright box around the moved corners. All four are needed because rotation changes
// which are extreme: a quarter turn (a=0, b=1, c=-1, d=0) takes a 2 by 1 box at the origin to x
// -1..0, y 0..2.
Rect AffineTransform::apply(const Rect& r) const {
    const Vec2 corners[4] = {
        apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
        apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Applies this transform first, then p, so order matters: scale 2 then move 10 gives tx = 10,
// while move 10 then scale 2 gives tx = 20.
AffineTransform AffineTransform::concat(const AffineTransform& p) const {
    return {a * p.a + b * p.c, a * p.b + b * p.d,          c * p.a + d * p.c,
            c * p.b + d * p.d, tx * p.a + ty * p.c + p.tx, tx * p.b + ty * p.d + p.ty};
}

AffineTransform AffineTransform::invert() const {
    const float det = a * d - b * c;
    if (det == 0.0f || !std::isfinite(det)) {
        // A collapsed transform (zero scale) has no inverse: send every point to
        // infinity so no hit test inside it can succeed.
        const float inf = std::numeric_limits<float>::infinity();
        return {0.0f, 0.0f, 0.0f, 0.0f, inf, inf};
    }
    const float k = 1.0f / det;
    // With scale 2 and tx 10, det is 4 and k is 0.25, giving scale 0.5 and tx -5, which undoes 2*x
    // + 10.
    return {k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty)};
}

}  // namespace engine
