#pragma once
// A layer filled with one flat colour. Sized to the design resolution unless
// a size is given; the colour's alpha is the layer's opacity.

#include "engine/Layer.h"
#include "engine/Renderer.h"

namespace engine {

class LayerColor : public Layer {
  public:
    /// Transparent black, design-sized.
    static LayerColor* create() { return createObject<LayerColor>(); }
    static LayerColor* create(const Color4B& color) { return createObject<LayerColor>(color); }
    static LayerColor* create(const Color4B& color, float width, float height) {
        return createObject<LayerColor>(color, width, height);
    }

    bool init() override;
    bool init(const Color4B& color) { return initWithColor(color); }
    bool init(const Color4B& color, float width, float height) {
        return initWithColor(color, width, height);
    }
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setBlendMode(BlendMode mode) { _blendMode = mode; }
    BlendMode getBlendMode() const { return _blendMode; }

    /// A quad over the content rectangle in the colour and the displayed
    /// opacity, drawn with no texture.
    void draw(const DrawContext& context) override;

  private:
    BlendMode _blendMode = BlendMode::Alpha;
};

}  // namespace engine
