// The particle emitters: complete in the emitter format, one-shot (the game
// lets each remove itself when finished), and drawn with a shipped texture.

#include <gtest/gtest.h>

#include "AssetIndex.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"

namespace coral::test {
namespace {

// Keys that must be present and hold numbers. The texture's name is text, so it is checked apart
// from this list.
const char* const kNumericKeys[] = {"maxParticles",
                                    "duration",
                                    "emissionRate",
                                    "particleLifespan",
                                    "particleLifespanVariance",
                                    "angle",
                                    "angleVariance",
                                    "speed",
                                    "speedVariance",
                                    "gravityx",
                                    "gravityy",
                                    "radialAcceleration",
                                    "tangentialAcceleration",
                                    "startParticleSize",
                                    "startParticleSizeVariance",
                                    "finishParticleSize",
                                    "startColorRed",
                                    "startColorGreen",
                                    "startColorBlue",
                                    "startColorAlpha",
                                    "startColorVarianceRed",
                                    "startColorVarianceGreen",
                                    "startColorVarianceBlue",
                                    "startColorVarianceAlpha",
                                    "finishColorRed",
                                    "finishColorGreen",
                                    "finishColorBlue",
                                    "finishColorAlpha",
                                    "sourcePositionVariancex",
                                    "sourcePositionVariancey",
                                    "emitterType",
                                    "blendFuncSource",
                                    "blendFuncDestination"};

class Emitter : public testing::TestWithParam<std::string> {
  protected:
    // Reads the plist on first use and keeps it for later calls. GoogleTest builds a new fixture
    // for each test, so no test sees another's copy. The returned map lives inside `_root` and
    // must not be used after the fixture is gone.
    const engine::ValueMap& keys() {
        if (_root.isNull()) _root = readData(GetParam());
        return _root.asMap();
    }

  private:
    engine::Value _root;
};

TEST_P(Emitter, HasEveryKeyAsANumber) {
    for (const char* key : kNumericKeys) {
        const engine::Value* v = keys().find(key);
        // A missing key ends the test, because the next line dereferences `v`. A value of the
        // wrong type is only recorded, and the loop goes on to the remaining keys.
        ASSERT_NE(v, nullptr) << key;
        EXPECT_TRUE(v->isNumber()) << key;
    }
    EXPECT_FALSE(keys().at("textureFileName").asString().empty());
}

TEST_P(Emitter, IsAOneShotGravityEmitterThatEmits) {
    EXPECT_GT(keys().at("duration").asFloat(), 0.0f) << "an endless emitter never removes itself";
    // A zero in the particle count, the rate or the lifespan would still be a valid number and
    // pass the key test, yet nothing would be seen on screen.
    EXPECT_GT(keys().at("maxParticles").asInt(), 0);
    EXPECT_GT(keys().at("emissionRate").asFloat(), 0.0f);
    EXPECT_GT(keys().at("particleLifespan").asFloat(), 0.0f);
    EXPECT_EQ(keys().at("emitterType").asInt(), 0);
    for (const char* channel :
         {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha", "finishColorRed",
          "finishColorGreen", "finishColorBlue"}) {
        // Colour channels are fractions, not bytes: 0.5 passes and 128 fails.
        const float c = keys().at(channel).asFloat();
        EXPECT_TRUE(c >= 0.0f && c <= 1.0f) << channel;
    }
}

TEST_P(Emitter, LoadsIntoTheFrameworksParticleSystem) {
    // Goes through the framework's own loader instead of `readData`, so a file that is a good
    // plist but no usable emitter is caught here.
    engine::RefPtr<engine::ParticleSystem> system(
        engine::ParticleSystem::create(resource(GetParam())));
    ASSERT_NE(system.get(), nullptr);
    // Comparing one value with the plist shows that the system was filled from this file and did
    // not keep a default.
    EXPECT_FLOAT_EQ(system->getDuration(), keys().at("duration").asFloat());
}

TEST_P(Emitter, TextureIsAShippedImageFile) {
    // The image's header has to match its extension, so a PNG saved under a .jpg name fails even
    // though the file exists.
    EXPECT_TRUE(isImageFile(keys().at("textureFileName").asString()))
        << keys().at("textureFileName").asString();
}

INSTANTIATE_TEST_SUITE_P(Files, Emitter,
                         testing::Values("huanpao02.plist", "goldlizi.plist",
                                         "kaibaoxiang02.plist"),
                         [](const testing::TestParamInfo<std::string>& testInfo) {
                             // GoogleTest does not accept a dot in a test name, so the name is cut
                             // at the first one: "goldlizi.plist" gives "goldlizi".
                             return testInfo.param.substr(0, testInfo.param.find('.'));
                         });

}  // namespace
}  // namespace coral::test
