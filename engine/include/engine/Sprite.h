#pragma once
// A textured rectangle: a whole texture, a rectangle of one, or a sprite
// frame (trimmed and rotated sheet frames included). Anchor (0.5, 0.5).
//
// The content size is the frame's original (untrimmed) size; a trimmed
// frame is drawn at its offset inside it. Flipping mirrors the picture
// about the content's centre. The node's colour tints the texture and its
// displayed opacity sets the alpha.

#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

namespace engine {

class Sprite : public Node {
  public:
    /// An empty sprite (no texture): it draws a flat quad of its texture
    /// rectangle in its colour, nothing while that rectangle is empty.
    static Sprite* create();
    /// The whole picture of a resource file; null when it cannot be loaded
    /// (the texture cache logs why).
    static Sprite* create(const std::string& file);
    /// A rectangle (texture pixels, top-left origin) of a picture file.
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// Null and one log line when no frame has that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    /// For subclasses: false (logged) when the frame or file is missing.
    bool initWithSpriteFrameName(const std::string& name);
    bool initWithFile(const std::string& file);

    // Texture and rectangle -----------------------------------------------------
    /// Keeps the texture rectangle, unless it is empty: then the whole
    /// texture is shown.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }
    /// An untrimmed, unrotated rectangle; the content size becomes its size.
    void setTextureRect(const Rect& rect);
    /// `rect` is in texture pixels with the size as shown (a rotated rectangle
    /// covers rect.height x rect.width pixels of the texture).
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    /// Where the drawn rectangle's lower-left corner sits in the content.
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    // Frames --------------------------------------------------------------------
    /// Shows the frame (texture, rectangle, rotation, offset, original size).
    /// A null frame is ignored.
    void setSpriteFrame(SpriteFrame* frame);
    /// Looks the frame up by name; a missing name leaves the sprite as it is.
    void setSpriteFrame(const std::string& frameName);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    /// True when the sprite shows exactly this frame's part of its texture.
    bool isFrameDisplayed(SpriteFrame* frame) const;
    /// The frame being shown: the one last set if still shown, otherwise a
    /// new (autoreleased) frame describing the current texture rectangle.
    /// Null without a texture.
    SpriteFrame* getSpriteFrame() const;
    SpriteFrame* displayFrame() const { return getSpriteFrame(); }

    // Look ----------------------------------------------------------------------
    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return _flipX; }
    bool isFlipY() const { return _flipY; }
    void setFlippedX(bool flip) { setFlipX(flip); }
    void setFlippedY(bool flip) { setFlipY(flip); }
    bool isFlippedX() const { return _flipX; }
    bool isFlippedY() const { return _flipY; }
    void setBlendMode(BlendMode mode) { _blendMode = mode; }
    BlendMode getBlendMode() const { return _blendMode; }

    /// The drawn rectangle in node space (y up) with its texture coordinates,
    /// corners in the order lower-left, lower-right, upper-left, upper-right.
    /// Colours are white.
    struct Quad {
        Vertex corners[4];
    };
    Quad getQuad() const;

    /// One quad through the renderer.
    void draw(const DrawContext& context) override;

    /// Indices of the quad's two triangles.
    static const int kQuadIndices[6];

  protected:
    void updateOffsetPosition();

    RefPtr<Texture2D> _texture;
    RefPtr<SpriteFrame> _frame;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _unflippedOffsetFromCenter;
    Vec2 _offsetPosition;
    bool _flipX = false;
    bool _flipY = false;
    BlendMode _blendMode = BlendMode::Alpha;
};

}  // namespace engine
