#include "app/OZUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/RenderTexture.h"
#include "engine/SDLRenderer.h"
#include "engine/Sprite.h"

using engine::AffineTransform;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;

namespace {

struct TextTable {
    std::string file = OZUtils::kStringsFile;
    std::optional<engine::ValueMap> entries;
};

TextTable& textTable() {
    static TextTable table;
    return table;
}

OZUtils::CollisionMethod g_collisionMethod = OZUtils::CollisionMethod::Direct;

}  // namespace

std::string OZUtils::getLocaleString(const std::string& key) {
    TextTable& table = textTable();
    if (!table.entries) table.entries = engine::plist::readDictionary(table.file);
    const engine::Value* value = table.entries->find(key);
    if (!value) return std::string();
    std::string text = value->asString();
    ReplaceStringInPlace(text, "\\n", "\n");
    return text;
}

void OZUtils::setStringsFile(const std::string& file) {
    TextTable& table = textTable();
    table.file = file;
    table.entries.reset();
}

void OZUtils::ReplaceStringInPlace(std::string& subject, const std::string& search,
                                   const std::string& replacement) {
    if (search.empty()) return;
    size_t pos = 0;
    while ((pos = subject.find(search, pos)) != std::string::npos) {
        subject.replace(pos, search.size(), replacement);
        pos += replacement.size();
    }
}

std::string OZUtils::formatText(const std::string& format, const std::vector<engine::Value>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t next = 0;
    auto nextArg = [&]() -> const engine::Value& {
        return next < args.size() ? args[next++] : engine::Value::Null;
    };
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // A conversion: flags, width, precision, conversion letter. Widths
        // are bounded so a hostile text cannot ask for huge output.
        size_t j = i + 1;
        std::string spec = "%";
        while (j < format.size() && std::string("-+ 0#").find(format[j]) != std::string::npos) {
            spec += format[j++];
        }
        size_t digits = 0;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
            if (digits++ < 2) spec += format[j];
            ++j;
        }
        if (j < format.size() && format[j] == '.') {
            spec += format[j++];
            digits = 0;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
                if (digits++ < 2) spec += format[j];
                ++j;
            }
        }
        if (j >= format.size()) {
            out.append(format, i, std::string::npos);
            break;
        }
        const char conv = format[j];
        char buffer[256];
        switch (conv) {
            case '%':
                out += '%';
                break;
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X': {
                spec += "ll";
                spec += conv == 'i' ? 'd' : conv;
                std::snprintf(buffer, sizeof buffer, spec.c_str(),
                              static_cast<long long>(nextArg().asInt64()));
                out += buffer;
                break;
            }
            case 'f':
            case 'g':
            case 'e': {
                spec += conv;
                std::snprintf(buffer, sizeof buffer, spec.c_str(), nextArg().asDouble());
                out += buffer;
                break;
            }
            case 's':
            case '@': {
                const std::string text = nextArg().asString();
                spec += 's';
                if (spec == "%s") {
                    out += text;
                } else {
                    std::snprintf(buffer, sizeof buffer, spec.c_str(), text.c_str());
                    out += buffer;
                }
                break;
            }
            default:
                // Not a conversion we fill: keep the text as written.
                out.append(format, i, j - i + 1);
                break;
        }
        i = j;
    }
    return out;
}

std::string OZUtils::getNowDay() {
    const std::tm now = engine::Clock::localNow();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d %d-%d", now.tm_year, now.tm_mon, now.tm_mday);
    return buffer;
}

// Collision ----------------------------------------------------------------

namespace {

Rect worldBox(const Sprite* sprite) {
    const engine::Size& size = sprite->getContentSize();
    return sprite->getNodeToWorldTransform().apply(Rect(0.0f, 0.0f, size.width, size.height));
}

Vec2 worldPosition(const Sprite* sprite) {
    const engine::Node* parent = sprite->getParent();
    return parent ? parent->getNodeToWorldTransform().apply(sprite->getPosition())
                  : sprite->getPosition();
}

// The pixel rectangle the pixel step looks at, in world pixels.
struct PixelBox {
    int left = 0, right = 0, bottom = 0, top = 0;
    int width() const { return right - left; }
    int height() const { return top - bottom; }
};

// A sprite's quad as the pixel step sees it: corners relative to the box's
// lower-left pixel, snapped to whole pixels, with their texture coordinates.
// Both paths use the same snapped corners, so they draw the same shape.
struct SnappedQuad {
    long long x[4] = {}, y[4] = {};  // box pixels, y up
    engine::Vec2 uv[4];
    const engine::Texture2D* texture = nullptr;
    bool drawn = false;
};

SnappedQuad snapQuad(const Sprite* sprite, const PixelBox& box) {
    SnappedQuad q;
    q.texture = sprite->getTexture();
    if (!sprite->isVisible() || sprite->getOpacity() == 0 || !q.texture) return q;
    const Sprite::Quad quad = sprite->getQuad();
    const AffineTransform toBox = sprite->getNodeToWorldTransform().concat(
        AffineTransform::translation(-float(box.left), -float(box.bottom)));
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = toBox.apply(quad.corners[i].position);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return q;
        // Clamp far-away corners so the integer maths below cannot overflow.
        q.x[i] = std::llround(std::clamp(p.x, -1.0e7f, 1.0e7f));
        q.y[i] = std::llround(std::clamp(p.y, -1.0e7f, 1.0e7f));
        q.uv[i] = quad.corners[i].texCoord;
    }
    q.drawn = true;
    return q;
}

// Which pixels of the box a snapped quad colours, computed the way the
// software rasteriser fills triangles: pixel centres against integer edge
// functions (half-pixel fixed point, y down), edges shared by the two
// triangles split by the top-left rule, and texels from integer
// barycentric interpolation of the corners' texel coordinates.
class Coverage {
  public:
    Coverage(const SnappedQuad& quad, const PixelBox& box) : _quad(quad), _height(box.height()) {
        if (!quad.drawn) return;
        const int w = quad.texture->getPixelsWide();
        const int h = quad.texture->getPixelsHigh();
        for (int i = 0; i < 4; ++i) {
            _vx[i] = quad.x[i] * 2;
            _vy[i] = (_height - quad.y[i]) * 2;
            _tu[i] = static_cast<long long>(quad.uv[i].x * float(w));
            _tv[i] = static_cast<long long>(quad.uv[i].y * float(h));
        }
    }

    /// Whether the pixel (x, y) of the box (y up) is coloured.
    bool covers(int x, int y) const {
        if (!_quad.drawn) return false;
        const long long px = 2LL * x + 1;
        const long long py = 2LL * (_height - 1 - y) + 1;
        for (const auto& tri : kTriangles) {
            int texel[2];
            if (inTriangle(tri[0], tri[1], tri[2], px, py, texel)) {
                return _quad.texture->alphaAt(texel[0], texel[1]) != 0;
            }
        }
        return false;
    }

  private:
    static constexpr int kTriangles[2][3] = {{0, 1, 2}, {2, 1, 3}};

    long long cross(int a, int b, long long cx, long long cy) const {
        return (_vx[b] - _vx[a]) * (cy - _vy[a]) - (_vy[b] - _vy[a]) * (cx - _vx[a]);
    }

    // Top or left edge of a triangle wound so that inside is positive.
    bool isTopLeft(int a, int b, bool flipped) const {
        long long dx = _vx[b] - _vx[a], dy = _vy[b] - _vy[a];
        if (flipped) {
            dx = -dx;
            dy = -dy;
        }
        return (dy == 0 && dx > 0) || dy < 0;
    }

    bool inTriangle(int i0, int i1, int i2, long long px, long long py, int texel[2]) const {
        long long area = cross(i0, i1, _vx[i2], _vy[i2]);
        if (area == 0) return false;
        long long w0 = cross(i1, i2, px, py);
        long long w1 = cross(i2, i0, px, py);
        long long w2 = cross(i0, i1, px, py);
        const bool flipped = area < 0;
        if (flipped) {
            area = -area;
            w0 = -w0;
            w1 = -w1;
            w2 = -w2;
        }
        const long long b0 = isTopLeft(i1, i2, flipped) ? 0 : -1;
        const long long b1 = isTopLeft(i2, i0, flipped) ? 0 : -1;
        const long long b2 = isTopLeft(i0, i1, flipped) ? 0 : -1;
        if (w0 + b0 < 0 || w1 + b1 < 0 || w2 + b2 < 0) return false;
        texel[0] = static_cast<int>((w0 * _tu[i0] + w1 * _tu[i1] + w2 * _tu[i2]) / area);
        texel[1] = static_cast<int>((w0 * _tv[i0] + w1 * _tv[i1] + w2 * _tv[i2]) / area);
        return true;
    }

    SnappedQuad _quad;
    long long _height;
    long long _vx[4] = {}, _vy[4] = {};
    long long _tu[4] = {}, _tv[4] = {};
};

bool pixelsTouchDirect(const Sprite* first, const Sprite* second, const PixelBox& box) {
    const Coverage a(snapQuad(first, box), box);
    const Coverage b(snapQuad(second, box), box);
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x) {
            if (a.covers(x, y) && b.covers(x, y)) return true;
        }
    }
    return false;
}

// One off-screen picture reused by every test; it only grows. Kept for the
// life of the process (the shared off-screen renderer it draws with is too).
engine::RenderTexture* scratchTexture(int width, int height) {
    static engine::RenderTexture* texture = nullptr;
    if (texture && texture->getPixelsWide() >= width && texture->getPixelsHigh() >= height) {
        return texture;
    }
    const int w = std::max(width, texture ? texture->getPixelsWide() : 64);
    const int h = std::max(height, texture ? texture->getPixelsHigh() : 64);
    engine::RenderTexture* grown = engine::RenderTexture::create(w, h);
    if (!grown) return texture;
    grown->retain();
    if (texture) texture->release();
    texture = grown;
    return texture;
}

// Draws the sprite's own quad alone (no children, no batch, full colour so
// only coverage counts) into the scratch picture, with the box's lower-left
// pixel at the picture's origin, and returns the box's alpha bytes.
bool drawAlone(engine::RenderTexture* target, const Sprite* sprite, const PixelBox& box,
               std::vector<uint8_t>& alpha) {
    target->beginWithClear(0, 0, 0, 0);
    const SnappedQuad quad = snapQuad(sprite, box);
    if (quad.drawn) {
        const float height = float(target->getPixelsHigh());
        engine::Vertex corners[4];
        for (int i = 0; i < 4; ++i) {
            corners[i].position = Vec2(float(quad.x[i]), height - float(quad.y[i]));
            corners[i].color = engine::Color4B{255, 255, 255, 255};
            corners[i].texCoord = quad.uv[i];
        }
        engine::SDLRenderer::sharedOffscreen()->drawTriangles(
            sprite->getTexture(), corners, 4, Sprite::kQuadIndices, 6, engine::BlendMode::Alpha);
    }
    target->end();
    const std::vector<uint8_t> rgba =
        target->readPixels(Rect(0.0f, 0.0f, float(box.width()), float(box.height())));
    if (rgba.size() != size_t(box.width()) * size_t(box.height()) * 4) return false;
    alpha.resize(rgba.size() / 4);
    for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = rgba[i * 4 + 3];
    return true;
}

bool pixelsTouchRendered(const Sprite* first, const Sprite* second, const PixelBox& box) {
    engine::RenderTexture* target = scratchTexture(box.width(), box.height());
    if (!target || !engine::SDLRenderer::sharedOffscreen()) {
        engine::logError("sprite collision: no off-screen picture; using the direct test");
        return pixelsTouchDirect(first, second, box);
    }
    std::vector<uint8_t> a, b;
    if (!drawAlone(target, first, box, a) || !drawAlone(target, second, box, b)) {
        engine::logError("sprite collision: pixel read-back failed; using the direct test");
        return pixelsTouchDirect(first, second, box);
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != 0 && b[i] != 0) return true;
    }
    return false;
}

}  // namespace

void OZUtils::setCollisionMethod(CollisionMethod method) {
    g_collisionMethod = method;
}

OZUtils::CollisionMethod OZUtils::getCollisionMethod() {
    return g_collisionMethod;
}

bool OZUtils::isCollisionBetweenSprite(Sprite* first, Sprite* second) {
    return isCollisionBetweenSprite(first, second, g_collisionMethod);
}

bool OZUtils::isCollisionBetweenSprite(Sprite* first, Sprite* second, CollisionMethod method) {
    if (!first || !second) return false;
    const Rect a = worldBox(first);
    const Rect b = worldBox(second);
    if (a.containsPoint(worldPosition(second)) || b.containsPoint(worldPosition(first))) {
        return true;
    }
    if (!a.intersectsRect(b)) return false;

    PixelBox box;
    box.left = std::max(int(a.getMinX()), int(b.getMinX()));
    box.right = std::min(int(a.getMaxX()), int(b.getMaxX()));
    box.bottom = std::max(int(a.getMinY()), int(b.getMinY()));
    box.top = std::min(int(a.getMaxY()), int(b.getMaxY()));
    if (box.width() <= 0 || box.height() <= 0) return false;

    return method == CollisionMethod::RenderTexture ? pixelsTouchRendered(first, second, box)
                                                    : pixelsTouchDirect(first, second, box);
}
