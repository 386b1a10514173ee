/*
 * Draws a layer as a rectangle of one colour, as large as its content size. The init overloads
 * lead to the one with an explicit size, which stores the colour as RGB plus opacity. Resizing
 * changes nothing but the content size, since draw() builds its corners from it on each call.
 */
#include "engine/LayerColor.h"

#include "engine/Director.h"

namespace engine {

bool LayerColor::init() {
    return initWithColor(Color4B{0, 0, 0, 0});
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size size = Director::getInstance().getWinSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    // Has to follow Layer::init(), which sets the content size to the whole window.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, getContentSize().height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(getContentSize().width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::draw(const DrawContext& context) {
    if (!context.renderer) return;
    const uint8_t alpha = getDisplayedOpacity(context);
    if (alpha == 0 || getContentSize().width <= 0.0f || getContentSize().height <= 0.0f) return;

    const Color4B color{_color.r, _color.g, _color.b, alpha};
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = context.transform.apply(corners[i]);
        vertices[i].color = color;
        vertices[i].texCoord = uv[i];
    }
    // Two triangles, 0-1-2 and 2-1-3, share the diagonal between corners 1 and 2. With no texture
    // passed, the vertex colours alone give the fill.
    static const int kIndices[6] = {0, 1, 2, 2, 1, 3};
    context.renderer->drawTriangles(nullptr, vertices, 4, kIndices, 6, _blendMode);
}

}  // namespace engine
