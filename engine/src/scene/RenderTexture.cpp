/*
 * Lets nodes and triangles be drawn into an off-screen target and shows the result through a child
 * sprite. Drawing happens between begin() and end(); clear(), visitNode() and drawTriangles() open
 * and close such a pass themselves when none is open. The target and the sprite's texture are
 * separate stores: drawing marks the texture stale, and syncTexture() copies the pixels over when
 * the node is visited or the texture is asked for. Coordinates given by callers are y up, except
 * in drawTriangles(), which passes vertices on unchanged.
 */
#include "engine/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Written as a negated comparison so that NaN gives 0 as well. A channel of 0.5 becomes 127.5 and
// rounds to 128.
uint8_t toByte(float channel) {
    if (!(channel > 0.0f)) return 0;
    if (channel >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(channel * 255.0f));
}

}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    auto* texture = new RenderTexture();
    if (!texture->init() || !texture->initWithSize(width, height)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

// May return false half-way with the target already created; create() then deletes the object and
// the destructor releases the target.
bool RenderTexture::initWithSize(int width, int height) {
    _renderer = TargetRenderer::shared();
    if (!_renderer) {
        logError("RenderTexture: no off-screen renderer; no render texture");
        return false;
    }
    _target = _renderer->createTarget(width, height);
    if (!_target) return false;  // logged by the renderer
    _width = width;
    _height = height;

    // The zeroed pixels give the texture defined, fully transparent content until the first copy
    // from the target. Widening to size_t before multiplying keeps the byte count from overflowing
    // int.
    const std::vector<uint8_t> blank(static_cast<size_t>(width) * static_cast<size_t>(height) * 4,
                                     0);
    _texture = Texture2D::createWithRGBA(blank.data(), width, height);
    // createWithTexture() returns null for a null texture, so one check after both calls is
    // enough.
    _sprite = Sprite::createWithTexture(_texture.get());
    if (!_texture || !_sprite) return false;
    setContentSize(Size(float(width), float(height)));
    _sprite->setPosition(Vec2(width * 0.5f, height * 0.5f));
    addChild(_sprite.get());
    return true;
}

// A pass still open is popped first, so that the target is no longer the current one when it is
// destroyed.
RenderTexture::~RenderTexture() {
    if (_renderer && _target) {
        if (_drawing) _renderer->popTarget();
        _renderer->destroyTarget(_target);
    }
}

// Passes do not nest: a second begin() is ignored, and a single end() closes the pass.
void RenderTexture::begin() {
    if (!_target) return;
    if (_drawing) {
        logWarning("RenderTexture: begin() while already drawing ignored");
        return;
    }
    _renderer->pushTarget(_target);
    _drawing = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (!_target) return;
    // Remembers whether the caller opened the pass. Only a pass opened here is closed here, so a
    // clear between begin() and end() leaves the caller's pass running.
    const bool wasDrawing = _drawing;
    if (!wasDrawing) begin();
    _renderer->clear(Color4B{toByte(r), toByte(g), toByte(b), toByte(a)});
    if (!wasDrawing) end();
    _textureStale = true;
}

// Uses the parent's world transform, so the node lands in the picture at its world position; a
// node without a parent is placed by its own transform alone.
void RenderTexture::visitNode(Node* node) {
    if (!node) return;
    const Node* parent = node->getParent();
    visitNode(node, parent ? parent->getNodeToWorldTransform() : AffineTransform::IDENTITY);
}

void RenderTexture::visitNode(Node* node, const AffineTransform& parentToTarget) {
    if (!node || !_target) return;
    const bool wasDrawing = _drawing;
    if (!wasDrawing) begin();
    // This picture's space is y up; its pixels are y down.
    const AffineTransform toPixels{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, float(_height)};
    DrawContext context;
    context.renderer = _renderer;
    // The parent transform applies first, then the flip y' = height - y. In a picture 100 high, y
    // 0 goes to pixel row 100 and y 100 to row 0.
    context.transform = parentToTarget.concat(toPixels);
    // Full opacity here means that the opacity of the node's ancestors does not affect the
    // picture.
    context.parentOpacity = 255;
    node->visit(context);
    if (!wasDrawing) end();
    _textureStale = true;
}

void RenderTexture::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                  BlendMode blend) {
    if (!_target) return;
    const bool wasDrawing = _drawing;
    if (!wasDrawing) begin();
    _renderer->drawTriangles(texture, vertices, vertexCount, nullptr, 0, blend);
    if (!wasDrawing) end();
    _textureStale = true;
}

void RenderTexture::end() {
    if (!_drawing) return;
    _renderer->popTarget();
    _drawing = false;
    // Code between begin() and end() may draw straight through the renderer, so the texture counts
    // as stale even if no method here drew.
    _textureStale = true;
}

// Takes a y-up rectangle and returns RGBA bytes, or an empty vector on failure. In a picture 100
// high, a rectangle at y 10 with height 20 starts at pixel row 100 - 30 = 70.
std::vector<uint8_t> RenderTexture::readPixels(const Rect& rect) {
    std::vector<uint8_t> rgba;
    if (!_target) return rgba;
    const Rect pixels(rect.origin.x, float(_height) - (rect.origin.y + rect.size.height),
                      rect.size.width, rect.size.height);
    const bool wasDrawing = _drawing;
    // Pushes the target directly and not through begin(), because reading changes nothing and must
    // not mark the texture stale.
    if (!wasDrawing) _renderer->pushTarget(_target);
    if (!_renderer->readPixels(pixels, rgba)) rgba.clear();
    if (!wasDrawing) _renderer->popTarget();
    return rgba;
}

bool RenderTexture::saveToFile(const std::string& path) {
    if (!_target) return false;
    std::string full = path;
    // A path that does not start with a slash is taken as relative to the writable folder.
    if (full.empty() || full.front() != '/') {
        std::string folder = FileUtils::getInstance().getWritablePath();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        full = folder + path;
    }
    const std::vector<uint8_t> rgba = readPixels(Rect(0.0f, 0.0f, float(_width), float(_height)));
    if (rgba.empty()) {
        logError("RenderTexture: '%s': could not read the picture back; nothing written",
                 full.c_str());
        return false;
    }
    return savePNG(full, rgba.data(), _width, _height);
}

// Reading back is costly, so it runs only after drawing. If it yields nothing, the texture keeps
// its former pixels until something is drawn again.
void RenderTexture::syncTexture() {
    if (!_textureStale || !_texture) return;
    const std::vector<uint8_t> rgba = readPixels(Rect(0.0f, 0.0f, float(_width), float(_height)));
    if (!rgba.empty()) _texture->updatePixels(rgba.data(), _width, _height);
    _textureStale = false;
}

Texture2D* RenderTexture::getTexture() {
    syncTexture();
    return _texture.get();
}

void RenderTexture::visit(const DrawContext& parent) {
    // Must come before Node::visit(), which draws the child sprite from this texture. A hidden
    // node skips the copy and stays stale until it is shown.
    if (isVisible()) syncTexture();
    Node::visit(parent);
}

}  // namespace engine
