#pragma once
// Gives one group of fish its way across the sea: picks the group's path
// kind, prepares that path's random parameters once, then places each fish
// and runs its path motion (delay, curve, removal call-back, all inside a
// Speed action tagged OZFishNode::kPathActionTag). A manager without a path
// kind serves formation fish and the fish-coming banner, which only cross
// the screen in a straight line.
//
// Lifetime: every path motion's call-back holds the manager, so it lives as
// long as any motion it started; the creator drops its own hold once all
// fish are placed. The manager holds its fish while it lives.
//
// Live-group counts: one process-wide count per path kind. A group adds one
// to its kind when it picks it and takes it off exactly once: when the first
// of its fish ends its motion or, if none ever does, when the manager is
// destroyed. Paths 4, 5 and 6 allow at most three live groups.
//
// Main thread only.

#include <memory>
#include <vector>

#include "app/GameTypes.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "engine/WeakRef.h"

namespace engine {
class ActionInterval;
class Node;
class Sprite;
}  // namespace engine

class OZFishNode;

enum PathType : int {
    kPathDirect = 0,
    kPathDirectAlt = 1,
    kPathSine = 2,
    kPathCounterTan = 3,
    kPathNPower = 4,
    kPathParabola = 5,
    kPathBizer = 6,
};
inline constexpr int kPathTypeCount = 7;

/// Receives the end of a fish's motion.
class OZFishPathManagerDelegate {
  public:
    virtual ~OZFishPathManagerDelegate() = default;
    virtual void removeFish(engine::Sprite* sprite) {}
};

class OZFishPathManager : public engine::Ref {
  public:
    static constexpr int kLiveGroupCap = 3;
    static constexpr int kBizerPointCount = 6;
    /// Group forms (getFishArrayType).
    static constexpr int kFormLine = 0;
    static constexpr int kFormSchool = 1;

    /// A manager without a path kind and without a fish array (formations,
    /// banner). Count 1, owned by the creator.
    OZFishPathManager();
    /// A group manager for `count` fish of `kind`; runs init(). Count 1,
    /// owned by the creator.
    OZFishPathManager(AllFishType kind, int count);
    ~OZFishPathManager() override;

    /// Picks and counts the path, the group form and the side, and prepares
    /// the path's parameters.
    bool init();

    void setDelegate(OZFishPathManagerDelegate* delegate) { _delegate = delegate; }
    void setEscape(bool escape) { _escape = escape; }
    bool isEscape() const { return _escape; }

    /// The path choice for a kind, honouring the caps on live groups.
    PathType getFishPath(AllFishType kind) const;
    /// kFormLine or kFormSchool for this group's kind on `path`.
    int getFishArrayType(PathType path) const;

    /// Places the next fish of the group and starts its motion.
    void setFishPath(engine::Sprite* fish);
    /// Straight crossing at one window width per 10·s seconds, leftwards
    /// from a start right of x = 0, rightwards otherwise. Never counted.
    void setFishWithDirect(engine::Sprite* fish);

    void moveWithDirect(engine::Sprite* fish);
    void moveWithSine(engine::Sprite* fish);
    void moveWithCounterTan(engine::Sprite* fish);
    void moveWithNPower(engine::Sprite* fish);
    void moveWithParabola(engine::Sprite* fish);
    void moveWithNBizer(engine::Sprite* fish);

    engine::Vec2 getDirectStartPoint(engine::Sprite* fish);
    engine::Vec2 getSineStartPoint(engine::Sprite* fish);
    engine::Vec2 getCounterTanStartPoint(engine::Sprite* fish);
    engine::Vec2 getNPowerStartPoint(engine::Sprite* fish);
    engine::Vec2 getParaBolaStartPoint(engine::Sprite* fish);
    engine::Vec2 getNBizerStartPoint(engine::Sprite* fish);

    /// The whole group (schools only, once) swims three times as fast for
    /// 0.6 s.
    void escapeFishGroup();
    /// Timed end of a group escape.
    void speedNormalFish(float dt);

    /// End of a fish's motion: releases the live-group count (once), tells
    /// the delegate, and lets go of the fish.
    void removeFish(engine::Sprite* fish);
    /// Takes a fish out of the group (and clears its link to this manager).
    void removeFishFromArray(engine::Sprite* fish);

    // Reading the group's state.
    PathType getPath() const { return _path; }
    AllFishType getFishKind() const { return _fishKind; }
    int getGroupForm() const { return _groupForm; }
    int getGroupSize() const { return _groupSize; }
    int getPlaced() const { return _placed; }
    bool isFromLeft() const { return _fromLeft; }
    bool isRemovalCounted() const { return _removalCounted; }
    /// The Bezier control points (empty until the first fish of a Bezier
    /// group is placed).
    const std::vector<engine::Vec2>& getControlPoints() const { return _controlPoints; }
    const engine::Vec2& getCentre() const { return _centre; }
    bool getCurveFlag() const { return _curveFlag; }
    int getPower() const { return _power; }
    bool isFlipped() const { return _flipped; }
    /// The fish still in the group, in the order they were placed.
    /// Null for a manager without a path kind.
    const engine::RefVector<engine::Sprite>* getFishArray() const { return _fish.get(); }

    /// The speed factor a fish of `kind` gets on `path`.
    static float speedFactorFor(PathType path, AllFishType kind);
    /// Live groups on a path kind (0 for kinds outside 0..6).
    static int getLiveGroupCount(int path);

  private:
    // The motion shape every path uses: delay, curve, removal call-back,
    // in a Speed action of `factor` tagged as the fish's path motion.
    void runPath(engine::Sprite* fish, float delay, engine::ActionInterval* curve, float factor);
    void releaseLiveGroup();
    bool isFirstFish() const;
    engine::Sprite* firstFish() const;
    // The shared first-fish start of the sine, counter-tangent and parabola
    // paths: just beyond the entry edge, far above the screen.
    engine::Vec2 sharedFirstStart(engine::Sprite* fish) const;
    float uiScale() const;
    void fillControlPoints(engine::Sprite* fish);

    int _groupForm = kFormSchool;
    PathType _path = kPathDirect;
    std::unique_ptr<engine::RefVector<engine::Sprite>> _fish;
    AllFishType _fishKind = 0;
    engine::WeakRef<OZFishPathManagerDelegate> _delegate;
    engine::Vec2 _centre;
    int _groupSize = 0;
    int _placed = 0;
    bool _fromLeft = false;
    float _parabolaA = 0.0f;
    float _parabolaB = 0.0f;
    float _parabolaC = 0.0f;
    float _spread = 0.0f;
    float _sineA = 0.0f;
    float _sineOmega = 0.0f;
    float _sineBase = 0.0f;
    float _sinePhase = 0.0f;
    bool _flipped = false;
    int _power = 2;
    bool _curveFlag = false;
    std::vector<engine::Vec2> _controlPoints;  // sized once, before any motion uses it
    bool _removalCounted = false;
    bool _escape = false;
    bool _counted = false;  // this manager added to a live-group count
};
