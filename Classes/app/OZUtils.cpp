#include "app/OZUtils.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "GameServices.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/RenderTexture.h"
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
OZUtils::PixelStepTally* g_pixelStepTally = nullptr;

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

Rect worldBox(const Sprite* sprite, const AffineTransform& toWorld) {
    const engine::Size& size = sprite->getContentSize();
    return toWorld.apply(Rect(0.0f, 0.0f, size.width, size.height));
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

// A sprite of the test with its node-to-world transform, worked out once.
struct Placed {
    const Sprite* sprite;
    AffineTransform toWorld;
};

SnappedQuad snapQuad(const Placed& placed, const PixelBox& box) {
    const Sprite* sprite = placed.sprite;
    SnappedQuad q;
    q.texture = sprite->getTexture();
    if (!sprite->isVisible() || sprite->getOpacity() == 0 || !q.texture) return q;
    const Sprite::Quad quad = sprite->getQuad();
    const AffineTransform toBox =
        placed.toWorld.concat(AffineTransform::translation(-float(box.left), -float(box.bottom)));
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

// The box around the part two snapped quads share (each the union of its
// two triangles), widened by a pixel so rounding cannot lose a pixel
// centre; empty (minX > maxX) when they share nothing. Pixels outside it
// are coloured by one quad at most, so the pixel walk skips them.
struct Overlap {
    float minX = std::numeric_limits<float>::max(), maxX = -std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max(), maxY = -std::numeric_limits<float>::max();
};

// Adds the part of triangle `subject` inside triangle `clip` to `overlap`.
void addSharedPart(const Vec2 subject[3], const Vec2 clip[3], Overlap& overlap) {
    const auto side = [](Vec2 a, Vec2 b, Vec2 p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    const float turn = side(clip[0], clip[1], clip[2]) < 0 ? -1.0f : 1.0f;
    Vec2 polygon[9], next[9];
    int count = 3;
    for (int i = 0; i < 3; ++i) polygon[i] = subject[i];
    for (int e = 0; e < 3 && count > 0; ++e) {
        const Vec2 a = clip[e], b = clip[(e + 1) % 3];
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const Vec2 p = polygon[i], q = polygon[(i + 1) % count];
            const float sp = side(a, b, p) * turn, sq = side(a, b, q) * turn;
            if (sp >= 0) next[kept++] = p;
            if ((sp < 0) != (sq < 0)) next[kept++] = p + (q - p) * (sp / (sp - sq));
        }
        count = kept;
        std::copy(next, next + kept, polygon);
    }
    for (int i = 0; i < count; ++i) {
        overlap.minX = std::min(overlap.minX, polygon[i].x - 1.0f);
        overlap.maxX = std::max(overlap.maxX, polygon[i].x + 1.0f);
        overlap.minY = std::min(overlap.minY, polygon[i].y - 1.0f);
        overlap.maxY = std::max(overlap.maxY, polygon[i].y + 1.0f);
    }
}

Overlap sharedPart(const SnappedQuad& first, const SnappedQuad& second) {
    Overlap overlap;
    if (!first.drawn || !second.drawn) return overlap;
    for (int s = 0; s < 2; ++s) {
        Vec2 subject[3];
        for (int i = 0; i < 3; ++i)
            subject[i] = first.corners[kTriangleCorners[s * 3 + i]].position;
        for (int c = 0; c < 2; ++c) {
            Vec2 clip[3];
            for (int i = 0; i < 3; ++i)
                clip[i] = second.corners[kTriangleCorners[c * 3 + i]].position;
            addSharedPart(subject, clip, overlap);
        }
    }
    return overlap;
}

// A positive divisor with its reciprocal: floor(n / d) from a multiply and
// an exact correction, without a division instruction.
struct Divisor {
    long long d = 1;
    double inverse = 1.0;

    Divisor() = default;
    explicit Divisor(long long den) : d(den), inverse(1.0 / double(den)) {}
    long long floorOf(long long n) const {
        long long q = static_cast<long long>(double(n) * inverse);
        while (q * d > n) --q;
        while ((q + 1) * d <= n) ++q;
        return q;
    }
};

// floor(n / d) kept exact while n moves by a fixed step: adds and a compare
// per step.
struct SteppedQuotient {
    long long q = 0, r = 0;
    long long d = 1, dq = 0, dr = 0;  // the divisor, and the step split by it

    void setUp(const Divisor& divisor, long long step) {
        d = divisor.d;
        dq = divisor.floorOf(step);
        dr = step - dq * d;
    }
    void start(long long n, const Divisor& divisor) {
        q = divisor.floorOf(n);
        r = n - q * d;
    }
    void next() {
        q += dq;
        r += dr;
        const bool carry = r >= d;  // branch-free: carries come irregularly
        r -= carry ? d : 0;
        q += carry;
    }
};

// Which pixels of the box a snapped quad colours, computed as the software
// rasteriser fills a textured triangle: half-pixel fixed point, pixel
// centres against integer edge functions with the top-left rule, and texels
// from integer barycentric interpolation of the corners' texel coordinates
// (the far texel edge pulled in by one so it stays inside the picture).
// Walked a row at a time: each triangle's run of pixels in the row comes
// from its edges stepped down the rows, and texels are stepped along the
// run, so no pixel costs a division.
class Coverage {
  public:
    Coverage(const SnappedQuad& quad, const PixelBox& box)
        : _texture(quad.texture), _width(box.width()), _height(box.height()) {
        if (!quad.drawn) return;
        _alpha = _texture->getAlphaMask();
        _texWidth = _texture->getPixelsWide();
        _texHeight = _texture->getPixelsHigh();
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

    /// The rows (counted from the top) any triangle may reach; first > last
    /// when there are none.
    int firstRow() const { return _firstRow; }
    int lastRow() const { return _lastRow; }

    /// Sets every triangle's edges to `row` (at or after firstRow(), rows
    /// visited in order) and returns the columns the triangles fill there,
    /// lo > hi when none.
    std::pair<int, int> enterRow(int row) {
        int lo = _width, hi = -1;
        for (size_t i = 0; i < _count; ++i) {
            Triangle& t = _triangles[i];
            t.stepTo(row);
            t.spanLo = 0;
            t.spanHi = _width - 1;
            for (Edge& e : t.edges) e.clip(t.spanLo, t.spanHi);
            if (t.spanLo > t.spanHi) continue;
            lo = std::min(lo, t.spanLo);
            hi = std::max(hi, t.spanHi);
        }
        return {lo, hi};
    }

    /// Calls `visit(x)` for each coloured pixel of the entered row within
    /// columns [lo, hi]; stops, returning true, when visit does.
    template <typename Visit>
    bool forColoured(int row, int lo, int hi, Visit&& visit) const {
        const long long py = 2LL * row + 1;
        for (size_t i = 0; i < _count; ++i) {
            const Triangle& t = _triangles[i];
            const int from = std::max(lo, t.spanLo), to = std::min(hi, t.spanHi);
            if (from > to) continue;
            const long long px = 2LL * from + 1;
            SteppedQuotient u = t.uStep, v = t.vStep;
            u.start(t.uPlane.at(px, py), t.areaDivisor);
            v.start(t.vPlane.at(px, py), t.areaDivisor);
            for (int x = from; x <= to; ++x, u.next(), v.next()) {
                if (alphaAt(u.q, v.q) != 0 && visit(x)) return true;
            }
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

    // ax·px + ay·py + c in half-pixel units.
    struct Plane {
        long long ax = 0, ay = 0, c = 0;
        long long at(long long px, long long py) const { return ax * px + ay * py + c; }
    };

    // One edge's half-plane, w(px, py) + bias >= 0, as a bound on the column
    // in the current row: 2·ax·x + m >= 0 with m = ax + ay·py + c + bias.
    struct Edge {
        Plane w;
        long long bias = 0;
        Divisor divisor;        // |2·ax|
        SteppedQuotient bound;  // floor(m / |2·ax|) when ax != 0
        long long m = 0;        // when ax == 0

        void setUp() {
            if (w.ax == 0) return;
            divisor = Divisor(2 * std::llabs(w.ax));
            bound.setUp(divisor, 2 * w.ay);
        }
        void start(int row) {
            const long long m0 = w.ax + w.ay * (2LL * row + 1) + w.c + bias;
            if (w.ax == 0) {
                m = m0;
            } else {
                bound.start(m0, divisor);
            }
        }
        void next() {
            if (w.ax == 0) {
                m += 2 * w.ay;
            } else {
                bound.next();
            }
        }
        void clip(int& lo, int& hi) const {
            if (w.ax == 0) {
                if (m < 0) hi = lo - 1;
            } else if (w.ax > 0) {
                lo = int(std::max<long long>(lo, -bound.q));
            } else {
                hi = int(std::min<long long>(hi, bound.q));
            }
        }
    };

    struct Triangle {
        Edge edges[3];
        Plane uPlane, vPlane;  // texel numerators; texel = floor(plane / area)
        long long area = 0;
        Divisor areaDivisor;
        SteppedQuotient uStep, vStep;  // set up for a step of one column
        int row = 0;
        bool started = false;
        int spanLo = 0, spanHi = -1;

        void stepTo(int target) {
            if (!started) {
                for (Edge& e : edges) e.start(target);
                row = target;
                started = true;
            }
            for (; row < target; ++row) {
                for (Edge& e : edges) e.next();
            }
        }
    };

    uint8_t alphaAt(long long x, long long y) const {
        if ((unsigned long long)x >= (unsigned long long)_texWidth ||
            (unsigned long long)y >= (unsigned long long)_texHeight) {
            return 0;
        }
        return _alpha[size_t(y) * size_t(_texWidth) + size_t(x)];
    }

    void addTriangle(const engine::Vertex& a, const engine::Vertex& b, const engine::Vertex& c) {
        const float w = float(_texWidth);
        const float h = float(_texHeight);
        Point d[3], s[3];
        const engine::Vertex* v[3] = {&a, &b, &c};
        for (int i = 0; i < 3; ++i) {
            d[i] = {static_cast<long long>(static_cast<int>(v[i]->position.x)) * 2,
                    static_cast<long long>(static_cast<int>(v[i]->position.y)) * 2};
            s[i] = {static_cast<int>(v[i]->texCoord.x * w), static_cast<int>(v[i]->texCoord.y * h)};
        }
        const long long area = cross(d[0], d[1], d[2].x, d[2].y);
        if (area == 0) return;
        long long minX = s[0].x, maxX = minX, minY = s[0].y, maxY = minY;
        for (const Point& p : s) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        for (Point& p : s) {
            if (maxX > minX && p.x == maxX) --p.x;
            if (maxY > minY && p.y == maxY) --p.y;
        }
        const bool clockwise = area > 0;
        const long long sign = clockwise ? 1 : -1;
        Triangle t;
        t.area = area * sign;
        // Edge i faces corner i: w_i = cross(d[i+1], d[i+2], p), turned so
        // the inside is positive.
        for (int i = 0; i < 3; ++i) {
            const Point& p = d[(i + 1) % 3];
            const Point& q = d[(i + 2) % 3];
            Edge& e = t.edges[i];
            e.w.ax = -(q.y - p.y) * sign;
            e.w.ay = (q.x - p.x) * sign;
            e.w.c = ((q.y - p.y) * p.x - (q.x - p.x) * p.y) * sign;
            e.bias = isTopLeft(p, q, clockwise) ? 0 : -1;
            e.setUp();
        }
        // texel·area = w0·(s0 - s2) + w1·(s1 - s2) + s2·area.
        const auto texelPlane = [&](long long s0, long long s1, long long s2) {
            const Plane& w0 = t.edges[0].w;
            const Plane& w1 = t.edges[1].w;
            return Plane{w0.ax * (s0 - s2) + w1.ax * (s1 - s2),
                         w0.ay * (s0 - s2) + w1.ay * (s1 - s2),
                         w0.c * (s0 - s2) + w1.c * (s1 - s2) + s2 * t.area};
        };
        t.uPlane = texelPlane(s[0].x, s[1].x, s[2].x);
        t.vPlane = texelPlane(s[0].y, s[1].y, s[2].y);
        t.areaDivisor = Divisor(t.area);
        t.uStep.setUp(t.areaDivisor, 2 * t.uPlane.ax);
        t.vStep.setUp(t.areaDivisor, 2 * t.vPlane.ax);

        // Pixel centres 2·row + 1 between the top and bottom corners.
        long long top = d[0].y, bottom = d[0].y;
        for (const Point& p : d) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        const int first = int(std::max<long long>(0, top / 2));
        const int last = int(std::min<long long>(_height - 1, (bottom - 2) / 2));
        if (first > last) return;
        _firstRow = std::min(_firstRow, first);
        _lastRow = std::max(_lastRow, last);
        _triangles[_count++] = t;
    }

    const engine::Texture2D* _texture;
    const uint8_t* _alpha = nullptr;
    int _texWidth = 0, _texHeight = 0;
    int _width, _height;
    Triangle _triangles[6];
    size_t _count = 0;
    int _firstRow = std::numeric_limits<int>::max();
    int _lastRow = -1;
};

bool pixelsTouchDirect(const Placed& first, const Placed& second, const PixelBox& box) {
    const SnappedQuad firstQuad = snapQuad(first, box);
    const SnappedQuad secondQuad = snapQuad(second, box);
    const Overlap shared = sharedPart(firstQuad, secondQuad);
    if (shared.minX > shared.maxX) return false;
    Coverage a(firstQuad, box);
    Coverage b(secondQuad, box);
    const int firstRow =
        std::max({a.firstRow(), b.firstRow(), int(std::max(-1.0f, std::floor(shared.minY)))});
    const int lastRow = std::min(
        {a.lastRow(), b.lastRow(), int(std::min(float(box.height()), std::ceil(shared.maxY)))});
    const int firstColumn = int(std::max(0.0f, std::floor(shared.minX)));
    const int lastColumn = int(std::min(float(box.width() - 1), std::ceil(shared.maxX)));
    // Columns of the row the first quad colours; only [lo, hi] is used.
    thread_local std::vector<uint8_t> coloured;
    if (coloured.size() < size_t(box.width())) coloured.resize(size_t(box.width()));
    for (int row = firstRow; row <= lastRow; ++row) {
        const auto [aLo, aHi] = a.enterRow(row);
        const auto [bLo, bHi] = b.enterRow(row);
        const int lo = std::max({aLo, bLo, firstColumn}), hi = std::min({aHi, bHi, lastColumn});
        if (lo > hi) continue;
        std::fill(coloured.begin() + lo, coloured.begin() + hi + 1, uint8_t(0));
        int from = hi + 1, to = lo - 1;
        a.forColoured(row, lo, hi, [&](int x) {
            coloured[size_t(x)] = 1;
            from = std::min(from, x);
            to = std::max(to, x);
            return false;
        });
        if (from <= to &&
            b.forColoured(row, from, to, [&](int x) { return coloured[size_t(x)] != 0; })) {
            return true;
        }
    }
    return false;
}

// One off-screen picture reused by every test; it only grows. Held by the
// game's services.
engine::RenderTexture* scratchTexture(int width, int height) {
    engine::RefPtr<engine::RenderTexture>& texture = GameServices::get().scratchTexture;
    if (texture && texture->getPixelsWide() >= width && texture->getPixelsHigh() >= height) {
        return texture.get();
    }
    const int w = std::max(width, texture ? texture->getPixelsWide() : 64);
    const int h = std::max(height, texture ? texture->getPixelsHigh() : 64);
    engine::RenderTexture* grown = engine::RenderTexture::create(w, h);
    if (!grown) return texture.get();
    texture = grown;
    return texture.get();
}

// Draws the sprite's own quad alone (no children, no batch, full colour so
// only coverage counts) into the scratch picture, with the box's lower-left
// pixel at the picture's origin, and returns the box's alpha bytes.
bool drawAlone(engine::RenderTexture* target, const Placed& placed, const PixelBox& box,
               std::vector<uint8_t>& alpha) {
    target->beginWithClear(0, 0, 0, 0);
    const SnappedQuad quad = snapQuad(placed, box);
    if (quad.drawn) {
        // The box sits at the picture's top-left, where the quad's output
        // pixels already are.
        engine::Vertex triangles[6];
        for (int i = 0; i < 6; ++i) triangles[i] = quad.corners[kTriangleCorners[i]];
        target->drawTriangles(placed.sprite->getTexture(), triangles, 6, engine::BlendMode::Alpha);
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

bool pixelsTouchRendered(const Placed& first, const Placed& second, const PixelBox& box) {
    engine::RenderTexture* target = scratchTexture(box.width(), box.height());
    if (!target) {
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
    return isCollisionBetween(collisionShapeOf(first), collisionShapeOf(second), method);
}

OZUtils::CollisionShape OZUtils::collisionShapeOf(const Sprite* sprite) {
    CollisionShape shape;
    shape.sprite = sprite;
    shape.toWorld = sprite->getNodeToWorldTransform();
    shape.box = worldBox(sprite, shape.toWorld);
    shape.position = worldPosition(sprite);
    return shape;
}

bool OZUtils::isCollisionBetween(const CollisionShape& first, const CollisionShape& second) {
    return isCollisionBetween(first, second, g_collisionMethod);
}

bool OZUtils::isCollisionBetween(const CollisionShape& first, const CollisionShape& second,
                                 CollisionMethod method) {
    if (!first.sprite || !second.sprite) return false;
    const Rect& a = first.box;
    const Rect& b = second.box;
    if (a.containsPoint(second.position) || b.containsPoint(first.position)) return true;
    if (!a.intersectsRect(b)) return false;

    PixelBox box;
    box.left = std::max(int(a.getMinX()), int(b.getMinX()));
    box.right = std::min(int(a.getMaxX()), int(b.getMaxX()));
    box.bottom = std::max(int(a.getMinY()), int(b.getMinY()));
    box.top = std::min(int(a.getMaxY()), int(b.getMaxY()));
    if (box.width() <= 0 || box.height() <= 0) return false;

    const Placed placedFirst{first.sprite, first.toWorld};
    const Placed placedSecond{second.sprite, second.toWorld};
    const auto pixelStep = [&] {
        return method == CollisionMethod::RenderTexture
                   ? pixelsTouchRendered(placedFirst, placedSecond, box)
                   : pixelsTouchDirect(placedFirst, placedSecond, box);
    };
    if (!g_pixelStepTally) return pixelStep();
    const auto start = std::chrono::steady_clock::now();
    const bool touch = pixelStep();
    g_pixelStepTally->time += std::chrono::steady_clock::now() - start;
    ++g_pixelStepTally->steps;
    return touch;
}

void OZUtils::setPixelStepTally(PixelStepTally* tally) {
    g_pixelStepTally = tally;
}
