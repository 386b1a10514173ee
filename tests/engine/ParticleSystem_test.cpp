/*
 * Checks particle emitters built from plist files or from a ValueMap, by stepping them with fixed
 * time steps and reading back counts, positions, sizes and drawn vertices. Most tests start from
 * one motionless emitter and override the keys they care about, so that the expected numbers can
 * be worked out by hand. Particles are born inside update(), so position and position type are set
 * before the first step. The last tests cover loading: when a file is read again, and what a bad
 * one yields.
 */
#include "engine/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "SceneTestSupport.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Value.h"
#include "support/ScopedState.h"
#include "support/TestPaths.h"

namespace {

using engine::ParticlePositionType;
using engine::ParticleSystem;
using engine::RefPtr;
using engine::ValueMap;
using engine::Vec2;

/// A still emitter: particles keep the spot they were born at.
ValueMap stillEmitter(int maxParticles, float rate, float life) {
    // A duration of -1 keeps emission going without end, and equal start and finish sizes keep the
    // quads constant.
    return ValueMap{{"maxParticles", maxParticles}, {"emissionRate", rate},
                    {"particleLifespan", life},     {"duration", -1},
                    {"startParticleSize", 8},       {"finishParticleSize", 8}};
}

class ParticleSystemTest : public coral::test::SceneGraphTest {};

TEST_F(ParticleSystemTest, LoadsFixtureWithTextureBesideThePlist) {
    RefPtr<ParticleSystem> system =
        ParticleSystem::create(coral::test::fixturePath("particles/burst.plist"));
    ASSERT_TRUE(system);
    EXPECT_EQ(system->getTotalParticles(), 5u);
    EXPECT_FLOAT_EQ(system->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 10.0f);
    EXPECT_EQ(system->getGravity(), Vec2(0, -10));
    EXPECT_EQ(system->getPosition(), Vec2(160, 240));
    EXPECT_EQ(system->getBlendMode(), engine::BlendMode::Additive);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 8) << "spark.png, not the fallback dot";
}

TEST_F(ParticleSystemTest, EmitsAtItsRateAndNeverPastItsMaximum) {
    RefPtr<ParticleSystem> system =
        ParticleSystem::createWithDictionary(stillEmitter(5, 10, 100), "", "test");
    ASSERT_TRUE(system);
    // 10 per second for 0.25 s makes 2.5 particles, and only whole ones are born.
    system->update(0.25f);
    EXPECT_EQ(system->getParticleCount(), 2u) << "10 per second for a quarter second";
    // Another 5 s would yield 50 more, but the pool stops at 5, and with a life of 100 s none dies
    // to make room.
    for (int i = 0; i < 100; ++i) system->update(0.05f);
    EXPECT_EQ(system->getParticleCount(), 5u);
    EXPECT_TRUE(system->isFull());
    EXPECT_TRUE(system->isActive());
}

TEST_F(ParticleSystemTest, ParticlesFollowTheirLifeSizeAndColour) {
    ValueMap emitter = stillEmitter(1, 100, 1.0f);
    emitter.set("finishParticleSize", 2);
    emitter.set("startColorAlpha", 1);
    emitter.set("finishColorAlpha", 0);
    RefPtr<ParticleSystem> system = ParticleSystem::createWithDictionary(emitter, "", "test");
    ASSERT_TRUE(system);
    system->update(0.02f);
    ASSERT_EQ(system->getParticleCount(), 1u);
    // With the first step this makes 25 steps, 0.5 s of a 1 s life. Size runs from 8 to 2, so it
    // is 5 half-way, and alpha is 0.5. One step changes them by 0.12 and 0.02, so the tolerances
    // forgive being one step off but not two.
    for (int i = 0; i < 24; ++i) system->update(0.02f);  // half its life gone
    ASSERT_EQ(system->getParticleCount(), 1u);
    const ParticleSystem::Particle& p = system->getParticles()[0];
    EXPECT_NEAR(p.size, 5.0f, 0.2f);
    EXPECT_NEAR(p.color.a, 0.5f, 0.03f);
    // Otherwise the single slot would be refilled once its particle died, and the count would not
    // settle at 0.
    system->stopSystem();
    // Now 49 steps, or 0.98 s; the three that follow reach 1.04 s and pass the end of its life.
    for (int i = 0; i < 24; ++i) system->update(0.02f);
    EXPECT_EQ(system->getParticleCount(), 1u) << "stopping lets live particles finish";
    for (int i = 0; i < 3; ++i) system->update(0.02f);
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, DurationEndsEmissionAndTheSystemRemovesItself) {
    engine::Scene* scene = runNewScene();
    // This reference keeps the system alive once the scene has dropped it, so that it can still be
    // asked for its parent.
    RefPtr<ParticleSystem> system =
        ParticleSystem::create(coral::test::fixturePath("particles/burst.plist"));
    ASSERT_TRUE(system);
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system);

    for (int i = 0; i < 4; ++i) director().mainLoop(0.05f);
    EXPECT_TRUE(system->isActive());
    EXPECT_GT(system->getParticleCount(), 0u);

    // 12 steps in total, 0.6 s: emission has ended, but a particle born near 0.5 s lives until
    // about 0.8 s.
    for (int i = 0; i < 8; ++i) director().mainLoop(0.05f);  // past 0.5 s
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParent(), scene) << "stays until its particles die";

    for (int i = 0; i < 10; ++i) director().mainLoop(0.05f);  // past their 0.3 s life
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, PositionTypeDecidesWhatParticlesFollow) {
    const struct {
        ParticlePositionType type;
        Vec2 worldAfterMoves;
    } cases[] = {
        {ParticlePositionType::Free, Vec2(100, 100)},      // stays where it was born
        {ParticlePositionType::Relative, Vec2(100, 120)},  // follows the parent only
        {ParticlePositionType::Grouped, Vec2(150, 120)},   // follows the emitter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        RefPtr<engine::Node> parent = engine::Node::create();
        RefPtr<ParticleSystem> system =
            ParticleSystem::createWithDictionary(stillEmitter(1, 100, 10), "", "test");
        ASSERT_TRUE(system);
        system->setPositionType(c.type);
        // Must precede the first update: the particle is born where the emitter stands, at world
        // (100, 100).
        system->setPosition(100, 100);
        parent->addChild(system);
        system->update(0.02f);
        ASSERT_EQ(system->getParticleCount(), 1u);

        // Parent and emitter move along different axes, so the result shows which of the two moves
        // the particle followed. No update() comes in between: the offset must come out of the
        // draw position itself.
        parent->setPosition(0, 20);
        system->setPosition(150, 100);
        const Vec2 world =
            system->convertToWorldSpace(system->particleDrawPosition(system->getParticles()[0]));
        EXPECT_NEAR(world.x, c.worldAfterMoves.x, 1e-3);
        EXPECT_NEAR(world.y, c.worldAfterMoves.y, 1e-3);
    }
}

TEST_F(ParticleSystemTest, DrawsOneTexturedQuadPerLiveParticle) {
    RefPtr<ParticleSystem> system =
        ParticleSystem::createWithDictionary(stillEmitter(3, 100, 10), "", "test");
    ASSERT_TRUE(system);
    system->setPosition(50, 60);
    // Grouped particles are placed relative to the emitter, so its position (50, 60) enters
    // through the context transform set below.
    system->setPositionType(ParticlePositionType::Grouped);
    system->update(0.05f);
    ASSERT_EQ(system->getParticleCount(), 3u);

    coral::test::RecordingRenderer renderer({200, 200});
    engine::DrawContext context;
    context.renderer = &renderer;
    context.transform = system->getNodeToParentTransform();
    system->draw(context);
    ASSERT_EQ(renderer.batches.size(), 1u);
    const auto& batch = renderer.batches[0];
    EXPECT_EQ(batch.texture, system->getTexture());
    // Three quads, each with 4 corners and 6 indices for its two triangles, share one batch.
    ASSERT_EQ(batch.vertices.size(), 12u);
    EXPECT_EQ(batch.indices.size(), 18u);
    // Size 8 around the emitter at (50, 60).
    for (const engine::Vertex& v : batch.vertices) {
        EXPECT_NEAR(std::abs(v.position.x - 50), 4, 1e-3);
        EXPECT_NEAR(std::abs(v.position.y - 60), 4, 1e-3);
    }
}

TEST_F(ParticleSystemTest, OwnRandomnessLeavesTheGameSequenceAlone) {
    srand48(1234);
    const long expected = lrand48();
    // Seeding again rewinds the sequence, so the next lrand48() must give the first number once
    // more. If emission drew from the same generator, for the variances below, the value at the
    // end would differ.
    srand48(1234);
    ValueMap emitter = stillEmitter(50, 1000, 10);
    emitter.set("angleVariance", 180);
    emitter.set("speed", 20);
    emitter.set("speedVariance", 10);
    RefPtr<ParticleSystem> system = ParticleSystem::createWithDictionary(emitter, "", "test");
    ASSERT_TRUE(system);
    system->update(0.1f);
    ASSERT_EQ(system->getParticleCount(), 50u);
    EXPECT_EQ(lrand48(), expected);
}

TEST_F(ParticleSystemTest, RateWithoutAnEmissionRateKeepsThePoolFull) {
    ValueMap emitter = stillEmitter(20, 0, 2.0f);
    // The helper puts in a rate of 0; erasing it tests a missing key, not a zero one.
    emitter.erase("emissionRate");
    RefPtr<ParticleSystem> system = ParticleSystem::createWithDictionary(emitter, "", "test");
    ASSERT_TRUE(system);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 10.0f) << "20 particles over a 2 s life";
}

struct MotionCase {
    const char* name;
    ValueMap keys;  // on top of one particle emitted along +x
    Vec2 after1s;   // where it is after 100 steps of 0.01 s
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// MotionCase. Without it a failure would show the case as raw bytes.
void PrintTo(const MotionCase& c, std::ostream* os) {
    *os << c.name;
}

class ParticleMotionTest : public coral::test::SceneGraphTest,
                           public ::testing::WithParamInterface<MotionCase> {};

TEST_P(ParticleMotionTest, FollowsItsEmitterMode) {
    ValueMap emitter = stillEmitter(1, 1000, 10.0f);
    for (const auto& [key, value] : GetParam().keys) emitter.set(key, value);
    RefPtr<ParticleSystem> system = ParticleSystem::createWithDictionary(emitter, "", "test");
    ASSERT_TRUE(system);
    // The particle is born in the first step, and the pool holds just one, so the 100 steps move
    // the same particle.
    for (int i = 0; i < 100; ++i) system->update(0.01f);
    ASSERT_EQ(system->getParticleCount(), 1u);
    const Vec2 pos = system->getParticles()[0].pos;
    // Gravity: -50 times 0.0001 times 5050 is -25.25. The radial push misses the first step, which
    // leaves 99: 100 times 0.0001 times 4950 is 49.5, on top of 100 from the speed. In radius
    // mode, going from 50 to 0 over 2 s leaves 25 after 1 s, a quarter turn round at 90 degrees
    // per second.
    EXPECT_NEAR(pos.x, GetParam().after1s.x, 0.6f);
    EXPECT_NEAR(pos.y, GetParam().after1s.y, 0.6f);
}

// Gravity mode steps velocity then position, so after n steps of dt a
// constant acceleration a has moved a particle a * dt^2 * n(n+1)/2.
INSTANTIATE_TEST_SUITE_P(
    Modes, ParticleMotionTest,
    ::testing::Values(MotionCase{"SpeedAndGravity",
                                 {{"speed", 100}, {"gravityx", 0}, {"gravityy", -50}},
                                 Vec2(100, -25.25f)},
                      // At its birthplace a particle has no outward direction
                      // yet: the push starts with the second step.
                      MotionCase{"RadialPushesOutward",
                                 {{"speed", 100}, {"radialAcceleration", 100}},
                                 Vec2(149.5f, 0)},
                      MotionCase{"TangentialTurnsCounterClockwise",
                                 {{"speed", 100}, {"tangentialAcceleration", 20}},
                                 Vec2(99.6f, 9.9f)},
                      MotionCase{"RadiusModeCirclesAndShrinks",
                                 {{"emitterType", 1},
                                  {"maxRadius", 50},
                                  {"minRadius", 0},
                                  {"rotatePerSecond", 90},
                                  {"particleLifespan", 2}},
                                 Vec2(0, -25)}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// maxParticles is enough for an emitter to load, and here it doubles as a version mark: 5 or 7
// tells which contents were read.
std::string emitterFile(int maxParticles) {
    return "<plist><dict><key>maxParticles</key><integer>" + std::to_string(maxParticles) +
           "</integer></dict></plist>";
}

// An effect among the resources is read once; one elsewhere every time.
TEST_F(ParticleSystemTest, AResourceEffectIsReadOnceUntilTheLookupsAreDropped) {
    const std::string dir = coral::test::makeScratchDir("particles-kept");
    const std::string res = dir + "/res";
    std::filesystem::create_directories(res);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // The paths are copied before they change below and are put back even when an assertion ends
    // the test early, since FileUtils is one shared instance.
    const coral::test::OnScopeExit restore(
        [&files, saved = files.getSearchPaths()] { files.setSearchPaths(saved); });
    // With res as the sole search path, effect.plist counts as a resource and outside.plist does
    // not.
    files.setSearchPaths({res});
    const std::string outside = dir + "/outside.plist";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(res + "/effect.plist") << emitterFile(5);
    std::ofstream(outside) << emitterFile(5);

    const auto total = [](const std::string& file) {
        RefPtr<ParticleSystem> system = ParticleSystem::create(file);
        return system ? system->getTotalParticles() : 0u;
    };
    EXPECT_EQ(total("effect.plist"), 5u);
    EXPECT_EQ(total(res + "/effect.plist"), 5u);
    EXPECT_EQ(total(outside), 5u);
    std::ofstream(res + "/effect.plist") << emitterFile(7);
    std::ofstream(outside) << emitterFile(7);
    EXPECT_EQ(total("effect.plist"), 5u) << "kept";
    EXPECT_EQ(total(res + "/effect.plist"), 5u) << "kept";
    EXPECT_EQ(total(outside), 7u) << "read again: outside the resources";

    // Drops the kept effects too: the next create() reads the rewritten file, by short name and
    // full path alike.
    files.forgetLookups();
    EXPECT_EQ(total("effect.plist"), 7u);
    EXPECT_EQ(total(res + "/effect.plist"), 7u);
}

TEST_F(ParticleSystemTest, BadFilesYieldNullAndOneLogLine) {
    const std::string dir = coral::test::makeScratchDir("particles-bad");
    // The files fail at different stages: absent, not XML, no dictionary at the top, or a readable
    // dictionary whose maximum or speed cannot be used.
    const struct {
        const char* name;
        const char* content;  // null: no file at all
    } cases[] = {
        {"missing.plist", nullptr},
        {"not_xml.plist", "maxParticles = 5"},
        {"array.plist", "<plist><array><integer>1</integer></array></plist>"},
        {"no_max.plist", "<plist><dict><key>duration</key><real>1</real></dict></plist>"},
        {"zero_max.plist",
         "<plist><dict><key>maxParticles</key><integer>0</integer></dict></plist>"},
        {"huge_max.plist",
         "<plist><dict><key>maxParticles</key><integer>2000000000</integer></dict></plist>"},
        {"nan_speed.plist",
         "<plist><dict><key>maxParticles</key><integer>5</integer>"
         "<key>speed</key><real>nan</real></dict></plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        if (c.content) std::ofstream(path) << c.content;
        // A new capture for each case, so that lines from an earlier one are not counted.
        engine::ScopedLogCapture log;
        EXPECT_EQ(ParticleSystem::create(path), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.name), std::string::npos) << log.lines()[0];
    }
}

}  // namespace
