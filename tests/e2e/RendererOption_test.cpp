// --renderer on the real program: a headless screenshot and a script's
// screenshot come from the renderer asked for, and the OpenGL ES 2 picture
// agrees with the software one.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "engine/Image.h"
#include "support/PixelAgreement.h"
#include "support/TestPaths.h"

namespace {

using coral::e2e::runGame;

struct Shot {
    std::optional<engine::ImageData> picture;
    std::string output;
};

/// The program run headless with `renderer` and `args` in a folder of its
/// own; the picture it left there as shot.png.
Shot shoot(const std::string& renderer, const std::string& mode,
           const std::vector<std::string>& args) {
    const std::string dir = coral::test::makeScratchDir("renderer-" + mode + "-" + renderer);
    std::vector<std::string> all{"--headless",  "--renderer",   renderer,    "--data-dir",
                                 dir + "/data", "--fixed-time", "1710504000"};
    all.insert(all.end(), args.begin(), args.end());
    const coral::e2e::SessionResult result = runGame(all, dir);
    EXPECT_EQ(result.exitCode, 0) << renderer << " " << mode << ":\n" << result.output;
    return {engine::loadImage(dir + "/shot.png"), result.output};
}

TEST(RendererOption, HeadlessPicturesComeFromTheRendererAskedFor) {
    ASSERT_FALSE(coral::e2e::gameExecutable().empty()) << "build coral-catch first";
    const std::string script = coral::test::makeScratchDir("renderer-script") + "/shot.script";
    {
        std::FILE* file = std::fopen(script.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("wait 1.5\nscreenshot shot.png\n", file);
        std::fclose(file);
    }
    const struct {
        std::string mode;
        std::vector<std::string> args;
    } modes[] = {
        {"screenshot", {"--screenshot", "shot.png", "--after", "1.5"}},
        {"script", {"--script", script}},
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.mode);
        const Shot software = shoot("software", mode.mode, mode.args);
        const Shot gles = shoot("gles2", mode.mode, mode.args);
        ASSERT_TRUE(software.picture && gles.picture);
        EXPECT_EQ(software.output.find("OpenGL ES"), std::string::npos) << software.output;
        EXPECT_NE(gles.output.find("off-screen frames drawn with OpenGL ES 2"), std::string::npos)
            << gles.output;
        ASSERT_EQ(gles.picture->width, 960);
        ASSERT_EQ(gles.picture->height, 640);
        // Another renderer drew it (not byte for byte the same) ...
        EXPECT_LT(coral::test::comparePixels(gles.picture->rgba, software.picture->rgba, 0).share,
                  1.0);
        // ... and it shows the same screen.
        const coral::test::PixelAgreement agreement = coral::test::compareFrames(
            gles.picture->rgba, software.picture->rgba, 960, coral::test::kRendererTolerance);
        EXPECT_GE(agreement.share, coral::test::kRendererAgreement) << agreement.describe();
    }

    const coral::e2e::SessionResult unknown = runGame({"--headless", "--renderer", "vulkan"},
                                                      coral::test::makeScratchDir("renderer-bad"));
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.output.find("--renderer wants software or gles2, not 'vulkan'"),
              std::string::npos)
        << unknown.output;
}

}  // namespace
