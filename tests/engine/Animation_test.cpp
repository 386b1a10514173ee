// Frame animations: frames in order at the delay, loops, restoring the
// original frame, reversing, the named cache and the flip actions.

#include "engine/Animation.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "SceneTestSupport.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteActions.h"

using namespace engine;
using namespace coral::test;

namespace {

// Fixture with one sprite in a running scene and four frames cut from one texture. The sprite
// starts on frame 3, which the tests leave out of their animations, so a return to 3 means that
// the original frame was restored.
class AnimateTest : public SceneGraphTest {
  protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        _atlas = makeQuadrantTexture(8, 8);
        for (int i = 0; i < 4; ++i) {
            // Frames are 2 by 2 pixels side by side, at x = 0, 2, 4 and 6 of the 8 pixel wide
            // texture, so no two share a rectangle.
            _frames.pushBack(SpriteFrame::create(_atlas, Rect(float(i * 2), 0, 2, 2)));
        }
        _scene = runNewScene();
        _sprite = Sprite::createWithSpriteFrame(_frames[3]);
        _scene->addChild(_sprite);
    }

    /// Index of the frame shown (-1 when none of ours).
    int shown() const {
        // Asks the sprite about each frame in turn instead of keeping track, so the result
        // reflects what is really displayed.
        for (size_t i = 0; i < _frames.size(); ++i) {
            if (_sprite->isFrameDisplayed(_frames[i])) return int(i);
        }
        return -1;
    }

    /// Steps in 10 ms and notes every change of frame with its time.
    std::vector<std::pair<int, float>> play(float seconds) {
        // Each entry holds the new frame's index and the time since the call. The frame shown at
        // the start is not listed, only changes away from it.
        std::vector<std::pair<int, float>> changes;
        int last = shown();
        // Adding 0.5 rounds to the nearest step; plain truncation could lose one when the division
        // comes out just below a whole number.
        const int steps = int(seconds / 0.01f + 0.5f);
        for (int i = 1; i <= steps; ++i) {
            // Runs a full director frame, which also drains the autorelease pool, so objects
            // needed across calls must be held elsewhere.
            director().mainLoop(0.01f);
            if (shown() != last) {
                last = shown();
                changes.emplace_back(last, i * 0.01f);
            }
        }
        return changes;
    }

    RefPtr<Texture2D> _atlas;
    RefVector<SpriteFrame> _frames;  // held: every frame drains the pool
    Scene* _scene = nullptr;
    // A plain pointer; the sprite is kept by being a child of the scene.
    Sprite* _sprite = nullptr;
};

// Frame 0 appears on the first step, frames 1 and 2 after 0.1 s and 0.2 s, and frame 3 returns
// when the 0.3 s are over. That makes four changes from three animation frames.
TEST_F(AnimateTest, ShowsFramesInOrderAtTheDelayThenRestores) {
    Animation* animation =
        Animation::createWithSpriteFrames({_frames[0], _frames[1], _frames[2]}, 0.1f);
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
    _sprite->runAction(animate);

    const auto changes = play(0.5f);
    // Stops the test on a mismatch, as the loop below indexes the four-element arrays by the
    // number of changes.
    ASSERT_EQ(changes.size(), 4u);
    const int order[] = {0, 1, 2, 3};
    const float at[] = {0.01f, 0.10f, 0.20f, 0.30f};
    for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].first, order[i]) << i;
        // Allows a change to fall one 10 ms step early or late, with a little extra for rounding.
        EXPECT_NEAR(changes[i].second, at[i], 0.0101f) << i;
    }
}

// Two loops of two 0.05 s frames end at 0.2 s. Playing for 0.4 s shows that no third loop starts
// and that frame 1 stays.
TEST_F(AnimateTest, LoopsAndKeepsTheLastFrameWithoutRestore) {
    Animation* animation = Animation::createWithSpriteFrames({_frames[0], _frames[1]}, 0.05f, 2);
    _sprite->runAction(Animate::create(animation));
    const auto changes = play(0.4f);
    std::vector<int> order;
    for (const auto& change : changes) order.push_back(change.first);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(_sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, StoppedEarlyRestoresWhenAsked) {
    Animation* animation = Animation::createWithSpriteFrames({_frames[0], _frames[1]}, 0.1f);
    animation->setRestoreOriginalFrame(true);
    Action* action = _sprite->runAction(Animate::create(animation));
    action->setTag(717);
    play(0.05f);
    EXPECT_EQ(shown(), 0);
    // Stopped during the first frame. The restore has to come from the stop itself, since no
    // further step is played before the check.
    _sprite->stopActionByTag(717);
    EXPECT_EQ(shown(), 3);
}

// With the null dropped, the reversed order is frame 1 and then 0. Without a restore the sprite
// stays on 0, which the empty animation then has to leave unchanged.
TEST_F(AnimateTest, ReverseAndEmptyAnimations) {
    Animation* animation =
        Animation::createWithSpriteFrames({_frames[0], nullptr, _frames[1]}, 0.1f);
    EXPECT_EQ(animation->getFrames().size(), 2u);  // the null was skipped
    _sprite->runAction(Animate::create(animation)->reverse());
    const auto changes = play(0.3f);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].first, 1);
    EXPECT_EQ(changes[1].first, 0);

    _sprite->runAction(Animate::create(Animation::create()));
    play(0.05f);
    EXPECT_EQ(shown(), 0);  // nothing to show: the sprite is left alone
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, CacheFindsAnimationsByName) {
    Animation* animation = Animation::createWithSpriteFrames({_frames[0]}, 0.1f);
    AnimationCache::getInstance().addAnimation(animation, "swim");
    EXPECT_EQ(AnimationCache::getInstance().getAnimation("swim"), animation);
    EXPECT_EQ(AnimationCache::getInstance().getAnimation("dive"), nullptr);
    // The cache is shared by the whole process, so removing the entry also keeps it from later
    // tests.
    AnimationCache::getInstance().removeAnimation("swim");
    EXPECT_EQ(AnimationCache::getInstance().getAnimation("swim"), nullptr);
}

// The flips take effect on the next frame, not in runAction. The reverse of flipping to true sets
// false, whatever the state was before.
TEST_F(AnimateTest, FlipActionsSetAndReverse) {
    _sprite->runAction(FlipX::create(true));
    _sprite->runAction(FlipY::create(true));
    director().mainLoop(0.01f);
    EXPECT_TRUE(_sprite->isFlipX());
    EXPECT_TRUE(_sprite->isFlipY());
    _sprite->runAction(FlipX::create(true)->reverse());
    director().mainLoop(0.01f);
    EXPECT_FALSE(_sprite->isFlipX());
}

}  // namespace
