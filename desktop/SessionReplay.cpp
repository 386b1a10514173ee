/*
 * Runs a recording's steps in order on a new headless shell and can save a picture at a regular
 * interval of game time. Touches, keys and background changes go to the shell, keyboard and
 * gamepad events to the input object, and size changes straight to the Director. A frames step
 * first waits for texture loads, then steps the shell, calls the caller's observer and last the
 * picture saver. Pictures are drawn by swapping the saver's renderer into the shared Director and
 * then putting the usual one back.
 */
#include "SessionReplay.h"

#include <cstdio>
#include <memory>

#include "GameControls.h"
#include "SessionScript.h"
#include "engine/Director.h"
#include "engine/HeadlessShell.h"
#include "engine/Log.h"
#include "engine/OffscreenRenderer.h"

namespace {

// Saves frames every `every` seconds of game time into `dir`.
class FrameSaver {
  public:
    // With a period of 0 no renderer is created, and its absence is what makes afterFrame() return
    // at once. A renderer that cannot be created marks the saver failed, but the replay still runs
    // to its end.
    FrameSaver(const ReplayOptions& options, int width, int height)
        : _every(options.screenshotEvery), _dir(options.screenshotDir) {
        if (_every > 0.0) {
            _pictures = engine::createOffscreenRenderer(options.renderer, width, height);
        }
        if (_every > 0.0 && !_pictures) {
            engine::logError("replay: cannot create an off-screen %s renderer of %dx%d",
                             engine::rendererKindName(options.renderer), width, height);
            _failed = true;
        }
    }

    void afterFrame(double dt) {
        if (!_pictures) return;
        _sinceLast += dt;
        // A hair of slack: frame lengths are floats, the period decimal.
        if (_sinceLast + 1e-9 < _every) return;
        // Subtracts the period instead of resetting to 0, so the excess carries over and pictures
        // do not drift. With a period of 0.5 and frames of 0.2, the first is saved after 0.6,
        // leaving 0.1, and the second after 1.0.
        _sinceLast -= _every;
        char name[32];
        // The count rises before it is used, so the first file is frame-000001.png. The name takes
        // 17 characters and the terminator, well within the buffer.
        std::snprintf(name, sizeof name, "/frame-%06d.png", ++_count);
        engine::Director& director = engine::Director::getInstance();
        engine::Renderer* frames = director.getRenderer();
        director.setRenderer(_pictures.get());
        if (!director.saveScreenshot(_dir + name)) _failed = true;
        // Put back whether or not the save worked, since the next step draws through the same
        // Director.
        director.setRenderer(frames);
    }

    bool failed() const { return _failed; }

  private:
    double _every;
    std::string _dir;
    std::unique_ptr<engine::Renderer> _pictures;
    double _sinceLast = 0.0;
    int _count = 0;
    bool _failed = false;
};

}  // namespace

bool replaySteps(const SessionRecording& recording, const ReplayOptions& options,
                 engine::AppHooks& app, GameInput& input,
                 const std::function<void(double dt)>& afterFrame) {
    FrameSaver saver(options, recording.width, recording.height);
    engine::HeadlessShell shell(
        engine::Size(static_cast<float>(recording.width), static_cast<float>(recording.height)));
    InputReleasingHooks hooks(app, input);
    shell.launch(hooks);
    for (const RecordedStep& step : recording.steps) {
        switch (step.kind) {
            case RecordedStep::Kind::Frames:
                for (long i = 0; i < step.count; ++i) {
                    // Done before every single frame, not once a step, because any frame may start
                    // new loads.
                    settleTextureLoads();
                    shell.step(step.dt);
                    if (afterFrame) afterFrame(step.dt);
                    saver.afterFrame(step.dt);
                }
                break;
            case RecordedStep::Kind::Touch:
                switch (step.phase) {
                    case engine::TouchPhase::Began:
                        shell.touchBegan(step.touchId, step.point);
                        break;
                    case engine::TouchPhase::Moved:
                        shell.touchMoved(step.touchId, step.point);
                        break;
                    case engine::TouchPhase::Ended:
                        shell.touchEnded(step.touchId, step.point);
                        break;
                    case engine::TouchPhase::Cancelled:
                        shell.touchCancelled(step.touchId, step.point);
                        break;
                }
                break;
            case RecordedStep::Kind::Key:
                if (step.back) {
                    shell.pressBack();
                } else {
                    shell.pressMenu();
                }
                break;
            case RecordedStep::Kind::Input:
                input.handle(step.input);
                break;
            case RecordedStep::Kind::Background:
                shell.enterBackground();
                break;
            case RecordedStep::Kind::Foreground:
                shell.enterForeground();
                break;
            case RecordedStep::Kind::Resize:
                engine::Director::getInstance().setFrameSize(
                    engine::Size(static_cast<float>(step.width), static_cast<float>(step.height)));
                break;
        }
    }
    return !saver.failed();
}
