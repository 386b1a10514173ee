// The OpenGL ES 2 renderer against the software renderer in every state of
// the gallery: each state is shot through the OpenGL ES renderer (as
// `coral-catch --gallery DIR --renderer gles2` does) and drawn again by the
// software renderer, and the two frames agree as the JNI frame test asks of
// the Android library. Faults made on purpose in the OpenGL ES drawing do
// not pass the same comparison.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "DesktopHost.h"
#include "Gallery.h"
#include "GameServices.h"
#include "app/AdsAndroid.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SDLRenderer.h"
#include "screens/OZScreenLayout.h"
#include "support/FaultyRenderer.h"
#include "support/PixelAgreement.h"
#include "support/TestPaths.h"

namespace {

using coral::test::compareFrames;
using coral::test::DrawingFault;
using coral::test::kRendererAgreement;
using coral::test::kRendererTolerance;
using coral::test::PixelAgreement;

std::string sizeName(const engine::Size& size) {
    return std::to_string(static_cast<int>(size.width)) + "x" +
           std::to_string(static_cast<int>(size.height));
}

std::vector<uint8_t> readFrame(engine::Renderer& renderer) {
    const engine::Size size = renderer.getOutputSize();
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(renderer.readPixels(engine::Rect(0, 0, size.width, size.height), rgba));
    return rgba;
}

/// `renderer` draws the director's current state; the frame.
std::vector<uint8_t> drawWith(engine::Renderer& renderer) {
    engine::Director& director = engine::Director::getInstance();
    engine::Renderer* before = director.getRenderer();
    director.setRenderer(&renderer);
    director.drawFrame();
    director.setRenderer(before);
    return readFrame(renderer);
}

/// What a state hands the check: its name, the OpenGL ES renderer (holding
/// its shot) and the software renderer's frame of the same state.
using StateCheck = std::function<void(const std::string& state, engine::Renderer& gles,
                                      const std::vector<uint8_t>& reference)>;

/// Runs the gallery at `size` through the OpenGL ES renderer (only
/// `states`, every one when empty); the names of the states checked.
std::vector<std::string> checkGallery(const engine::Size& size,
                                      const std::vector<std::string>& states,
                                      const StateCheck& check) {
    std::unique_ptr<engine::SDLRenderer> software = engine::SDLRenderer::createOffscreen(
        static_cast<int>(size.width), static_cast<int>(size.height));
    EXPECT_NE(software, nullptr);
    if (!software) return {};
    engine::FileUtils::getInstance().setSearchPaths({coral::test::resourceDir()});

    GalleryOptions options;
    options.directory = coral::test::makeScratchDir("gallery-renderers-" + sizeName(size));
    options.sizes = {size};
    options.renderer = engine::RendererKind::GLES2;
    options.states = states;
    std::vector<std::string> checked;
    options.afterShot = [&](const std::string& state, engine::Renderer& gles) {
        checked.push_back(state);
        check(state, gles, drawWith(*software));
    };
    DesktopHost host(false);
    const int code = runGallerySize(options, size, [&host](AppDelegate& app) {
        installGame(app);
        AdsAndroid::setHost(&host);
    });
    AdsAndroid::setHost(nullptr);
    EXPECT_EQ(code, 0) << "a state could not be reached or shot at " << sizeName(size);
    return checked;
}

class GalleryRenderers : public ::testing::TestWithParam<engine::Size> {};

TEST_P(GalleryRenderers, EveryStateAgreesWithTheSoftwareRenderer) {
    const engine::Size size = GetParam();
    const std::vector<std::string> checked = checkGallery(
        size, {},
        [&](const std::string& state, engine::Renderer& gles,
            const std::vector<uint8_t>& reference) {
            const PixelAgreement agreement = compareFrames(
                readFrame(gles), reference, static_cast<int>(size.width), kRendererTolerance,
                coral::test::samplingRadius(OZScreenLayout::uiScale()));
            std::printf("renderers agree: %-28s %s %.3f%%\n", state.c_str(), sizeName(size).c_str(),
                        agreement.share * 100.0);
            EXPECT_GE(agreement.share, kRendererAgreement)
                << state << " " << sizeName(size) << ": " << agreement.describe();
        });
    EXPECT_EQ(checked, galleryStateNames());
}

INSTANTIATE_TEST_SUITE_P(Sizes, GalleryRenderers,
                         ::testing::Values(engine::Size(960, 640), engine::Size(1280, 720)),
                         [](const ::testing::TestParamInfo<engine::Size>& testInfo) {
                             return sizeName(testInfo.param);
                         });

class GalleryRendererFaults : public ::testing::TestWithParam<engine::Size> {};

TEST_P(GalleryRendererFaults, ADrawingFaultDoesNotPassTheComparison) {
    struct Case {
        std::string state;
        DrawingFault fault;
    };
    const std::vector<Case> cases{
        {"main-menu", DrawingFault::MissingSprite},
        {"main-menu", DrawingFault::AdditiveBlend},
        {"main-menu", DrawingFault::ShiftedLayer},
        {"play-crowded-sea", DrawingFault::AdditiveBlend},
        {"play-crowded-sea", DrawingFault::ShiftedLayer},
        // Its largest sprite is the settings panel (a fish in the sea may
        // be well under the 1 % the bar lets differ).
        {"play-settings", DrawingFault::MissingSprite},
        {"play-settings", DrawingFault::VertexColourLost},
    };
    const engine::Size size = GetParam();
    size_t tried = 0;
    const std::vector<std::string> checked = checkGallery(
        size, {"main-menu", "play-crowded-sea", "play-settings"},
        [&](const std::string& state, engine::Renderer& gles,
            const std::vector<uint8_t>& reference) {
            const int radius = coral::test::samplingRadius(OZScreenLayout::uiScale());
            const auto agreement = [&](const std::vector<uint8_t>& frame) {
                return compareFrames(frame, reference, static_cast<int>(size.width),
                                     kRendererTolerance, radius);
            };
            // Drawn right, the state passes ...
            const PixelAgreement right = agreement(readFrame(gles));
            EXPECT_GE(right.share, kRendererAgreement) << state << ": " << right.describe();
            // ... and with any one of the faults it does not. A layer moved
            // within the neighbourhood the comparison allows does pass.
            const float shift = static_cast<float>(radius + 1);
            for (const Case& c : cases) {
                if (c.state != state) continue;
                ++tried;
                coral::test::FaultyRenderer faulty(gles, c.fault, shift);
                const PixelAgreement wrong = agreement(drawWith(faulty));
                EXPECT_LT(wrong.share, kRendererAgreement)
                    << state << " " << sizeName(size) << " with " << describe(c.fault, shift)
                    << ": " << wrong.describe();
            }
        });
    EXPECT_EQ(checked.size(), 3u);
    EXPECT_EQ(tried, cases.size());
}

// At 960x640 a texel is a pixel; at 1920x1080 the game draws 1.7 pixels to a
// texel and the comparison looks two pixels around.
INSTANTIATE_TEST_SUITE_P(Sizes, GalleryRendererFaults,
                         ::testing::Values(engine::Size(960, 640), engine::Size(1920, 1080)),
                         [](const ::testing::TestParamInfo<engine::Size>& testInfo) {
                             return sizeName(testInfo.param);
                         });

}  // namespace
