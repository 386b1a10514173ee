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

// Where a sprite puts colour: world points map to its drawn quad in node
// space, and from there to texels of its texture. Mirrors what the renderer
// does for one quad (nearest texel, no filtering).
class Coverage {
  public:
    explicit Coverage(const Sprite* sprite) {
        _texture = sprite->getTexture();
        if (!sprite->isVisible() || sprite->getOpacity() == 0 || !_texture) return;
        const Sprite::Quad quad = sprite->getQuad();
        const Vec2& ll = quad.corners[0].position;
        const Vec2& lr = quad.corners[1].position;
        const Vec2& ul = quad.corners[2].position;
        _x0 = ll.x;
        _x1 = lr.x;
        _y0 = ll.y;
        _y1 = ul.y;
        if (!(_x1 > _x0) || !(_y1 > _y0)) return;
        _toNode = sprite->getWorldToNodeTransform();
        // Texel coordinates are affine in node space: u = u0 + du/dx·(x-x0) + du/dy·(y-y0).
        const float w = float(_texture->getPixelsWide());
        const float h = float(_texture->getPixelsHigh());
        const Vec2 t0 = quad.corners[0].texCoord;
        const Vec2 tx = quad.corners[1].texCoord - t0;
        const Vec2 ty = quad.corners[2].texCoord - t0;
        const float sx = 1.0f / (_x1 - _x0);
        const float sy = 1.0f / (_y1 - _y0);
        _toTexel = AffineTransform{tx.x * sx * w,
                                   tx.y * sx * h,
                                   ty.x * sy * w,
                                   ty.y * sy * h,
                                   t0.x * w - (tx.x * sx * _x0 + ty.x * sy * _y0) * w,
                                   t0.y * h - (tx.y * sx * _x0 + ty.y * sy * _y0) * h};
        _drawn = true;
    }

    bool isDrawn() const { return _drawn; }

    bool covers(const Vec2& world) const {
        const Vec2 p = _toNode.apply(world);
        if (p.x < _x0 || p.x >= _x1 || p.y < _y0 || p.y >= _y1) return false;
        const Vec2 t = _toTexel.apply(p);
        return _texture->alphaAt(int(std::floor(t.x)), int(std::floor(t.y))) != 0;
    }

  private:
    const engine::Texture2D* _texture = nullptr;
    AffineTransform _toNode;
    AffineTransform _toTexel;
    float _x0 = 0, _x1 = 0, _y0 = 0, _y1 = 0;
    bool _drawn = false;
};

bool pixelsTouchDirect(const Sprite* first, const Sprite* second, const PixelBox& box) {
    const Coverage a(first);
    const Coverage b(second);
    if (!a.isDrawn() || !b.isDrawn()) return false;
    for (int y = box.bottom; y < box.top; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const Vec2 centre(float(x) + 0.5f, float(y) + 0.5f);
            if (a.covers(centre) && b.covers(centre)) return true;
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
    if (sprite->isVisible() && sprite->getOpacity() != 0 && sprite->getTexture()) {
        const AffineTransform toPixels{1.0f,  0.0f, 0.0f,
                                       -1.0f, 0.0f, float(target->getPixelsHigh())};
        const AffineTransform transform =
            sprite->getNodeToWorldTransform()
                .concat(AffineTransform::translation(-float(box.left), -float(box.bottom)))
                .concat(toPixels);
        Sprite::Quad quad = sprite->getQuad();
        for (engine::Vertex& v : quad.corners) {
            v.position = transform.apply(v.position);
            v.color = engine::Color4B{255, 255, 255, 255};
        }
        engine::SDLRenderer::sharedOffscreen()->drawTriangles(sprite->getTexture(), quad.corners, 4,
                                                              Sprite::kQuadIndices, 6,
                                                              engine::BlendMode::Alpha);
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
