#pragma once
// A container for sprites that share one texture (bullets and nets on one
// sheet, say). Children draw in the ordinary order; the renderer joins
// consecutive quads of one texture into one draw, which is what makes a
// batch cheap.

#include <string>

#include "engine/Node.h"
#include "engine/Texture2D.h"

namespace engine {

class SpriteBatchNode : public Node {
  public:
    static constexpr unsigned kDefaultCapacity = 29;

    /// Null when the picture cannot be loaded (the texture cache logs why).
    static SpriteBatchNode* create(const std::string& file, unsigned capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture,
                                              unsigned capacity = kDefaultCapacity);
    bool initWithTexture(Texture2D* texture, unsigned capacity);

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    /// A hint for how many children to expect; it never limits them.
    unsigned getCapacity() const { return _capacity; }

    using Node::addChild;
    /// A child that is not a sprite on the batch's texture is kept and drawn
    /// all the same, with a warning (it breaks the batch, not the picture).
    void addChild(Node* child, int zOrder, int tag) override;

  private:
    RefPtr<Texture2D> _texture;
    unsigned _capacity = kDefaultCapacity;
};

}  // namespace engine
