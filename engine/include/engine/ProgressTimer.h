#pragma once
// A bar that shows part of a sprite. The visible part is a rectangle of the
// sprite (in 0..1 of its drawn rectangle) that grows from the mid-point as
// the percentage rises, along the axes whose change rate is 1; an axis with
// rate 0 always shows in full. Mid-point (0, y) with rate (1, 0) fills from
// left to right.
//
// The sprite is held, not added as a child: the timer draws it in its own
// space (the sprite's position, scale and rotation are not used), tinted by
// the sprite's colour at the sprite's opacity times the timer's.

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
  public:
    enum class Type { Bar };

    /// Null without a sprite.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    /// Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite.get(); }
    /// Tint and opacity go to the sprite.
    void setColor(const Color3B& color) override;

    /// The visible part in 0..1 of the sprite's drawn rectangle.
    Rect getVisibleFraction() const;
    void draw(const DrawContext& context) override;

  private:
    Type _type = Type::Bar;
    float _percentage = 0.0f;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.0f, 1.0f};
    RefPtr<Sprite> _sprite;
};

}  // namespace engine
