/*
 * Sends one group of fish across the screen. Construction draws a path, a side and the curve
 * values the group shares; setFishPath then gives each fish a start, wraps its curve in a tagged
 * Speed action and appends it to the list. The first fish draws its start freely, and later ones
 * take theirs from it or from the shared control points, spaced by offsets or delays. When a curve
 * ends, its callback calls removeFish, which informs the delegate and drops the fish from the
 * list. A counter shared by the managers limits how many groups swim certain paths, so each
 * counted group must be released exactly once. Formations and the banner use setFishWithDirect,
 * which bypasses both list and counter.
 */
#include "fish/OZFishPathManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/DataEnvironment.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Speed.h"
#include "engine/Sprite.h"
#include "fish/OZBizerTo.h"
#include "fish/OZCounterTanBy.h"
#include "fish/OZCurveSupport.h"
#include "fish/OZFishNode.h"
#include "fish/OZNPowerBy.h"
#include "fish/OZParabolaBy.h"
#include "fish/OZSineBy.h"

namespace {

// Groups now counted on each path, shared by all managers. init() adds one, releaseLiveGroup()
// takes it back, and getFishPath() reads it to enforce the cap.
int g_liveGroups[kPathTypeCount] = {};

const char* const kGroupEscapeTimer = "OZFishPathManager.speedNormalFish";

// A fresh draw below `range`. A range below 1 (a tiny window or a fish
// without a picture) gives 0 instead of dividing by zero; the draw is still
// taken so the sequence of draws does not depend on it.
long drawBelow(long range) {
    const long r = lrand48();
    return range > 0 ? r % range : 0;
}

long floorOf(float value) {
    return static_cast<long>(std::floor(value));
}

engine::Size windowSize() {
    return engine::Director::getInstance().getWinSize();
}

float powerOf(float base, int power) {
    return static_cast<float>(std::pow(static_cast<double>(base), power));
}

OZFishNode* asFish(engine::Sprite* sprite) {
    return dynamic_cast<OZFishNode*>(sprite);
}

// Fish go through scalePathSpeed so that a frozen one has its saved factor scaled instead of
// starting to move. Other sprites have no frozen state, and their Speed action is changed
// directly.
void scaleMotion(engine::Sprite* sprite, float factor) {
    if (OZFishNode* fish = asFish(sprite)) {
        fish->scalePathSpeed(factor);
    } else if (auto* speed = dynamic_cast<engine::Speed*>(
                   sprite->getActionByTag(OZFishNode::kPathActionTag))) {
        speed->setSpeed(speed->getSpeed() * factor);
    }
}

bool hasMotion(engine::Sprite* sprite) {
    return sprite->getActionByTag(OZFishNode::kPathActionTag) != nullptr;
}

}  // namespace

// Leaves _fish null and counts no group. Without a list, isFirstFish() stays true and
// setFishPath() records nothing, which is why the other methods test _fish before using it.
OZFishPathManager::OZFishPathManager() = default;

OZFishPathManager::OZFishPathManager(AllFishType kind, int count)
    : _fish(std::make_unique<engine::RefVector<engine::Sprite>>()),
      _fishKind(kind),
      _groupSize(count) {
    // Must run after _fishKind is set, because the path and the form of the group are chosen from
    // it.
    init();
}

OZFishPathManager::~OZFishPathManager() {
    // Needed for a group that is destroyed before any of its fish was removed; otherwise its place
    // under the cap would stay taken.
    releaseLiveGroup();
    if (engine::Scheduler* scheduler = engine::Director::getInstance().getScheduler()) {
        // The group escape timer captures a raw this, so it must not outlive the manager.
        scheduler->unscheduleAllForTarget(this);
    }
    if (_fish) {
        for (engine::Sprite* sprite : _fish->snapshot()) {
            OZFishNode* fish = asFish(sprite);
            // A fish may live on after its manager and would keep a dangling pointer. One that
            // already belongs to another manager is left alone.
            if (fish && fish->getPathManager() == this) fish->setPathManager(nullptr);
        }
        _fish->clear();
    }
}

int OZFishPathManager::getLiveGroupCount(int path) {
    return path >= 0 && path < kPathTypeCount ? g_liveGroups[path] : 0;
}

void OZFishPathManager::releaseLiveGroup() {
    // removeFish() comes here for each fish that leaves, but only the first call lowers the
    // counter. A group therefore gives up its place when its first fish goes, not its last.
    if (_removalCounted) return;
    _removalCounted = true;
    if (_counted) {
        --g_liveGroups[_path];
        _counted = false;
    }
}

float OZFishPathManager::uiScale() const {
    // The main menu stores the factor; before that, draw at design size.
    const float s = DataEnvironment::sharedData()->getScaleX();
    // A factor of 0 would turn a duration such as 23 s × s into 0.
    return s > 0.0f ? s : 1.0f;
}

float OZFishPathManager::speedFactorFor(PathType path, AllFishType kind) {
    // On the straight paths kind 1 gets 18/30 + 0.2 = 0.8 and kind 19 gets 0.2. On the curves kind
    // 1 gets 1.5 and kind 6 gets 1.0, so higher kinds swim more slowly.
    if (path == kPathDirect || path == kPathDirectAlt) return (19 - kind) / 30.0f + 0.2f;
    // Kinds 16 and 18 would get 0 and -0.2: they would never swim. They take
    // the slowest factor another kind gets on a curve (kind 14 on the sine).
    const float factor = (16 - kind) / 10.0f;
    return factor > 0.0f ? factor : 0.2f;
}

PathType OZFishPathManager::getFishPath(AllFishType kind) const {
    if (kind == 15 || kind == 17 || kind == 19) return kPathDirect;
    if (kind == 12 || kind == 14) return kPathSine;
    // Draws again until a path is accepted. Paths numbered up to kPathCounterTan have no cap; a
    // higher one is taken only while fewer than kLiveGroupCap groups swim it.
    for (;;) {
        int draw = static_cast<int>(lrand48() % 7);
        if (draw == 0) {
            if (kind > 3) return kPathDirect;
            // The smallest kinds swim a parabola instead, within its cap.
            draw = kPathParabola;
        }
        if (draw <= kPathCounterTan) return static_cast<PathType>(draw);
        if (g_liveGroups[draw] < kLiveGroupCap) return static_cast<PathType>(draw);
    }
}

// In a line the fish follow one curve one after another, told apart by their delays; in a school
// they are scattered by random offsets. Kind 1 forms a school on any path.
int OZFishPathManager::getFishArrayType(PathType path) const {
    const bool curved = path == kPathNPower || path == kPathParabola || path == kPathBizer;
    return curved && _fishKind != 1 ? kFormLine : kFormSchool;
}

bool OZFishPathManager::init() {
    _path = getFishPath(_fishKind);
    // Counted as soon as the path is drawn, so the next manager's getFishPath() already sees this
    // group.
    ++g_liveGroups[_path];
    _counted = true;
    _removalCounted = false;
    _groupForm = getFishArrayType(_path);
    _fromLeft = (lrand48() & 1) != 0;
    _placed = 0;

    const engine::Size window = windowSize();
    switch (_path) {
        case kPathSine:
            // In a window 768 high this gives 192 here and a base line of 768 - 300 = 468.
            _sineA = 0.25f * window.height;
            _sineOmega = 0.004f;
            _sineBase = static_cast<float>(floorOf(window.height) - 300);
            // The divisor runs from 1 to 10, never 0, so the phase lies between π/10 and π.
            _sinePhase = static_cast<float>(ozcurve::kPi / static_cast<double>(lrand48() % 10 + 1));
            break;
        case kPathCounterTan: {
            // Places the centre in the middle third of the window both ways. For a width of 1024
            // the third is 341 and x falls in 341..681. It is drawn once, so the whole group bends
            // around the same region.
            const long third = floorOf(window.width) / 3;
            const long x = drawBelow(third) + third;
            const long heightThird = floorOf(window.height) / 3;
            const long y = drawBelow(heightThird) + heightThird;
            _centre = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
            _spread = static_cast<float>(0.5 * window.height / ozcurve::kPi);
            _curveFlag = (lrand48() & 1) != 0;
            break;
        }
        case kPathNPower: {
            _flipped = (lrand48() & 1) != 0;
            _curveFlag = (lrand48() & 1) != 0;
            // The power is 2 or 3.
            _power = static_cast<int>(lrand48() % 2) + 2;
            // Here the centre lies in the middle fifth: a width of 1024 gives a fifth of 204 and x
            // in 408..611.
            const long fifth = floorOf(window.width) / 5;
            const long x = drawBelow(fifth) + 2 * fifth;
            const long heightFifth = floorOf(window.height) / 5;
            const long y = drawBelow(heightFifth) + 2 * heightFifth;
            _centre = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
            break;
        }
        case kPathParabola:
            _parabolaA = 0.0005f;
            _parabolaB = 0.01f;
            _parabolaC = 100.0f;
            // Half the groups take the negative set. The three values change sign together and are
            // never mixed.
            if ((lrand48() & 1) == 0) {
                _parabolaA = -_parabolaA;
                _parabolaB = -_parabolaB;
                _parabolaC = -_parabolaC;
            }
            break;
        case kPathBizer:
            // Only sizes the array; the first fish draws the real points in fillControlPoints().
            _controlPoints.assign(kBizerPointCount, engine::Vec2());
            break;
        default:
            break;
    }
    return true;
}

bool OZFishPathManager::isFirstFish() const {
    // Also true again once the listed fish have all left, so a fish placed after that draws a
    // fresh start like the first one.
    return !_fish || _fish->empty();
}

engine::Sprite* OZFishPathManager::firstFish() const {
    // Null exactly when isFirstFish() is true. If the fish placed first has left, the next one on
    // the list becomes the reference.
    return isFirstFish() ? nullptr : _fish->front();
}

void OZFishPathManager::setFishPath(engine::Sprite* fish) {
    if (!fish) return;
    // Turned by 180 to swim right, the tortoise would be upside down.
    if (_fromLeft && _fishKind == 18) fish->setScaleY(-fish->getScaleY());
    switch (_path) {
        case kPathSine:
            moveWithSine(fish);
            break;
        case kPathCounterTan:
            moveWithCounterTan(fish);
            break;
        case kPathNPower:
            moveWithNPower(fish);
            break;
        case kPathParabola:
            moveWithParabola(fish);
            break;
        case kPathBizer:
            moveWithNBizer(fish);
            break;
        default:
            moveWithDirect(fish);
            break;
    }
    // Appended only after its motion is set up: the move methods need isFirstFish() to be true for
    // the first fish, and they read _placed as the zero-based place of the current one.
    if (_fish) _fish->pushBack(fish);
    ++_placed;
}

void OZFishPathManager::runPath(engine::Sprite* fish, float delay, engine::ActionInterval* curve,
                                float factor) {
    // The callback holds a reference to the manager, so the manager stays alive as long as a
    // motion that still has to report to it.
    engine::RefPtr<OZFishPathManager> self(this);
    auto* done = engine::CallFuncN::create(
        [self](engine::Node* node) { self->removeFish(static_cast<engine::Sprite*>(node)); });
    std::vector<engine::FiniteTimeAction*> steps;
    // The delay sits inside the Speed action, so it is stretched with the curve: 2 s at a factor
    // of 0.5 lasts 4 s, and a freeze halts the wait as well. Without a delay the step is left out
    // and the curve starts at once.
    if (delay > 0.0f) steps.push_back(engine::DelayTime::create(delay));
    steps.push_back(curve);
    steps.push_back(done);
    engine::Speed* motion = engine::Speed::create(engine::Sequence::create(steps), factor);
    if (!motion) return;
    // getPathSpeed(), hasMotion() and the speed changes find the motion by this tag alone.
    motion->setTag(OZFishNode::kPathActionTag);
    fish->runAction(motion);
}

engine::Vec2 OZFishPathManager::sharedFirstStart(engine::Sprite* fish) const {
    const engine::Size window = windowSize();
    // Starts 10 points or more outside the edge. A fish 100 wide gets x in -509..-110, or
    // 1134..1533 from the right in a window 1024 wide.
    float x = -static_cast<float>(lrand48() % 400) - fish->getContentSize().width - 10.0f;
    if (!_fromLeft) x = window.width - x;
    // Far above: the curve sets the real height when it starts.
    return engine::Vec2(x, window.height + 1000.0f);
}

// Straight ------------------------------------------------------------------------

engine::Vec2 OZFishPathManager::getDirectStartPoint(engine::Sprite* fish) {
    const engine::Size window = windowSize();
    const engine::Size size = fish->getContentSize();
    if (isFirstFish()) {
        // In a window 768 high the draw is below 368, so y falls in 300..667.
        const float y = static_cast<float>(drawBelow(floorOf(window.height) - 400) + 300);
        float x = -static_cast<float>(lrand48() % 400) - size.width - 10.0f;
        if (!_fromLeft) x = window.width - x;
        return engine::Vec2(x, y);
    }
    const engine::Vec2 first = firstFish()->getPosition();
    // The same distance is used for x and y, so a follower lies on a diagonal behind the first
    // fish, above or below it. A fish 50 high gets an even d from 0 to 98.
    const float d = 2.0f * static_cast<float>(drawBelow(floorOf(size.height)));
    const float y = (lrand48() & 1) == 0 ? first.y + d : first.y - d;
    const float x = _fromLeft ? first.x - d : first.x + d;
    return engine::Vec2(x, y);
}

void OZFishPathManager::moveWithDirect(engine::Sprite* fish) {
    const engine::Size window = windowSize();
    const float s = uiScale();
    const engine::Vec2 start = getDirectStartPoint(fish);
    fish->setPosition(start);
    // The first fish is not on the list yet, so its own start serves as the reference.
    const float refX = isFirstFish() ? start.x : firstFish()->getPositionX();
    // Later fish of the group end staggered behind the first.
    const float stagger =
        static_cast<float>(_groupSize - 1 - _placed) * (fish->getContentSize().width + 10.0f);
    // Mirrors the reference start across the screen: from x = -200 in a window 1024 wide the
    // target is 1224 plus the stagger, well past the right edge.
    const float targetX = _fromLeft ? window.width - refX + stagger : window.width - refX - stagger;
    if (_fromLeft) fish->setRotation(180.0f);
    runPath(fish, 0.0f, engine::MoveTo::create(15.0f * s, engine::Vec2(targetX, start.y)),
            speedFactorFor(_path, _fishKind));
}

// Sine ------------------------------------------------------------------------------

engine::Vec2 OZFishPathManager::getSineStartPoint(engine::Sprite* fish) {
    if (isFirstFish()) return sharedFirstStart(fish);
    engine::Vec2 start = firstFish()->getPosition();
    if (_groupForm == kFormSchool) {
        const engine::Size size = fish->getContentSize();
        const float m = std::max(size.width, size.height);
        start.x -= static_cast<float>(drawBelow(floorOf(2.0f * m)));
    }
    return start;
}

void OZFishPathManager::moveWithSine(engine::Sprite* fish) {
    const float s = uiScale();
    const bool first = isFirstFish();
    const engine::Vec2 start = getSineStartPoint(fish);
    fish->setPosition(start);
    const engine::Size size = fish->getContentSize();
    float baseLine = _sineBase;
    if (_groupForm == kFormSchool) {
        // Spreads the school vertically: a fish whose longer side is 100 is raised by an even
        // amount from 0 to 398.
        baseLine +=
            2.0f * static_cast<float>(drawBelow(floorOf(2.0f * std::max(size.width, size.height))));
    }
    bool rotate = true;
    // Kinds 14 and 12 get a fixed angle, and the curve is told not to turn them.
    if (_fishKind == 14) {
        fish->setRotation(180.0f);
        rotate = false;
    } else if (_fishKind == 12) {
        fish->setRotation(90.0f);
        rotate = false;
    }
    float delay = 0.0f;
    if (_groupForm == kFormLine) {
        // One body width counts as a wait at 60 points per second: the third fish of a line, 120
        // wide, has _placed 2 and waits 240 / 60 = 4 s, times the scale.
        delay = _placed * size.width / 60.0f * s;
    } else if (!first) {
        // A school fish waits in proportion to how far its start lies from the first fish, 120
        // points giving 2 s times the scale.
        delay = start.distance(firstFish()->getPosition()) / 60.0f * s;
    }
    runPath(fish, delay,
            OZSineBy::create(23.0f * s, _sineA, _sineOmega, baseLine, _sinePhase, rotate),
            speedFactorFor(_path, _fishKind));
}

// Counter-tangent -------------------------------------------------------------------

engine::Vec2 OZFishPathManager::getCounterTanStartPoint(engine::Sprite* fish) {
    if (isFirstFish()) return sharedFirstStart(fish);
    engine::Vec2 start = firstFish()->getPosition();
    if (_groupForm == kFormSchool) {
        const engine::Size size = fish->getContentSize();
        const float away =
            static_cast<float>(drawBelow(floorOf(2.0f * std::max(size.width, size.height))));
        // Moves the follower further from the screen on whichever side the first fish starts, so
        // it does not appear inside the window.
        start.x += start.x <= 0.0f ? -away : away;
    }
    return start;
}

void OZFishPathManager::moveWithCounterTan(engine::Sprite* fish) {
    const float s = uiScale();
    const bool first = isFirstFish();
    const engine::Vec2 start = getCounterTanStartPoint(fish);
    fish->setPosition(start);
    const engine::Size size = fish->getContentSize();
    // A copy, so that each school fish is offset from the group's centre and the offsets do not
    // add up.
    engine::Vec2 centre = _centre;
    if (_groupForm == kFormSchool) {
        centre.y +=
            static_cast<float>(drawBelow(floorOf(2.0f * std::max(size.width, size.height))));
    }
    float delay = 0.0f;
    if (_groupForm == kFormLine) {
        delay = _placed * size.width / 60.0f * s;
    } else if (!first) {
        delay = start.distance(firstFish()->getPosition()) / 60.0f * s;
    }
    runPath(fish, delay, OZCounterTanBy::create(23.0f * s, _spread, centre, _curveFlag),
            speedFactorFor(_path, _fishKind));
}

// N-power -----------------------------------------------------------------------------

engine::Vec2 OZFishPathManager::getNPowerStartPoint(engine::Sprite* fish) {
    const engine::Size size = fish->getContentSize();
    if (isFirstFish()) {
        // _curveFlag selects the running coordinate, x when set and y otherwise, and the clearance
        // uses the matching side of the fish. With v = -200 and a power of 2 the start is (-200,
        // 40000) or (40000, -200).
        const float extent = _curveFlag ? size.width : size.height;
        float v = -static_cast<float>(lrand48() % 400) - extent - 10.0f;
        if (!_fromLeft) v = windowSize().width - v;
        // The start carries the orientation: on y = vⁿ the run is horizontal.
        return _curveFlag ? engine::Vec2(v, powerOf(v, _power))
                          : engine::Vec2(powerOf(v, _power), v);
    }
    engine::Vec2 start = firstFish()->getPosition();
    // Fish in a line share the start exactly; moveWithNPower() separates them by delay.
    if (_groupForm == kFormLine) return start;
    const float away =
        static_cast<float>(drawBelow(floorOf(2.0f * std::max(size.width, size.height))));
    // The running coordinate (x across, y up and down) moves away from the
    // screen; the other follows from the curve the start must lie on.
    float v = _curveFlag ? start.x : start.y;
    v += v <= 0.0f ? -away : away;
    return _curveFlag ? engine::Vec2(v, powerOf(v, _power)) : engine::Vec2(powerOf(v, _power), v);
}

void OZFishPathManager::moveWithNPower(engine::Sprite* fish) {
    const float s = uiScale();
    const engine::Vec2 start = getNPowerStartPoint(fish);
    fish->setPosition(start);
    // A school gets no delay, because its starts already differ along the curve.
    const float delay =
        _groupForm == kFormLine ? _placed * fish->getContentSize().width / 60.0f * s : 0.0f;
    runPath(fish, delay, OZNPowerBy::create(23.0f * s, _power, _centre, _flipped),
            speedFactorFor(_path, _fishKind));
}

// Parabola ------------------------------------------------------------------------------

engine::Vec2 OZFishPathManager::getParaBolaStartPoint(engine::Sprite* fish) {
    // Followers use the same outward shift as on the counter-tangent path.
    return getCounterTanStartPoint(fish);
}

void OZFishPathManager::moveWithParabola(engine::Sprite* fish) {
    const float s = uiScale();
    const bool first = isFirstFish();
    const engine::Vec2 start = getParaBolaStartPoint(fish);
    fish->setPosition(start);
    const engine::Size size = fish->getContentSize();
    // Changed in a local copy, so each school fish varies the group's value on its own.
    float c = _parabolaC;
    if (_groupForm == kFormSchool) {
        c += static_cast<float>(drawBelow(floorOf(2.0f * std::max(size.width, size.height))));
    }
    float delay = 0.0f;
    if (_groupForm == kFormLine) {
        // Divides by 50 where the sine uses 60, so the gaps are longer: the second fish of a line,
        // 100 wide, waits 2 s times the scale.
        delay = _placed * size.width / 50.0f * s;
    } else if (!first) {
        delay = start.distance(firstFish()->getPosition()) / 50.0f * s;
    }
    runPath(fish, delay, OZParabolaBy::create(23.0f * s, _parabolaA, _parabolaB, c),
            speedFactorFor(_path, _fishKind));
}

// Bezier ----------------------------------------------------------------------------------

void OZFishPathManager::fillControlPoints(engine::Sprite* fish) {
    const engine::Size window = windowSize();
    _controlPoints.assign(kBizerPointCount, engine::Vec2());
    float x0 = -static_cast<float>(lrand48() % 400) - 10.0f - fish->getContentSize().width;
    if (!_fromLeft) x0 = window.width - x0;
    // In a window 768 high the start height falls in 100..667.
    const float y0 = static_cast<float>(drawBelow(floorOf(window.height) - 200) + 100);
    _controlPoints[0] = engine::Vec2(x0, y0);
    const long step = floorOf(window.width) / 6;
    for (int i = 1; i < kBizerPointCount; ++i) {
        // The points advance by a sixth of the width in swimming direction. With a width of 1024
        // the step is 170: x is 170, 340 and so on from the left, and 850, 680 and so on from the
        // right.
        const long x = _fromLeft ? i * step : (6 - i) * step;
        // Above the screen, except the middle point below it: the curve
        // dips through the screen and leaves over the top.
        float y = window.height * static_cast<float>(lrand48() % 10 + 10) / 10.0f;
        if (i == 3) y = -y;
        _controlPoints[i] = engine::Vec2(static_cast<float>(x), y);
    }
}

engine::Vec2 OZFishPathManager::getNBizerStartPoint(engine::Sprite* fish) {
    if (isFirstFish()) {
        // Drawn once, by the first fish; followers reuse the points, so the group swims one curve.
        fillControlPoints(fish);
        return _controlPoints[0];
    }
    return _controlPoints[0] + engine::Vec2(static_cast<float>(lrand48() % 50), 0.0f);
}

void OZFishPathManager::moveWithNBizer(engine::Sprite* fish) {
    const float s = uiScale();
    const bool first = isFirstFish();
    // A follower's start reads the first point, so the array must have its full size before the
    // start is taken.
    if (_controlPoints.size() != kBizerPointCount) _controlPoints.assign(kBizerPointCount, {});
    const engine::Vec2 start = getNBizerStartPoint(fish);
    fish->setPosition(start);
    float delay = 0.0f;
    if (_groupForm == kFormLine) {
        // The wait at 60 points per second is shortened by 18/23: the second fish of a line, 120
        // wide, waits 2 × 18/23, about 1.57 s, times the scale.
        delay = _placed * fish->getContentSize().width / 60.0f * 18.0f * s / 23.0f;
    } else if (!first) {
        // School starts differ by less than 50 points, and each 10 points add 18/23 s, times the
        // scale: 30 points give about 2.35 s.
        delay = std::fabs(start.x - firstFish()->getPositionX()) / 10.0f * 18.0f * s / 23.0f;
    }
    runPath(fish, delay, OZBizerTo::create(_controlPoints.data(), 15.0f, kBizerPointCount),
            speedFactorFor(_path, _fishKind));
}

// Straight crossing for formations and the banner ------------------------------------------

void OZFishPathManager::setFishWithDirect(engine::Sprite* fish) {
    if (!fish) return;
    // These crossings never count as live groups.
    releaseLiveGroup();
    _path = kPathDirect;
    const engine::Size window = windowSize();
    const float crossing = 10.0f * uiScale();
    // The caller must have positioned the fish already: a start right of x = 0 swims left, any
    // other swims right.
    const engine::Vec2 from = fish->getPosition();
    const float w = fish->getContentSize().width;
    engine::Vec2 to;
    float duration = 0.0f;
    if (from.x > 0.0f) {
        to = engine::Vec2(-50.0f - w, from.y);
        // Time grows with distance, so sprites cross at one speed, a window width in 10 s times
        // the scale, and a formation keeps its shape. From x = 1200 with a width of 100 the way to
        // -150 is 1350 points, about 13.2 s in a window 1024 wide.
        duration = (from.x - to.x) / window.width * crossing;
    } else {
        fish->setRotation(180.0f);
        // Half a turn plus a vertical flip amounts to a horizontal mirror, so the fish faces right
        // without hanging upside down.
        fish->setScaleY(-fish->getScaleY());
        to = engine::Vec2(window.width + w + 50.0f, from.y);
        duration = (to.x - from.x) / window.width * crossing;
    }
    // A factor of 1 for each kind; the slower factors of big kinds would pull a mixed formation
    // apart.
    runPath(fish, 0.0f, engine::MoveTo::create(duration, to), 1.0f);
}

// Escape and removal ------------------------------------------------------------------------

void OZFishPathManager::escapeFishGroup() {
    // Fish in a line do not burst. speedNormalFish() leaves _escape set, so a group that has
    // bursted ignores the next call.
    if (_escape || _groupForm == kFormLine || !_fish) return;
    for (engine::Sprite* fish : _fish->snapshot()) {
        // A fish without a running path motion has no factor to raise, and by itself it does not
        // use up the group's burst.
        if (!hasMotion(fish)) continue;
        scaleMotion(fish, 3.0f);
        _escape = true;
    }
    engine::Director::getInstance().getScheduler()->schedule(
        [this](float dt) { speedNormalFish(dt); }, this, kGroupEscapeTimer, 0.6f, 0, 0.0f, false);
}

void OZFishPathManager::speedNormalFish(float dt) {
    if (_escape && _fish) {
        for (engine::Sprite* fish : _fish->snapshot()) {
            // Takes back the factor of 3. For a frozen fish this lands in the saved factor, so it
            // thaws at its normal speed.
            if (hasMotion(fish)) scaleMotion(fish, 1.0f / 3.0f);
        }
    }
    engine::Director::getInstance().getScheduler()->unschedule(kGroupEscapeTimer, this);
}

void OZFishPathManager::removeFish(engine::Sprite* fish) {
    // The delegate may drop the last other holds on either of us.
    engine::RefPtr<OZFishPathManager> self(this);
    engine::RefPtr<engine::Sprite> keep(fish);
    // The first fish to leave frees the group's place under the cap, even while others still swim.
    releaseLiveGroup();
    // The delegate is told while the fish is still on the list and still points to its manager.
    if (auto* delegate = _delegate.get()) delegate->removeFish(fish);
    fish->removeAllChildren(true);
    removeFishFromArray(fish);
}

void OZFishPathManager::removeFishFromArray(engine::Sprite* fish) {
    // Makes a repeated removal harmless: if the delegate has already taken the fish off the list,
    // _placed is not lowered a second time.
    if (!_fish || !_fish->contains(fish)) return;
    OZFishNode* node = asFish(fish);
    // Done before the erase, which may drop the last hold on the fish.
    if (node && node->getPathManager() == this) node->setPathManager(nullptr);
    _fish->eraseObject(fish);
    // Keeps _placed in step with the list, since the next fish takes its delay and stagger from
    // it.
    --_placed;
}
