/*
 * Draws textured, coloured triangles into RGBA pictures in memory, using integer edge tests to
 * decide which pixels a triangle covers. Drawing, clearing, clipping and reading back work on the
 * last entry of _outputs; the first entry is the main picture, and pushTarget and popTarget change
 * which entry is last. An entry carries its own clip stack, so clips set on one target do not
 * affect another. drawTriangles checks and prepares the vertices and fillTriangle does the pixel
 * work. beginFrame returns to the main picture with no clips.
 */
#include "engine/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {

constexpr int kMaxSide = 16384;
// At four bytes a pixel this limit is 256 MiB; 16384 by 4096 just reaches it.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

bool usableSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           static_cast<long long>(width) * height <= kMaxPixels;
}

float clamp01(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;  // NaN reads as 0
}

int roundEdge(float v) {
    return static_cast<int>(std::lround(v));
}

// Rounds towards minus infinity, where C++ division rounds towards zero: -3 / 2 gives -1, but
// floorDiv(-3, 2) gives -2. Coordinates left of or above the picture need this to land on the
// right pixel.
long long floorDiv(long long n, long long d) {
    long long q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
    return q;
}

// Half-pixel fixed point: a corner at pixel x is 2x, a pixel centre 2x + 1.
struct Point {
    // fillTriangle also keeps texel coordinates in this type, and those are not doubled.
    long long x, y;
};

// Twice the signed area of a, b and (cx, cy). With y pointing down it is positive when the three
// run clockwise: (0,0), (2,0), (0,2) gives 4.
long long cross(const Point& a, const Point& b, long long cx, long long cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// Settles who owns a pixel centre lying exactly on an edge. Two triangles of the same winding run
// along a shared edge in opposite directions, so the test holds for just one of them and the pixel
// is neither drawn twice nor missed.
bool isTopLeft(const Point& a, const Point& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// A linear function over the half-pixel grid. Edge weights and texel coordinates are both kept
// this way, so a pixel costs two multiplications for each.
struct Plane {
    long long ax = 0, ay = 0, c = 0;
    long long at(long long px, long long py) const { return ax * px + ay * py + c; }
};

// SDL's straight-alpha blend of one channel, dC + (sC - dC)·sA / 255.
uint8_t blendChannel(int s, int d, int a) {
    // The added 1 and the two shifts divide by 255, rounding down, without a division. With s =
    // 200, d = 100 and a = 128 the sum is 38300, x becomes 38301, then 38450, and the result is
    // 150.
    int x = s * a + d * (255 - a) + 1;
    x += x >> 8;
    return static_cast<uint8_t>(x >> 8);
}

}  // namespace

// Rows are stored top first with no padding, and a new picture starts as transparent black.
struct SoftwareRenderer::Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Picture(int w, int h)
        : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
};

// The handle given to callers. The address of its picture is how destroyTarget finds the outputs
// that draw into it.
class SoftwareRenderer::PictureTarget final : public TargetRenderer::Target {
  public:
    PictureTarget(int w, int h) : picture(w, h) {}
    Picture picture;
};

std::unique_ptr<SoftwareRenderer> SoftwareRenderer::create(int width, int height) {
    if (!usableSize(width, height)) {
        logError("SoftwareRenderer: size %dx%d is not usable", width, height);
        return nullptr;
    }
    std::unique_ptr<SoftwareRenderer> renderer(new SoftwareRenderer());
    renderer->_main = std::make_unique<Picture>(width, height);
    // The output only points at the picture; _main owns it. This first entry must exist before any
    // drawing, because current() reads the back of the list.
    renderer->_outputs.push_back(Output{renderer->_main.get(), {}});
    return renderer;
}

SoftwareRenderer::~SoftwareRenderer() {
    // Targets the caller never destroyed are freed here, so their handles end with the renderer.
    for (PictureTarget* target : _targets) delete target;
}

// Relies on _outputs never being empty: popTarget, destroyTarget and beginFrame all keep the first
// entry.
SoftwareRenderer::Picture& SoftwareRenderer::current() const {
    return *_outputs.back().picture;
}

Size SoftwareRenderer::getOutputSize() const {
    return Size(float(current().width), float(current().height));
}

void SoftwareRenderer::beginFrame(const Color4B& clearColor) {
    // Targets still pushed from the last frame are dropped, so a missing popTarget does not carry
    // over. The clear must follow, or it would fill the wrong picture.
    _outputs.resize(1);
    _outputs[0].clips.clear();
    clear(clearColor);
}

void SoftwareRenderer::clear(const Color4B& color) {
    // Clips are not consulted: the whole current picture is filled.
    Picture& picture = current();
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = color.r;
        picture.rgba[i + 1] = color.g;
        picture.rgba[i + 2] = color.b;
        picture.rgba[i + 3] = color.a;
    }
}

void SoftwareRenderer::pushClip(const Rect& outputRect) {
    auto& clips = _outputs.back().clips;
    // A new clip is cut by the one below it, so the last entry alone describes the visible area
    // and popping restores the wider one.
    clips.push_back(clips.empty() ? outputRect : clips.back().intersectionWithRect(outputRect));
}

void SoftwareRenderer::popClip() {
    auto& clips = _outputs.back().clips;
    if (!clips.empty()) clips.pop_back();
}

// Gives the drawable area as a half-open range, x1 and y1 excluded, and returns false when nothing
// is left. Clips that share an edge round it to the same pixel, so they meet without gap or
// overlap.
bool SoftwareRenderer::clipBounds(int& x0, int& y0, int& x1, int& y1) const {
    const Picture& picture = current();
    x0 = 0;
    y0 = 0;
    x1 = picture.width;
    y1 = picture.height;
    const auto& clips = _outputs.back().clips;
    if (!clips.empty()) {
        const Rect& clip = clips.back();
        x0 = std::max(x0, roundEdge(clip.getMinX()));
        y0 = std::max(y0, roundEdge(clip.getMinY()));
        x1 = std::min(x1, roundEdge(clip.getMaxX()));
        y1 = std::min(y1, roundEdge(clip.getMaxY()));
    }
    return x1 > x0 && y1 > y0;
}

void SoftwareRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                     const int* indices, int indexCount, BlendMode blend) {
    if (!vertices || vertexCount < 3) return;
    if (indices) {
        if (!indexedTrianglesValid("SoftwareRenderer", indices, indexCount, vertexCount)) return;
    }
    // Leftover corners that do not make a whole triangle are ignored: 7 indices draw 2 triangles.
    const int count = indices ? indexCount - indexCount % 3 : vertexCount - vertexCount % 3;
    for (int i = 0; i < count; i += 3) {
        Vertex v[3];
        for (int k = 0; k < 3; ++k) {
            // Works on copies, so the clamping leaves the caller's vertices as they were. Clamping
            // comes before the transposition test, which must see the coordinates that will be
            // drawn.
            v[k] = vertices[indices ? indices[i + k] : i + k];
            v[k].texCoord.x = clamp01(v[k].texCoord.x);
            v[k].texCoord.y = clamp01(v[k].texCoord.y);
        }
        if (!isTextureTransposed(v[0], v[1], v[2])) {
            fillTriangle(texture, v[0], v[1], v[2], blend);
            continue;
        }
        // Three triangles around the centre, as the SDL path draws them.
        Vertex centre = v[0];
        centre.position = (v[0].position + v[1].position + v[2].position) / 3.0f;
        centre.texCoord = (v[0].texCoord + v[1].texCoord + v[2].texCoord) / 3.0f;
        // The channels are added as int, so three times 255 does not wrap before the division.
        centre.color =
            Color4B{static_cast<uint8_t>((v[0].color.r + v[1].color.r + v[2].color.r) / 3),
                    static_cast<uint8_t>((v[0].color.g + v[1].color.g + v[2].color.g) / 3),
                    static_cast<uint8_t>((v[0].color.b + v[1].color.b + v[2].color.b) / 3),
                    static_cast<uint8_t>((v[0].color.a + v[1].color.a + v[2].color.a) / 3)};
        // The corner pairs are (0,1), (1,2) and (2,0), which keeps the winding of the whole
        // triangle.
        for (int k = 0; k < 3; ++k) fillTriangle(texture, centre, v[k], v[(k + 1) % 3], blend);
    }
}

// Snaps the corners to whole pixels, builds a plane for each edge weight and for both texel
// coordinates, then tests the pixel centres in the clipped bounding box. Everything after the
// snapping is integer arithmetic, so neighbouring triangles agree exactly on their common edge.
void SoftwareRenderer::fillTriangle(const Texture2D* texture, const Vertex& a, const Vertex& b,
                                    const Vertex& c, BlendMode blend) {
    int clipX0, clipY0, clipX1, clipY1;
    if (!clipBounds(clipX0, clipY0, clipX1, clipY1)) return;

    static const uint8_t kWhite[4] = {255, 255, 255, 255};
    // Without a usable texture a single white texel is sampled, which leaves the vertex colours
    // unchanged.
    const uint8_t* texels = kWhite;
    int texWidth = 1, texHeight = 1;
    if (texture && texture->getPixelsWide() > 0 && texture->getPixelsHigh() > 0) {
        const std::vector<uint8_t>& rgba = texture->getRGBA();
        texWidth = texture->getPixelsWide();
        texHeight = texture->getPixelsHigh();
        // A buffer shorter than the stated size would be read past its end, so the triangle is
        // skipped.
        if (rgba.size() < static_cast<size_t>(texWidth) * static_cast<size_t>(texHeight) * 4) {
            return;
        }
        texels = rgba.data();
    }

    const Vertex* v[3] = {&a, &b, &c};
    Point d[3], s[3];
    for (int i = 0; i < 3; ++i) {
        // The fraction is cut off before doubling: x = 10.7 becomes pixel 10, stored as 20.
        d[i] = {static_cast<long long>(static_cast<int>(v[i]->position.x)) * 2,
                static_cast<long long>(static_cast<int>(v[i]->position.y)) * 2};
        s[i] = {static_cast<int>(v[i]->texCoord.x * float(texWidth)),
                static_cast<int>(v[i]->texCoord.y * float(texHeight))};
    }
    const long long signedArea = cross(d[0], d[1], d[2].x, d[2].y);
    // Corners can fall onto one line through the snapping. Such a triangle covers nothing, and
    // area is a divisor further down.
    if (signedArea == 0) return;
    // The far texel edge is pulled in by one so sampling stays inside.
    long long minU = s[0].x, maxU = minU, minV = s[0].y, maxV = minV;
    for (const Point& p : s) {
        minU = std::min(minU, p.x);
        maxU = std::max(maxU, p.x);
        minV = std::min(minV, p.y);
        maxV = std::max(maxV, p.y);
    }
    for (Point& p : s) {
        // A range of 0 to 64 texels becomes 0 to 63. When all corners share one value there is no
        // far edge, and it is kept.
        if (maxU > minU && p.x == maxU) --p.x;
        if (maxV > minV && p.y == maxV) --p.y;
    }
    const bool clockwise = signedArea > 0;
    // Multiplying by the sign makes the weights positive inside for either winding, so one test
    // serves both.
    const long long sign = clockwise ? 1 : -1;
    const long long area = signedArea * sign;
    // Edge i faces corner i; inside is w_i + bias_i >= 0, and w_i / area is
    // corner i's barycentric weight.
    Plane w[3];
    long long bias[3];
    for (int i = 0; i < 3; ++i) {
        // Edge 0 runs from corner 1 to corner 2, and so on round.
        const Point& p = d[(i + 1) % 3];
        const Point& q = d[(i + 2) % 3];
        w[i].ax = -(q.y - p.y) * sign;
        w[i].ay = (q.x - p.x) * sign;
        w[i].c = ((q.y - p.y) * p.x - (q.x - p.x) * p.y) * sign;
        // Weights are whole numbers, so -1 turns away just the centres with weight 0, those
        // exactly on an edge this triangle does not own.
        bias[i] = isTopLeft(p, q, clockwise) ? 0 : -1;
    }
    // Gives the interpolated value times area. The three weights add up to area, so the third is
    // replaced by area - w0 - w1, which leaves two differences and the constant s2 * area.
    const auto texelPlane = [&](long long s0, long long s1, long long s2) {
        return Plane{w[0].ax * (s0 - s2) + w[1].ax * (s1 - s2),
                     w[0].ay * (s0 - s2) + w[1].ay * (s1 - s2),
                     w[0].c * (s0 - s2) + w[1].c * (s1 - s2) + s2 * area};
    };
    const Plane uPlane = texelPlane(s[0].x, s[1].x, s[2].x);
    const Plane vPlane = texelPlane(s[0].y, s[1].y, s[2].y);

    long long top = d[0].y, bottom = d[0].y, left = d[0].x, right = d[0].x;
    for (const Point& p : d) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    // Corners from y = 0 to y = 10 are stored as 0 and 20, giving rows 0 to floorDiv(18, 2) = 9.
    // Row 10 lies below the edge.
    const int firstRow = int(std::max<long long>(clipY0, floorDiv(top, 2)));
    const int lastRow = int(std::min<long long>(clipY1 - 1, floorDiv(bottom - 2, 2)));
    const int firstColumn = int(std::max<long long>(clipX0, floorDiv(left, 2)));
    const int lastColumn = int(std::min<long long>(clipX1 - 1, floorDiv(right - 2, 2)));

    // When the corners share a colour, the three weighted sums per channel can be skipped.
    const bool oneColour = std::memcmp(&a.color, &b.color, sizeof(Color4B)) == 0 &&
                           std::memcmp(&a.color, &c.color, sizeof(Color4B)) == 0;
    Picture& out = current();
    for (int y = firstRow; y <= lastRow; ++y) {
        const long long py = 2LL * y + 1;
        uint8_t* row =
            out.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width) * 4;
        for (int x = firstColumn; x <= lastColumn; ++x) {
            const long long px = 2LL * x + 1;
            long long weight[3];
            bool inside = true;
            // Stops at the first edge that fails, leaving later weights unset; they are read only
            // after all three have passed.
            for (int i = 0; i < 3 && inside; ++i) {
                weight[i] = w[i].at(px, py);
                inside = weight[i] + bias[i] >= 0;
            }
            if (!inside) continue;
            const long long u =
                std::clamp<long long>(floorDiv(uPlane.at(px, py), area), 0, texWidth - 1);
            const long long t =
                std::clamp<long long>(floorDiv(vPlane.at(px, py), area), 0, texHeight - 1);
            const uint8_t* texel =
                texels + (static_cast<size_t>(t) * static_cast<size_t>(texWidth) + size_t(u)) * 4;
            Color4B colour = a.color;
            if (!oneColour) {
                const auto mix = [&](uint8_t c0, uint8_t c1, uint8_t c2) {
                    // The weights add up to area, so dividing by it gives the average of the
                    // corner colours.
                    const long long sum = weight[0] * c0 + weight[1] * c1 + weight[2] * c2;
                    return static_cast<uint8_t>(std::clamp<long long>(sum / area, 0, 255));
                };
                colour = Color4B{
                    mix(a.color.r, b.color.r, c.color.r), mix(a.color.g, b.color.g, c.color.g),
                    mix(a.color.b, b.color.b, c.color.b), mix(a.color.a, b.color.a, c.color.a)};
            }
            // Tints the texel by the vertex colour, rounding down: 200 * 128 / 255 is 100.
            const int sr = texel[0] * colour.r / 255;
            const int sg = texel[1] * colour.g / 255;
            const int sb = texel[2] * colour.b / 255;
            const int sa = texel[3] * colour.a / 255;
            uint8_t* px8 = row + static_cast<size_t>(x) * 4;
            switch (blend) {
                case BlendMode::None:
                    // Replaces the pixel outright, alpha included.
                    px8[0] = uint8_t(sr);
                    px8[1] = uint8_t(sg);
                    px8[2] = uint8_t(sb);
                    px8[3] = uint8_t(sa);
                    break;
                case BlendMode::Alpha:
                    px8[0] = blendChannel(sr, px8[0], sa);
                    px8[1] = blendChannel(sg, px8[1], sa);
                    px8[2] = blendChannel(sb, px8[2], sa);
                    // Alpha blends towards 255, so coverage builds up: alpha 128 drawn over 0
                    // gives 128, and over 255 stays 255.
                    px8[3] = blendChannel(255, px8[3], sa);
                    break;
                case BlendMode::Additive:
                    // Adds the source scaled by its alpha and stops at 255, where a byte would
                    // wrap. The picture's own alpha is left as it was.
                    px8[0] = uint8_t(std::min(255, px8[0] + sr * sa / 255));
                    px8[1] = uint8_t(std::min(255, px8[1] + sg * sa / 255));
                    px8[2] = uint8_t(std::min(255, px8[2] + sb * sa / 255));
                    break;
            }
        }
    }
}

bool SoftwareRenderer::readPixels(const Rect& outputRect, std::vector<uint8_t>& rgba) {
    const Picture& picture = current();
    ReadBackArea area;
    if (!beginReadBack("SoftwareRenderer", outputRect, picture.width, picture.height, rgba, area,
                       kMaxPixels)) {
        return false;
    }
    const size_t stride = static_cast<size_t>(picture.width) * 4;
    if (area.onOutput()) {
        // Starts at the first visible pixel but steps by the picture's full row length. Rows are
        // stored top first, so no flip is needed.
        area.place(picture.rgba.data() + static_cast<size_t>(area.y0) * stride +
                       static_cast<size_t>(area.x0) * 4,
                   stride, false, rgba);
    }
    // A rectangle wholly off the picture also succeeds, with every byte zero.
    return true;
}

// The renderer keeps ownership of the returned target, which lives until destroyTarget or the
// destructor.
TargetRenderer::Target* SoftwareRenderer::createTarget(int width, int height) {
    if (!usableSize(width, height)) {
        logError("SoftwareRenderer: target size %dx%d is not usable", width, height);
        return nullptr;
    }
    auto* target = new PictureTarget(width, height);
    _targets.push_back(target);
    return target;
}

void SoftwareRenderer::destroyTarget(Target* base) {
    // The pointer is looked up by address before it is used, so null or one this renderer does not
    // hold is ignored.
    auto it = std::find(_targets.begin(), _targets.end(), base);
    if (!base || it == _targets.end()) return;
    PictureTarget* target = *it;
    // Every output drawing into this target goes before the target is deleted, or current() could
    // return a freed picture. The search starts at the second entry, which keeps the main picture
    // in place.
    _outputs.erase(std::remove_if(_outputs.begin() + 1, _outputs.end(),
                                  [&](const Output& o) { return o.picture == &target->picture; }),
                   _outputs.end());
    delete target;
    _targets.erase(it);
}

void SoftwareRenderer::pushTarget(Target* base) {
    auto it = std::find(_targets.begin(), _targets.end(), base);
    if (!base || it == _targets.end()) return;
    // The new entry starts without clips; those of the outputs below wait untouched until
    // popTarget.
    _outputs.push_back(Output{&(*it)->picture, {}});
}

void SoftwareRenderer::popTarget() {
    // The main picture's entry is never popped, because current() needs one.
    if (_outputs.size() <= 1) {
        logDebug("SoftwareRenderer: popTarget with no target pushed");
        return;
    }
    _outputs.pop_back();
}

}  // namespace engine
