#pragma once
// Frame animation: a list of sprite frames shown one after another, the
// named store of such lists, and the Animate action that plays one on a
// sprite.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Action.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Sprite;

/// Frames with one delay (seconds) per frame, played `loops` times.
class Animation : public Ref {
  public:
    static Animation* create();
    /// Null entries in `frames` are skipped.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit = 0.0f, unsigned loops = 1);
    bool init() { return true; }

    void addSpriteFrame(SpriteFrame* frame);
    /// The whole picture of a file as one more frame; ignored (the texture
    /// cache logs why) when it cannot be loaded.
    void addSpriteFrameWithFile(const std::string& file);
    /// A frame from the sprite frame cache; a missing name is ignored.
    void addSpriteFrameWithName(const std::string& name);
    const RefVector<SpriteFrame>& getFrames() const { return _frames; }

    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds < 0.0f ? 0.0f : seconds; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setLoops(unsigned loops) { _loops = loops; }
    unsigned getLoops() const { return _loops; }
    /// When set, a sprite shows the frame it had before the animation once
    /// the animation stops (finishing or stopped early).
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    /// One pass: frames x delay (loops not counted).
    float getDuration() const { return float(_frames.size()) * _delayPerUnit; }

    /// Same frames, delay, loops and restore flag.
    Animation* clone() const;

  private:
    RefVector<SpriteFrame> _frames;
    float _delayPerUnit = 0.0f;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

/// Animations by name. Main thread only.
class AnimationCache {
  public:
    static AnimationCache& getInstance();
    void addAnimation(Animation* animation, const std::string& name);
    /// Null when no animation has the name.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations() { _animations.clear(); }

  private:
    friend class EngineServices;
    AnimationCache() = default;
    std::unordered_map<std::string, RefPtr<Animation>> _animations;
};

/// Plays an animation on a Sprite: duration = frames x delay x loops. Frame
/// i of a pass shows from i x delay until (i + 1) x delay; the last frame
/// stays at the end. On a target that is not a Sprite it only takes time.
class Animate : public ActionInterval {
  public:
    /// Null without an animation.
    static Animate* create(Animation* animation);
    bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const { return _animation.get(); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    /// Restores the original frame when the animation asks for it.
    void stop() override;
    Animate* copy() const override;
    /// The frames in reverse order.
    Animate* reverse() const override;

  private:
    RefPtr<Animation> _animation;
    RefPtr<SpriteFrame> _originalFrame;
    Sprite* _sprite = nullptr;
    long _shownIndex = -1;
};

}  // namespace engine
