/*
 * Runs the game in a window and, when asked, writes the session down as it is played. The shell
 * calls a chain of hooks: RecordingHooks on the outside, then InputReleasingHooks, then the app,
 * so each moment reaches the recording before the game reacts to it. Device events take the same
 * route, through SdlInput to the recording and then to GameInput. When the shell stops, the
 * recording is finished and its result is folded into the exit code.
 */
#include "WindowSession.h"

#include <optional>
#include <utility>

#include "GameControls.h"
#include "SdlInput.h"
#include "SessionRecorder.h"
#include "SessionScript.h"
#include "engine/AppHooks.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/WindowShell.h"

namespace {

// Writes the launch and the app's moments into the recording, and each
// frame before it runs.
class RecordingHooks : public engine::AppHooks {
  public:
    RecordingHooks(engine::AppHooks& game, SessionRecordingWriter& writer, SessionRecording header)
        : _game(game), _writer(writer), _header(std::move(header)) {}

    void onLaunch() override {
        // The window may not have the size asked for; the replay needs the
        // one it got.
        _size = engine::Director::getInstance().getFrameSize();
        _header.width = static_cast<int>(_size.width);
        _header.height = static_cast<int>(_size.height);
        // The header must be complete and written before the game launches, so that whatever the
        // launch causes comes after it in the recording.
        _writer.begin(_header);
        _game.onLaunch();
    }
    void onEnterBackground() override {
        _writer.background();
        _game.onEnterBackground();
    }
    void onEnterForeground() override {
        _writer.foreground();
        _game.onEnterForeground();
    }
    void beforeFrame(float dt) {
        const engine::Size size = engine::Director::getInstance().getFrameSize();
        // A size is written only when it differs from the last one, and ahead of the frame that
        // first runs with it.
        if (size != _size) {
            _size = size;
            _writer.resize(static_cast<int>(size.width), static_cast<int>(size.height));
        }
        // As in a replay, every texture asked for arrives in the next frame.
        settleTextureLoads();
        _writer.frame(dt);
    }

  private:
    engine::AppHooks& _game;
    SessionRecordingWriter& _writer;
    SessionRecording _header;
    engine::Size _size;
};

}  // namespace

int finishRecording(SessionRecordingWriter& writer, int code) {
    // A failing run keeps its own code: 3 stays 3, while 0 becomes 1 when the recording cannot be
    // finished.
    if (!writer.finish()) return code != 0 ? code : 1;
    const std::string dump = savedStateDumpText();
    // The search runs from the end, so a saved value that happens to contain "hash=" is passed
    // over and only the closing hash is logged.
    engine::logInfo("record: session written to %s (%s)", writer.path().c_str(),
                    dump.substr(dump.rfind("hash=")).c_str());
    return code;
}

int runWindowSession(engine::WindowShell& shell, engine::AppHooks& app, SessionRecorder& session,
                     SessionRecordingWriter* recording, const SessionRecording& header,
                     const std::function<void(float dt)>& afterFrame) {
    GameInput input;
    SdlInput sdlInput;
    shell.setEventFilter([&](const void* event) {
        bool consumed = false;
        if (const std::optional<InputEvent> mapped = sdlInput.translate(event, consumed)) {
            if (recording) recording->input(*mapped);
            input.handle(*mapped);
        }
        return consumed;
    });
    InputReleasingHooks released(app, input);
    if (!recording) {
        shell.setFrameObservers(nullptr, afterFrame);
        return shell.run(released);
    }
    RecordingHooks recorded(released, *recording, header);
    shell.setTouchObserver(
        [recording](engine::TouchPhase phase, int id, const engine::Vec2& point) {
            recording->touch(phase, id, point);
        });
    shell.setFrameObservers([&](float dt) { recorded.beforeFrame(dt); },
                            [&](float dt) {
                                session.advance(dt);
                                if (afterFrame) afterFrame(dt);
                            });
    const int code = shell.run(recorded);
    // These callbacks hold references to locals of this function, while the shell belongs to the
    // caller and lives on.
    shell.setFrameObservers(nullptr, nullptr);
    shell.setTouchObserver(nullptr);
    shell.setEventFilter(nullptr);
    return finishRecording(*recording, code);
}
