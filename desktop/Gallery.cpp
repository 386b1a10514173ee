/*
 * Forks one child for each window size, and each child walks the same ordered list of named
 * states: a state's `enter` function steers the game through a Driver, then the screen is shot and
 * its layout checked. The children hand results back only through files in the folder and their
 * exit status. The parent waits for them, then reads the violation files, prints them and writes
 * the index page. One game instance serves all the states of a size, so player data changed by one
 * state is still there for the next, and the order of the list matters. Picture and report names
 * are built from the state name and the size in both processes, so the two sides must keep
 * agreeing on them.
 */
#include "Gallery.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "AppDelegate.h"
#include "DesktopHost.h"
#include "LayoutCheck.h"
#include "app/AdsAndroid.h"
#include "app/DataEnvironment.h"
#include "app/GameTypes.h"
#include "app/OZSceneManager.h"
#include "app/OZTopPopup.h"
#include "app/OZUtils.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessShell.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "play/GameScene.h"
#include "play/GameSceneProbe.h"
#include "play/OZDaojuController.h"
#include "play/OZTopBarController.h"
#include "play/OZTopBarView.h"
#include "screens/HelpScene.h"
#include "screens/OZHelpController.h"
#include "screens/OZLoginCoinsView.h"
#include "screens/OZMissionView.h"
#include "screens/OZSeeChooseController.h"
#include "screens/OZSeeChooseScene.h"
#include "screens/OZSeeChooseView.h"
#include "screens/OZStoreView.h"
#include "screens/OZUpdatePopup.h"

namespace {

namespace fs = std::filesystem;

// 2024-03-10 12:00 UTC: every size sees the same day and the same draws.
constexpr std::time_t kGalleryClock = 1710072000;
constexpr float kStep = 0.05f;  // the play update's own rate

/// Drives one launched game from state to state.
class Driver {
  public:
    Driver(engine::HeadlessShell& shell, engine::Renderer* renderer)
        : _shell(shell), _renderer(renderer) {}

    engine::Director& director() { return engine::Director::getInstance(); }
    engine::Size win() { return director().getWinSize(); }

    /// Game time without drawing every frame (only the shot is drawn).
    void run(float seconds) {
        // With no renderer set, the director has nothing to draw with while time passes. It is put
        // back before returning, so whatever comes next, the shot above all, can draw again.
        director().setRenderer(nullptr);
        _shell.advance(seconds, kStep);
        director().setRenderer(_renderer);
    }

    /// Closes whatever a state left open: the frame loop runs, no dialog.
    void reset() {
        // These flags live in shared objects, not in the scene, so changing the scene would not
        // clear them: a dialog left open by one state would still hold back the next. `go` calls
        // this before each change of scene, and runGallerySize once more before the end.
        director().resume();
        DataEnvironment::sharedData()->setShowDialog(false);
        DataEnvironment::sharedData()->setNotTouchMainLayer(false);
    }

    void go(int tag) {
        reset();
        OZSceneManager::goPlay(tag);
        // The short run gives the change of scene some frames to take effect, since callers look
        // for nodes in the running scene right afterwards.
        run(0.1f);
    }
    void push(int tag) {
        // No reset here, unlike `go`: the new scene is opened over the one a state has just
        // entered, as help and about are over the main menu.
        OZSceneManager::pushPlay(tag);
        run(0.1f);
    }

    // Depth-first search that tests a node before its children, so the first match in tree order
    // wins and a subclass of T matches too. Starts at the running scene when `from` is null.
    // Answers null when nothing matches or no scene runs; the pointer is not owned and is good
    // only while that node lives.
    template <class T>
    T* find(engine::Node* from = nullptr) {
        if (!from) from = director().getRunningScene();
        if (!from) return nullptr;
        if (auto* found = dynamic_cast<T*>(from)) return found;
        for (engine::Node* child : from->getChildren()) {
            if (T* found = find<T>(child)) return found;
        }
        return nullptr;
    }

    /// A fresh play scene, built (its textures loaded) and past the cannon's
    /// first slide.
    GameScene* play(bool settle = true) {
        go(kSceneTagPlay);
        GameScene* scene = find<GameScene>();
        // A bound for a loader that hangs, not a speed limit: a busy machine
        // can take several seconds to decode the sheets.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (scene && !GameSceneProbe(scene).isTexturesReady() &&
               std::chrono::steady_clock::now() < deadline) {
            // The sleep gives the loader real time, while the step gives the game a frame in which
            // to take up what was loaded. Either one alone would not bring the scene forward.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            _shell.step(kStep);
        }
        // Covers both ways out of the loop without a usable scene: none was found, or the deadline
        // passed. The null result is what makes the calling state report itself as unreachable.
        if (!scene || !GameSceneProbe(scene).isTexturesReady()) {
            engine::logError("gallery: the play scene did not load");
            return nullptr;
        }
        if (settle) run(2.2f);
        return scene;
    }

  private:
    // Neither is owned. Both must outlive the driver, which runGallerySize ensures by declaring
    // them before it.
    engine::HeadlessShell& _shell;
    engine::Renderer* _renderer;
};

// The name is also part of the picture's file name, the key for GalleryOptions::states and the row
// title in the index, so it has to be unique: two states of one name would write the same picture.
struct State {
    std::string name;
    // The picture is taken as soon as this returns, with no further run in between, so it must
    // itself let enough game time pass for its animations.
    std::function<bool(Driver&)> enter;  // false: the state could not be reached
};

// Prepares the stored login run for the given day, counted from 1. Must be called before the
// reward scene is opened.
void setLoginRun(int day) {
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    const std::time_t today = OZLoginCoinsView::todayStamp();
    // Day 1 is a first start; day d follows d - 1 counted yesterday.
    settings.setIntegerForKey(
        dataKey::kPreLogDay,
        day == 1 ? 0 : static_cast<int>(today - OZLoginCoinsView::kSecondsPerDay));
    // The stored count is one less than the day it stands for. For day 3, yesterday was day 2 and
    // is stored as 1; for day 2, yesterday was day 1 and is stored as 0. Days 1 and 2 thus both
    // store 0 and differ only in the day stamp above.
    settings.setIntegerForKey(dataKey::kConLogDay, day >= 2 ? day - 2 : 0);
}

// The functions run long after this one has returned, so they capture loop variables and helper
// lambdas by value; a reference would dangle.
std::vector<State> menuStates() {
    std::vector<State> states;
    states.push_back({"main-menu", [](Driver& d) {
                          d.go(kSceneTagMainMenu);
                          d.run(0.5f);
                          return true;
                      }});
    for (int day = 1; day <= 6; ++day) {
        states.push_back({"daily-reward-day" + std::to_string(day), [day](Driver& d) {
                              setLoginRun(day);
                              d.go(kSceneTagLoginReward);
                              return true;
                          }});
    }
    // Pages count from 1 and the scene is taken to open on the first, so page 3 takes two presses
    // of the right arrow. The press is the button's own callback, called directly, and the run
    // after it gives the page time to move before the next press or the shot.
    const auto fisheryPage = [](Driver& d, int page) {
        d.go(kSceneTagFisherySelect);
        auto* scene = d.find<OZSeeChooseScene>();
        if (!scene) return false;
        for (int i = 1; i < page; ++i) {
            scene->getController()->getView()->fawordRight(nullptr);
            d.run(0.3f);
        }
        return true;
    };
    // Yields fishery-1, then fishery-2-locked to fishery-4-locked. These must stay ahead of the
    // "-open" states below, which open the fisheries in the player data for the rest of the
    // process.
    for (int page = 1; page <= 4; ++page) {
        states.push_back({"fishery-" + std::to_string(page) + (page == 1 ? "" : "-locked"),
                          [page, fisheryPage](Driver& d) { return fisheryPage(d, page); }});
    }
    for (int page = 2; page <= 4; ++page) {
        states.push_back(
            {"fishery-" + std::to_string(page) + "-open", [page, fisheryPage](Driver& d) {
                 // Opens all three, whichever page is wanted, so each of these states looks the
                 // same when it is run alone through GalleryOptions::states as when the others
                 // went before it.
                 for (int n = 2; n <= 4; ++n) {
                     DataEnvironment::sharedData()->setFisheryOpen(n);
                 }
                 return fisheryPage(d, page);
             }});
    }
    auto helpPage = [](Driver& d, int page) {
        d.go(kSceneTagMainMenu);
        d.push(kSceneTagHelp);
        auto* help = d.find<HelpScene>();
        // The page count decides whether the controls page can be reached: it is asked for as
        // kPicturePageCount + 1, so a controller with pictures only makes that state fail here
        // instead of showing the last picture under the wrong name.
        if (!help || help->getController()->getPageCount() < page) return false;
        for (int i = 1; i < page; ++i) {
            help->getController()->moveToNextPage();
            d.run(0.4f);
        }
        return true;
    };
    for (int page = 1; page <= HelpScene::kPicturePageCount; ++page) {
        states.push_back({"help-" + std::to_string(page),
                          [page, helpPage](Driver& d) { return helpPage(d, page); }});
    }
    // The desktop host offers keys and gamepads: their page follows the pictures.
    states.push_back({"help-controls", [helpPage](Driver& d) {
                          return helpPage(d, HelpScene::kPicturePageCount + 1);
                      }});
    states.push_back({"about", [](Driver& d) {
                          d.go(kSceneTagMainMenu);
                          d.push(kSceneTagAbout);
                          return true;
                      }});
    return states;
}

// Nearly all of these begin with Driver::play, so each has a new scene, but the player data is not
// new: the level, gold and magic counts set by one state stay for those after it. Moving a state
// can therefore change the pictures of others.
std::vector<State> playStates() {
    std::vector<State> states;
    states.push_back({"play-loading", [](Driver& d) {
                          // Uses `go`, not `play`, because `play` waits until the textures are
                          // ready and the loading screen would be over by then.
                          d.go(kSceneTagPlay);
                          return d.find<GameScene>() != nullptr;
                      }});
    states.push_back({"play-crowded-sea", [](Driver& d) {
                          if (!d.play()) return false;
                          // Comes on top of the 2.2 s that `play` has already run, so the shot
                          // shows the sea about 16 s after loading, with time for fish to gather.
                          d.run(14.0f);
                          return true;
                      }});
    states.push_back({"play-drop-down-menu", [](Driver& d) {
                          GameScene* scene = d.play();
                          if (!scene) return false;
                          GameSceneProbe(scene).getTopBarController()->getView()->showCallback(
                              nullptr);
                          d.run(0.7f);
                          return true;
                      }});
    // The desktop's ad strip over the play screen, with every button of it
    // out (the drop-down menu), and put away with the play layer under the
    // mission list.
    const auto playWithAdStrip = [](Driver& d) -> GameScene* {
        // Answers the scene only when the strip is really up. The cast gives null if the installed
        // host is of another kind, and getBanner gives null if no strip was put on the screen;
        // either makes the state unreachable, so a picture without its strip is not passed off as
        // a good one.
        GameScene* scene = d.play();
        if (!scene) return nullptr;
        // What the play timer asks the host for.
        AdsAndroid::showAndroidAds(true);
        auto* host = dynamic_cast<DesktopHost*>(AdsAndroid::getHost());
        return host && host->getBanner() ? scene : nullptr;
    };
    states.push_back({"play-ad-strip", [playWithAdStrip](Driver& d) {
                          GameScene* scene = playWithAdStrip(d);
                          if (!scene) return false;
                          GameSceneProbe(scene).getTopBarController()->getView()->showCallback(
                              nullptr);
                          d.run(0.7f);
                          return true;
                      }});
    states.push_back({"play-ad-strip-missions", [playWithAdStrip](Driver& d) {
                          GameScene* scene = playWithAdStrip(d);
                          if (!scene) return false;
                          scene->onTask();
                          return true;
                      }});
    states.push_back({"play-settings", [](Driver& d) {
                          GameScene* scene = d.play();
                          if (!scene) return false;
                          scene->onPause();
                          return true;
                      }});
    states.push_back({"play-store-gold", [](Driver& d) {
                          GameScene* scene = d.play();
                          if (!scene) return false;
                          scene->onShopping();
                          return true;
                      }});
    states.push_back({"play-store-tools", [](Driver& d) {
                          GameScene* scene = d.play();
                          if (!scene) return false;
                          scene->onShopping();
                          auto* store = d.find<OZStoreView>();
                          if (!store) return false;
                          // The store is shot as it opens by the state above; here its tools
                          // button callback is called to change the page.
                          store->toolBtnClick(nullptr);
                          return true;
                      }});
    states.push_back({"play-missions-tasks", [](Driver& d) {
                          GameScene* scene = d.play();
                          if (!scene) return false;
                          scene->onTask();
                          return true;
                      }});
    states.push_back({"play-missions-achievements", [](Driver& d) {
                          GameScene* scene = d.play();
                          if (!scene) return false;
                          scene->onTask();
                          auto* missions = d.find<OZMissionView>();
                          if (!missions) return false;
                          missions->rightTapCallback(nullptr);
                          return true;
                      }});
    states.push_back({"play-rate-popup", [](Driver& d) {
                          GameScene* scene = d.play();
                          if (!scene) return false;
                          scene->onRateItPopUp();
                          return true;
                      }});
    const auto update = [](Driver& d) -> OZUpdatePopup* {
        engine::SettingsStore::getInstance().setBoolForKey(dataKey::kNeedUpdate, true);
        GameScene* scene = d.play();
        if (!scene) return nullptr;
        scene->onUpdatePopUp();
        // Cleared once the popup has been asked for, so that the play scenes of later states do
        // not start with the flag set.
        engine::SettingsStore::getInstance().setBoolForKey(dataKey::kNeedUpdate, false);
        // Null when no popup came up, which both states below turn into a failure.
        return d.find<OZUpdatePopup>();
    };
    states.push_back({"play-update-popup", [update](Driver& d) { return update(d) != nullptr; }});
    states.push_back({"play-update-alert", [update](Driver& d) {
                          OZUpdatePopup* popup = update(d);
                          if (!popup) return false;
                          popup->onUpdate(nullptr);
                          return true;
                      }});
    states.push_back({"play-top-notice", [](Driver& d) {
                          if (!d.play()) return false;
                          OZTopPopup::sharedPopup()->showImageAndText(
                              "Icon.png", OZUtils::getLocaleString("FISHERY_TIP").c_str(), false);
                          d.run(0.7f);
                          return true;
                      }});
    states.push_back({"play-level-up", [](Driver& d) {
                          GameScene* scene = d.play();
                          if (!scene) return false;
                          // `upgrate` is given no level, so the new one is stored before the call.
                          // The level stays raised for the states that follow.
                          DataEnvironment::sharedData()->setCurLevel(
                              DataEnvironment::sharedData()->getCurLevel() + 1);
                          scene->upgrate();
                          d.run(0.7f);
                          return true;
                      }});
    states.push_back({"play-laser-ready", [](Driver& d) {
                          GameScene* scene = d.play();
                          if (!scene) return false;
                          scene->updateEnergry(GameScene::kEnergyMax);
                          d.run(2.5f);
                          return true;
                      }});
    // `after` is the game time between the release and the shot. Ice is listed twice for that
    // reason: at 0.6 s the magic itself is in the picture, at 2.0 s what it has left behind.
    const struct {
        const char* name;
        MagicType type;
        float after;
    } magics[] = {
        {"play-magic-lightning", kMagicLightning, 0.6f},
        {"play-magic-net", kMagicNet, 0.6f},
        {"play-magic-ice", kMagicIce, 0.6f},
        {"play-fish-frozen", kMagicIce, 2.0f},
    };
    for (const auto& magic : magics) {
        states.push_back({magic.name, [magic](Driver& d) {
                              GameScene* scene = d.play();
                              if (!scene) return false;
                              // Lets fish swim in first, so the magic has something to act on;
                              // together with the run in `play` that is a little over 8 s.
                              d.run(6.0f);
                              // Sets the stock outright, so the release does not depend on what
                              // the player data held before.
                              DataEnvironment::sharedData()->setCurMagicCount(3, magic.type);
                              const engine::Size win = d.win();
                              GameSceneProbe(scene).getDaojuController()->releaseMagic(
                                  magic.type, engine::Vec2(win.width / 2, win.height / 2));
                              d.run(magic.after);
                              return true;
                          }});
    }
    states.push_back({"play-countdowns", [](Driver& d) {
                          GameScene* scene = d.play();
                          if (!scene) return false;
                          // These values also stay in the player data, but this is the last state
                          // in the list, so no later picture is touched by them.
                          DataEnvironment::sharedData()->setCurGold(120);
                          DataEnvironment::sharedData()->setDoubleExp(2);
                          d.run(1.5f);
                          return true;
                      }});
    return states;
}

// Menu states come first, so they are shot before the play states change the player's level and
// gold. The loop moves out of a temporary that lives until the loop ends.
std::vector<State> allStates() {
    std::vector<State> states = menuStates();
    for (State& state : playStates()) states.push_back(std::move(state));
    return states;
}

// Drops fractions, so 960.0 by 640.0 gives "960x640". Pictures, data folders and violation files
// are all named through this.
std::string sizeName(const engine::Size& size) {
    return std::to_string(static_cast<int>(size.width)) + "x" +
           std::to_string(static_cast<int>(size.height));
}

// The single place that names the file a child writes and the parent reads back.
std::string violationsFile(const std::string& dir, const engine::Size& size) {
    return (fs::path(dir) / (".layout-" + sizeName(size) + ".txt")).string();
}

}  // namespace

/// Launch, every state, a shot and a check each. Writes the violations (one
/// line each) next to the pictures.
int runGallerySize(const GalleryOptions& options, const engine::Size& size,
                   const std::function<void(AppDelegate&)>& install) {
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    const fs::path dataDir = fs::path(options.directory) / ".data" / sizeName(size);
    std::error_code ec;
    // Leftover data of an earlier run would bring back its player, with fisheries open and levels
    // gained. The folders, settings file and clock are all set up before the launch below, so the
    // game starts on them.
    fs::remove_all(dataDir, ec);
    fs::create_directories(dataDir, ec);
    engine::FileUtils::getInstance().setWritablePath(dataDir.string());
    // The file name is appended bare, so the separator has to come from the path that FileUtils
    // gives back.
    engine::SettingsStore::getInstance().setFilePath(
        engine::FileUtils::getInstance().getWritablePath() + "settings.plist");
    engine::Clock::setSource([] { return kGalleryClock; });

    // Declared outside the block below because the shell and the driver keep plain pointers to it
    // and must be gone first.
    std::unique_ptr<engine::Renderer> renderer =
        engine::createOffscreenRenderer(options.renderer, width, height);
    if (!renderer) {
        engine::logError("gallery: no off-screen %s renderer of %dx%d",
                         engine::rendererKindName(options.renderer), width, height);
        return 1;
    }
    // Opening it empties the file of an earlier run. As a local it is flushed and closed on
    // return, which matters because the child then leaves through _exit, and that flushes no C++
    // stream.
    std::ofstream report(violationsFile(options.directory, size));
    int failures = 0;
    {
        // The block makes the app and then the shell go away before the audio engine is ended and
        // the renderer is destroyed.
        engine::HeadlessShell shell(size, renderer.get());
        AppDelegate app;
        install(app);
        shell.launch(app);
        // No chance popups over the play states; the states open them.
        engine::SettingsStore::getInstance().setIntegerForKey(dataKey::kDataRated, 1);
        Driver driver(shell, renderer.get());
        for (const State& state : allStates()) {
            if (!options.states.empty() && std::find(options.states.begin(), options.states.end(),
                                                     state.name) == options.states.end()) {
                continue;
            }
            const std::string shot =
                (fs::path(options.directory) / (state.name + "-" + sizeName(size) + ".png"))
                    .string();
            if (!state.enter(driver)) {
                // Written in the same form as a layout violation, with a node called "state", so
                // it shows up in the parent's list and index too. The other states still run.
                report << state.name << " " << sizeName(size)
                       << ": node \"state\": could not be reached\n";
                ++failures;
                continue;
            }
            // A picture that could not be saved counts as a failure, but the layout check below
            // still runs, since it looks at the nodes and not at the file.
            if (!shell.saveScreenshot(shot)) ++failures;
            if (options.afterShot) options.afterShot(state.name, *renderer);
            engine::Director& director = engine::Director::getInstance();
            const engine::Rect visible(director.getVisibleOrigin(), director.getVisibleSize());
            for (const LayoutViolation& v :
                 LayoutCheck::check(director.getRunningScene(), visible)) {
                // Not added to `failures`: the exit status of a child tells only of states and
                // pictures, and runGallery decides what violations mean.
                report << state.name << " " << sizeName(size) << ": node \"" << v.node
                       << "\": " << v.what << "\n";
            }
        }
        // The last state may have left the game paused or a dialog flag set, so both are cleared
        // before the director ends.
        driver.reset();
        engine::Director::getInstance().end();
    }
    engine::AudioEngine::end();
    return failures == 0 ? 0 : 1;
}

namespace {

// Works character by character, so the ampersands it adds are not escaped again: `a<b & c` becomes
// `a&lt;b &amp; c`. Single quotes pass through, so inside an attribute the result fits double
// quotes only.
std::string htmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Runs in the parent, from names alone: it does not look whether a picture exists. A cell whose
// picture is absent shows its alt text.
void writeIndex(const GalleryOptions& options, const std::vector<std::string>& violations) {
    std::ofstream html(fs::path(options.directory) / "index.html");
    html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Coral Catch "
            "gallery</title>\n<style>body{font-family:sans-serif;background:#223;color:#eee}"
            "table{border-collapse:collapse}td,th{padding:6px;vertical-align:top}"
            "img{max-width:360px;max-height:240px;border:1px solid #556}"
            "th{text-align:left}a{color:#9cf}pre{color:#fb8}</style></head><body>\n"
            "<h1>Coral Catch gallery</h1>\n";
    html << "<p>" << violations.size() << " layout violation(s).</p>\n";
    if (!violations.empty()) {
        html << "<pre>";
        for (const std::string& line : violations) html << htmlEscape(line) << "\n";
        html << "</pre>\n";
    }
    html << "<table><tr><th>state</th>";
    for (const engine::Size& size : options.sizes) html << "<th>" << sizeName(size) << "</th>";
    html << "</tr>\n";
    for (const std::string& state : galleryStateNames()) {
        html << "<tr><th>" << htmlEscape(state) << "</th>";
        for (const engine::Size& size : options.sizes) {
            // Must match the name that runGallerySize builds for the shot. It has no folder in it,
            // so the page still works when the whole folder is moved.
            const std::string file = state + "-" + sizeName(size) + ".png";
            html << "<td><a href=\"" << file << "\"><img src=\"" << file << "\" alt=\"" << state
                 << " " << sizeName(size) << "\" loading=\"lazy\"></a></td>";
        }
        html << "</tr>\n";
    }
    html << "</table></body></html>\n";
}

}  // namespace

// The shapes run from 3:2 (960x640) to 20:9 (2400x1080), with 16:9 at two scales, so both the
// narrow and the wide ends of the layout are tried.
std::vector<engine::Size> defaultGallerySizes() {
    return {{960, 640}, {1280, 720}, {800, 480}, {1920, 1080}, {2400, 1080}};
}

// On false, `sizes` may hold the items read before the bad one: "960x640,12" leaves one size in
// it. Callers should use the list only on true.
bool parseGallerySizes(const std::string& text, std::vector<engine::Size>& sizes,
                       std::string& error) {
    sizes.clear();
    std::stringstream list(text);
    std::string item;
    // An empty item is refused, as in ",960x640", but a trailing comma is not, because getline
    // finds no further item after it. Empty text gives no item at all and ends in the error below
    // the loop.
    while (std::getline(list, item, ',')) {
        int w = 0;
        int h = 0;
        char x = 0;
        char rest = 0;
        // `rest` is there to catch trailing text: "960x640" fills three fields and passes,
        // "960x640p" fills four and "960x" only two, and both are refused. The range test also
        // turns away negative numbers.
        if (std::sscanf(item.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 ||
            (x != 'x' && x != 'X') || w < 320 || h < 240 || w > 8192 || h > 8192) {
            error = "--sizes wants WxH[,WxH...] with 320x240 to 8192x8192, not '" + item + "'";
            return false;
        }
        sizes.emplace_back(float(w), float(h));
    }
    if (sizes.empty()) {
        error = "--sizes names no size";
        return false;
    }
    return true;
}

// Builds the list without entering any state, so it works where no game has been started, as in
// the parent.
std::vector<std::string> galleryStateNames() {
    std::vector<std::string> names;
    for (const State& state : allStates()) names.push_back(state.name);
    return names;
}

int runGallery(const GalleryOptions& options, const std::function<void(AppDelegate&)>& install) {
    std::error_code ec;
    fs::create_directories(options.directory, ec);
    if (ec) {
        engine::logError("gallery: cannot make the folder '%s' (%s)", options.directory.c_str(),
                         ec.message().c_str());
        return 1;
    }
    // Output still buffered at the fork would be copied into each child and printed again by one
    // that flushes.
    std::fflush(nullptr);
    std::vector<pid_t> children;
    for (const engine::Size& size : options.sizes) {
        const pid_t pid = fork();
        // The child must end here: returning would let it go on with the loop and fork the
        // remaining sizes itself. _exit also skips the exit handlers and static destructors, which
        // belong to the parent.
        if (pid == 0) _exit(runGallerySize(options, size, install));
        if (pid < 0) {
            engine::logError("gallery: cannot start the run for %s", sizeName(size).c_str());
            return 1;
        }
        children.push_back(pid);
    }
    bool failed = false;
    // The children run side by side and are collected in the order they were started; one that
    // failed does not stop the wait for the rest. The tests go in this order because `status`
    // means something only after waitpid succeeds, and an exit code exists only if the child was
    // not killed by a signal.
    for (pid_t pid : children) {
        int status = 0;
        if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            failed = true;
        }
    }
    std::vector<std::string> violations;
    // Read only after all children have ended, so the files are complete. The lines come out in
    // the order of the sizes asked for, whichever child finished first; a file that cannot be
    // opened adds none.
    for (const engine::Size& size : options.sizes) {
        std::ifstream in(violationsFile(options.directory, size));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty()) violations.push_back(line);
        }
    }
    for (const std::string& line : violations) std::printf("%s\n", line.c_str());
    writeIndex(options, violations);
    std::printf("gallery: %zu states x %zu sizes in %s/index.html, %zu layout violation(s)\n",
                galleryStateNames().size(), options.sizes.size(), options.directory.c_str(),
                violations.size());
    // A failed child outweighs the violation setting, and the index has been written by now in
    // either case. With all children fine, two violations give 0 by default and 1 when
    // failOnViolations is set.
    if (failed) return 1;
    return options.failOnViolations && !violations.empty() ? 1 : 0;
}
