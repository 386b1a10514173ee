#pragma once
// One fish: a sprite that knows its kind, plays its swim animation and
// carries the state the catching rules need (caught, frozen, formation,
// escaped, big). A fish never moves itself; its path manager runs the path
// motion on it, always wrapped in a Speed action tagged kPathActionTag, and
// the fish only changes that wrapper's factor.
//
// Main thread only. The timers it schedules run only while it is in the
// running scene.

#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "engine/Sprite.h"

namespace engine {
class Speed;
class SpriteFrame;
}  // namespace engine

class OZFishPathManager;

class OZFishNode : public engine::Sprite {
  public:
    /// Action tags.
    static constexpr int kSwimActionTag = 717;
    static constexpr int kBigActionTag = 718;
    static constexpr int kPathActionTag = 2223;

    static constexpr float kFreezeSeconds = 15.0f;
    /// The tint of a frozen fish (pale ice blue); white again when it thaws.
    static constexpr engine::Color3B kFrozenTint{140, 200, 255};
    static constexpr float kEscapeBurstSeconds = 0.6f;
    static constexpr float kBigSeconds = 5.0f;
    static constexpr int kBigFrameCount = 6;

    /// An empty sprite fish without a path manager; null when the sprite
    /// cannot be initialised.
    static OZFishNode* create();

    /// The fish's kind (1..19); set by whoever creates the fish.
    AllFishType kind = 0;

    void setCatch(bool caught) { _caught = caught; }
    bool isCatch() const { return _caught; }
    void setIce(bool iced) { _iced = iced; }
    bool isIce() const { return _iced; }
    void setQueue(bool queued) { _queued = queued; }
    bool isQueue() const { return _queued; }
    bool isBig() const { return _big; }
    bool isEscaped() const { return _escaped; }
    float getSavedSpeed() const { return _savedSpeed; }

    /// Not retained. The manager clears it when it lets go of the fish.
    void setPathManager(OZFishPathManager* manager) { _pathManager = manager; }
    OZFishPathManager* getPathManager() const { return _pathManager; }

    /// The running path motion's speed wrapper, or null.
    engine::Speed* getPathSpeed() const;
    /// Multiplies the path motion's factor. While frozen the factor to come
    /// back to is scaled instead, so a speed change that overlaps a freeze
    /// neither moves the frozen fish nor is lost or doubled when it thaws.
    void scalePathSpeed(float factor);

    int getFishGold() const;
    /// Experience, doubled during double experience.
    int getFishExp() const;

    /// Whether a net catches this fish; sets the caught flag to the answer.
    /// A big fish of kind 8 is never caught; a missed kind 8 turns big one
    /// time in four. The rate is that of the cannon in the store.
    bool randomCatch();
    /// The same with the rate of cannon `gun` (1 to 12) at the current
    /// balance.
    bool randomCatch(GunType gun);
    /// The pure rule of randomCatch: (draw mod 1000) ≤ rate × 1000.
    static bool isCaughtByDraw(long draw, float rate);

    /// Reaction to a net that did not catch the fish (kinds 1..7 only, not
    /// in formations, at most once per fish): nothing one time in four,
    /// else the whole group or this fish alone swims three times as fast
    /// for 0.6 s.
    void escapeFish();
    /// Freezes the fish for 15 s (ice item); nothing when already frozen or
    /// without a path motion.
    void stopSpeed();
    /// Ends a freeze (dt > 1 s) or an escape burst (otherwise). The fish's
    /// own timers call the two ends directly, so a late frame cannot be
    /// taken for the other one.
    void speedNormalFish(float dt);
    /// Enters the big state for 5 s; nothing when already big.
    void changeBig();
    /// Leaves the big state and swims again.
    void changeNarmol(float dt);
    /// Takes the fish out of its path manager's group.
    void removeSelf();

    // Frame names of a kind.
    static std::string firstFrameName(AllFishType kind);
    static std::string swimFrameName(AllFishType kind, int index);
    static std::string catchFrameName(AllFishType kind, int index);
    static std::string bigFrameName(AllFishType kind, int index);
    /// Frames named by `name(1)`, `name(2)` … up to the first missing one.
    template <class NameFn>
    static std::vector<engine::SpriteFrame*> collectFrames(NameFn name);
    /// The frames repeated forever at `delay` seconds each, tagged.
    static engine::Action* makeLoopAnimation(const std::vector<engine::SpriteFrame*>& frames,
                                             float delay, int tag);

  private:
    void endFreeze();
    void endEscapeBurst();

    bool _caught = false;
    bool _iced = false;
    bool _queued = false;
    bool _big = false;
    bool _escaped = false;
    float _savedSpeed = 0.0f;
    OZFishPathManager* _pathManager = nullptr;
};

#include "engine/SpriteFrameCache.h"

template <class NameFn>
std::vector<engine::SpriteFrame*> OZFishNode::collectFrames(NameFn name) {
    std::vector<engine::SpriteFrame*> frames;
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    for (int i = 1;; ++i) {
        engine::SpriteFrame* frame = cache.getSpriteFrameByName(name(i));
        if (!frame) break;
        frames.push_back(frame);
    }
    return frames;
}
