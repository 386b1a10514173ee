#pragma once
// The notice panel that slides in at the top of the screen (from the right
// while the host shows an ad banner) with a picture and a text for three
// seconds. Notices posted while one shows wait in a queue and follow in
// arrival order; closing a notice starts the next one at once.
//
// One panel per running scene: sharedPopup() answers the panel that lives in
// the running scene's tree (the play scene may move it into one of its
// layers) and makes a new one, attached to the running scene with z-order
// 200, when there is none. The panel's position is its lower-left corner in
// design units; it slides, its children stay put. Main thread only.

#include <string>
#include <vector>

#include "engine/LayerColor.h"
#include "engine/Ref.h"
#include "engine/Value.h"

namespace engine {
class Label;
class Scene;
class Sprite;
}  // namespace engine

class OZTopPopup : public engine::LayerColor {
  public:
    static constexpr int kZOrder = 200;
    static constexpr float kShowSeconds = 3.0f;
    static constexpr float kSlideSeconds = 0.5f;
    /// Texts longer than this many bytes use the small font size.
    static constexpr size_t kLongTextBytes = 30;
    static constexpr float kSmallFontSize = 22.0f;
    static constexpr float kLargeFontSize = 30.0f;
    static constexpr float kPanelScale = 1.2f;
    /// Margin between the picture, the text and the panel's edge.
    static constexpr float kTextGap = 10.0f;
    static constexpr const char* kFont = "Bold";
    static constexpr const char* kPanelPicture = "FinishPanel.png";
    static constexpr const char* kSidePanelPicture = "FinishPanelRight.png";
    static constexpr const char* kDefaultPicture = "Icon.png";

    static OZTopPopup* create();
    static OZTopPopup* sharedPopup();

    bool init() override;

    /// Shows a notice, or queues it while another one shows. `image` is a
    /// sprite frame name when isFrame, else a picture file. Enters from the
    /// right while AdsAndroid::isShowAd(), else from the top.
    void showImageAndText(const char* image, const char* text, bool isFrame);
    /// At the next frame, the text under `textKey` (strings.plist) with the
    /// default picture: for notices raised where building a panel at once
    /// is not safe (inside a save, a host callback, a scene change).
    static void showTextLater(const char* textKey);
    /// The same notice, entering from the right (queued while busy).
    void showImageAndTextFromSide(const char* image, const char* text, bool isFrame);
    /// Ends the current notice (slides it out) and starts the next queued one.
    void close(float dt);
    /// The queue, both picture sprites and the label exist.
    bool checkInfoArr() const;

    /// The font size a notice text gets.
    static float fontSizeForText(const std::string& text);

    // State, for the game's tests and tools ------------------------------------
    bool isBusy() const { return _busy; }
    bool isFromTop() const { return _fromTop; }
    size_t queuedCount() const { return _queue.size(); }
    engine::Sprite* getPanel() const { return _panel.get(); }
    engine::Sprite* getPictureSprite() const { return _pictureSprite.get(); }
    engine::Sprite* getFrameSprite() const { return _frameSprite.get(); }
    engine::Label* getTextLabel() const { return _textLabel.get(); }
    /// The panel picture's unscaled size (w × h), which fixes the layout.
    float getPanelWidth() const { return _panelWidth; }
    float getPanelHeight() const { return _panelHeight; }

  private:
    static constexpr const char* kCloseKey = "OZTopPopup.close";
    static constexpr int kSlideTag = 3901;

    void present(const std::string& image, const std::string& text, bool isFrame, bool fromTop);
    void showPicture(const std::string& image, bool isFrame);
    void slideTo(float x, float y);
    bool isInRunningScene() const;

    std::vector<engine::ValueMap> _queue;
    bool _busy = false;
    bool _fromTop = true;
    // Whether it was ever added to a scene: a panel whose scene went away
    // lost its timers with it and is replaced, not reused.
    bool _attached = false;
    engine::RefPtr<engine::Sprite> _panel;
    engine::RefPtr<engine::Sprite> _pictureSprite;
    engine::RefPtr<engine::Sprite> _frameSprite;
    engine::RefPtr<engine::Label> _textLabel;
    engine::RefPtr<engine::Node> _content;  // all of the notice, at the UI scale
    float _scale = 1.0f;
    float _panelWidth = 0.0f;
    float _panelHeight = 0.0f;
};
