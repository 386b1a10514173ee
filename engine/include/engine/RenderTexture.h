#pragma once
// An off-screen picture to draw nodes into and read pixels back from. It
// draws with the shared off-screen renderer (TargetRenderer::shared:
// SDL's software renderer on the desktop, the engine's SoftwareRenderer on
// Android), so it works the same with or without a window.
//
// Its space is its own pixels: origin lower left, y up, one unit per pixel,
// like the design space, so a node drawn "where it is" lands at its design
// position. As a node it shows what was drawn through its sprite (a child,
// anchored at the centre like any sprite).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/TargetRenderer.h"
#include "engine/Texture2D.h"

namespace engine {

class RenderTexture : public Node {
  public:
    /// Null (logged) for a size that is not positive or too large.
    static RenderTexture* create(int width, int height);
    bool initWithSize(int width, int height);
    ~RenderTexture() override;

    /// Draws go into this picture until end(). Not nestable with itself.
    void begin();
    /// begin(), then clear; channels are 0..1.
    void beginWithClear(float r, float g, float b, float a);
    /// Fills the whole picture, ignoring blending.
    void clear(float r, float g, float b, float a);
    /// Draws the node (and its children) with its world transform, as the
    /// director would; its parent is not drawn or changed.
    void visitNode(Node* node);
    /// Draws the node as if its parent's space mapped onto this picture by
    /// `parentToTarget`; the node's own position, rotation and scale still
    /// apply. Nothing about the node or its parent changes.
    void visitNode(Node* node, const AffineTransform& parentToTarget);
    /// Draws triangles given in this picture's pixels (origin top left, y
    /// down, as a renderer's output) with the renderer's rules.
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                       BlendMode blend);
    void end();
    bool isDrawing() const { return _drawing; }

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    /// RGBA8 of a rectangle in this picture's space (origin lower left, y
    /// up), rows top down. Parts outside the picture read as zero. Empty on
    /// failure (logged) or for an empty rectangle.
    std::vector<uint8_t> readPixels(const Rect& rect);
    /// The whole picture as a PNG file; a relative path is taken in the
    /// writable folder. False (logged) on failure.
    [[nodiscard]] bool saveToFile(const std::string& path);

    /// The texture showing what was drawn (brought up to date on access).
    Texture2D* getTexture();
    Sprite* getSprite() const { return _sprite.get(); }

    void visit(const DrawContext& parent) override;

  private:
    void syncTexture();

    TargetRenderer* _renderer = nullptr;
    TargetRenderer::Target* _target = nullptr;
    int _width = 0;
    int _height = 0;
    bool _drawing = false;
    bool _textureStale = false;
    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;
};

}  // namespace engine
