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
        std::string conversion = "%";
        while (j < format.size() && std::string("-+ 0#").find(format[j]) != std::string::npos) {
            conversion += format[j++];
        }
        size_t digits = 0;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
            if (digits++ < 2) conversion += format[j];
            ++j;
        }
        if (j < format.size() && format[j] == '.') {
            conversion += format[j++];
            digits = 0;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
                if (digits++ < 2) conversion += format[j];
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
                conversion += "ll";
                conversion += conv == 'i' ? 'd' : conv;
                std::snprintf(buffer, sizeof buffer, conversion.c_str(),
                              static_cast<long long>(nextArg().asInt64()));
                out += buffer;
                break;
            }
            case 'f':
            case 'g':
            case 'e': {
                conversion += conv;
                std::snprintf(buffer, sizeof buffer, conversion.c_str(), nextArg().asDouble());
                out += buffer;
                break;
            }
            case 's':
            case '@': {
                const std::string text = nextArg().asString();
                conversion += 's';
                if (conversion == "%s") {
                    out += text;
                } else {
                    std::snprintf(buffer, sizeof buffer, conversion.c_str(), text.c_str());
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

// A sprite's quad as the pixel step sees it, in the box's output pixels
// (origin at the box's top-left, y down, like the off-screen picture):
// corners snapped to whole pixels, with their texture coordinates. Both
// paths start from the same corners, so they draw the same shape.
struct SnappedQuad {
    engine::Vertex corners[4];
    const engine::Texture2D* texture = nullptr;
    bool drawn = false;
};

// Far-away corners are pulled in so the rasteriser's int arithmetic cannot
// overflow; only sprites thousands of pixels across are affected.
constexpr float kCornerLimit = 8000.0f;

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
        const float x = std::round(std::clamp(p.x, -kCornerLimit, kCornerLimit));
        const float y = std::round(std::clamp(p.y, -kCornerLimit, kCornerLimit));
        q.corners[i].position = Vec2(x, float(box.height()) - y);
        q.corners[i].color = engine::Color4B{255, 255, 255, 255};
        q.corners[i].texCoord = Vec2(std::clamp(quad.corners[i].texCoord.x, 0.0f, 1.0f),
                                     std::clamp(quad.corners[i].texCoord.y, 0.0f, 1.0f));
    }
    q.drawn = true;
    return q;
}

// The quad's two triangles, each drawn on its own (so the renderer never
// turns them into a rectangle copy).
constexpr int kTriangleCorners[6] = {0, 1, 2, 2, 1, 3};

// Which pixels of the box a snapped quad colours, computed as the software
// rasteriser fills a textured triangle: half-pixel fixed point, pixel
// centres against integer edge functions with the top-left rule, and texels
// from integer barycentric interpolation of the corners' texel coordinates
// (the far texel edge pulled in by one so it stays inside the picture).
class Coverage {
  public:
    Coverage(const SnappedQuad& quad) : _texture(quad.texture) {
        if (!quad.drawn) return;
        for (int t = 0; t < 2; ++t) {
            const engine::Vertex& a = quad.corners[kTriangleCorners[t * 3]];
            const engine::Vertex& b = quad.corners[kTriangleCorners[t * 3 + 1]];
            const engine::Vertex& c = quad.corners[kTriangleCorners[t * 3 + 2]];
            // The software renderer splits turned frames around their centre;
            // the coverage does the same, with the same arithmetic.
            if (!engine::isTextureTransposed(a, b, c)) {
                addTriangle(a, b, c);
                continue;
            }
            engine::Vertex centre = a;
            centre.position = (a.position + b.position + c.position) / 3.0f;
            centre.texCoord = (a.texCoord + b.texCoord + c.texCoord) / 3.0f;
            addTriangle(centre, a, b);
            addTriangle(centre, b, c);
            addTriangle(centre, c, a);
        }
    }

    /// Whether the box pixel in column x, row y (counted from the top) is
    /// coloured.
    bool covers(int x, int y) const {
        const long long px = 2LL * x + 1;
        const long long py = 2LL * y + 1;
        for (size_t i = 0; i < _count; ++i) {
            if (_triangles[i].colours(px, py, _texture)) return true;
        }
        return false;
    }

  private:
    struct Point {
        long long x, y;
    };
    static long long cross(const Point& a, const Point& b, long long cx, long long cy) {
        return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
    }
    static bool isTopLeft(const Point& a, const Point& b, bool clockwise) {
        if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
        return (a.y == b.y && b.x < a.x) || a.y < b.y;
    }

    struct Triangle {
        Point d[3];
        Point s[3];
        long long area = 0;
        bool clockwise = false;
        long long bias[3] = {};

        bool colours(long long px, long long py, const engine::Texture2D* texture) const {
            long long w0 = cross(d[1], d[2], px, py);
            long long w1 = cross(d[2], d[0], px, py);
            long long w2 = cross(d[0], d[1], px, py);
            if (!clockwise) {
                w0 = -w0;
                w1 = -w1;
                w2 = -w2;
            }
            if (w0 + bias[0] < 0 || w1 + bias[1] < 0 || w2 + bias[2] < 0) return false;
            const long long u =
                (w0 * (s[0].x - s[2].x) + w1 * (s[1].x - s[2].x) + s[2].x * area) / area;
            const long long v =
                (w0 * (s[0].y - s[2].y) + w1 * (s[1].y - s[2].y) + s[2].y * area) / area;
            return texture->alphaAt(int(u), int(v)) != 0;
        }
    };

    void addTriangle(const engine::Vertex& a, const engine::Vertex& b, const engine::Vertex& c) {
        const float w = float(_texture->getPixelsWide());
        const float h = float(_texture->getPixelsHigh());
        Triangle t;
        const engine::Vertex* v[3] = {&a, &b, &c};
        for (int i = 0; i < 3; ++i) {
            t.d[i] = {static_cast<long long>(static_cast<int>(v[i]->position.x)) * 2,
                      static_cast<long long>(static_cast<int>(v[i]->position.y)) * 2};
            t.s[i] = {static_cast<int>(v[i]->texCoord.x * w),
                      static_cast<int>(v[i]->texCoord.y * h)};
        }
        const long long area = cross(t.d[0], t.d[1], t.d[2].x, t.d[2].y);
        if (area == 0) return;
        long long minX = t.s[0].x, maxX = minX, minY = t.s[0].y, maxY = minY;
        for (const Point& p : t.s) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        for (Point& p : t.s) {
            if (maxX > minX && p.x == maxX) --p.x;
            if (maxY > minY && p.y == maxY) --p.y;
        }
        t.clockwise = area > 0;
        t.area = t.clockwise ? area : -area;
        t.bias[0] = isTopLeft(t.d[1], t.d[2], t.clockwise) ? 0 : -1;
        t.bias[1] = isTopLeft(t.d[2], t.d[0], t.clockwise) ? 0 : -1;
        t.bias[2] = isTopLeft(t.d[0], t.d[1], t.clockwise) ? 0 : -1;
        _triangles[_count++] = t;
    }

    const engine::Texture2D* _texture;
    Triangle _triangles[6];
    size_t _count = 0;
};

bool pixelsTouchDirect(const Sprite* first, const Sprite* second, const PixelBox& box) {
    const Coverage a(snapQuad(first, box));
    const Coverage b(snapQuad(second, box));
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
        // The box sits at the picture's top-left, where the quad's output
        // pixels already are.
        engine::Vertex triangles[6];
        for (int i = 0; i < 6; ++i) triangles[i] = quad.corners[kTriangleCorners[i]];
        engine::SDLRenderer::sharedOffscreen()->drawTriangles(sprite->getTexture(), triangles, 6,
                                                              nullptr, 0, engine::BlendMode::Alpha);
    }
    target->end();
    const float top = float(target->getPixelsHigh() - box.height());
    const std::vector<uint8_t> rgba =
        target->readPixels(Rect(0.0f, top, float(box.width()), float(box.height())));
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
