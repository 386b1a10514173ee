// The gallery drives the real program through every screen and popup at the
// five window sizes; the layout check must find nothing in any state.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameProcess.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

TEST(GalleryTest, EveryStateAtEverySizeIsShotAndPassesTheLayoutCheck) {
    ASSERT_FALSE(coral::e2e::gameExecutable().empty()) << "build coral-catch first";
    const fs::path dir = fs::path(coral::test::makeScratchDir("gallery")) / "out";
    fs::remove_all(dir);
    const coral::e2e::SessionResult result =
        coral::e2e::runGame({"--gallery", dir.string(), "--layout-check"}, dir.parent_path(), -1,
                            // Five sizes at once; slow under the sanitizers.
                            600);
    EXPECT_EQ(result.exitCode, 0) << result.output;

    // Any violation line names its state, size and node.
    std::istringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.find(": node \""), std::string::npos) << line;
    }

    std::ifstream index(dir / "index.html");
    std::stringstream html;
    html << index.rdbuf();
    for (const char* state :
         {"main-menu", "daily-reward-day6", "fishery-4-locked", "help-7", "help-controls", "about",
          "play-loading", "play-store-tools", "play-update-alert", "play-missions-achievements",
          "play-magic-ice", "play-ad-strip", "play-ad-strip-missions"}) {
        for (const char* size : {"960x640", "1280x720", "800x480", "1920x1080", "2400x1080"}) {
            const std::string file = std::string(state) + "-" + size + ".png";
            EXPECT_TRUE(fs::exists(dir / file)) << file;
            EXPECT_NE(html.str().find(file), std::string::npos) << "index.html lists " << file;
        }
    }
}

}  // namespace
