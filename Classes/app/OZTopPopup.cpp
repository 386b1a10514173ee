#include "app/OZTopPopup.h"

#include <algorithm>

#include "GameServices.h"
#include "app/AdsAndroid.h"
#include "app/DataEnvironment.h"
#include "app/OZUtils.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

/// The UI scale factor the main menu stored (1 before any screen stored one).
float uiScale() {
    const float s = DataEnvironment::sharedData()->getScaleX();
    return s > 0.0f ? s : 1.0f;
}

constexpr const char* kImageKey = "image";
constexpr const char* kTextKey = "text";
constexpr const char* kIsFrameKey = "isFrame";
constexpr int kContentZ = 2;

// The panel every scene's notices go through.

engine::Sprite* spriteFromFile(const char* file) {
    if (engine::Sprite* sprite = engine::Sprite::create(file)) return sprite;
    engine::logError("top notice: picture '%s' is missing; drawing without it", file);
    return engine::Sprite::create();
}

// Nothing drawn: no texture and an empty rectangle (an empty sprite with a
// rectangle would draw a flat quad).
void clearSprite(engine::Sprite* sprite) {
    sprite->setTexture(nullptr);
    sprite->setTextureRect(engine::Rect());
}

void showWholeTexture(engine::Sprite* sprite, engine::Texture2D* texture) {
    sprite->setTexture(texture);
    sprite->setTextureRect(engine::Rect(engine::Vec2(), texture->getContentSize()));
}

// A panel left in the running scene by an earlier visit (a scene popped back
// to): scene children and their children, where the play scene puts it.
OZTopPopup* findPanelIn(engine::Node* scene) {
    for (engine::Node* child : scene->getChildren()) {
        if (auto* panel = dynamic_cast<OZTopPopup*>(child)) return panel;
        for (engine::Node* grandChild : child->getChildren()) {
            if (auto* panel = dynamic_cast<OZTopPopup*>(grandChild)) return panel;
        }
    }
    return nullptr;
}

}  // namespace

OZTopPopup* OZTopPopup::create() {
    return engine::createObject<OZTopPopup>();
}

OZTopPopup* OZTopPopup::sharedPopup() {
    engine::RefPtr<OZTopPopup>& shared = GameServices::get().topPopup;
    if (shared && shared->isInRunningScene()) return shared.get();
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    if (running) {
        if (OZTopPopup* panel = findPanelIn(running)) {
            shared = panel;
            return panel;
        }
    }
    // Made before any scene ran: it still has its queue and timers, so it
    // joins the first running scene instead of being replaced.
    if (shared && !shared->_attached && !shared->getParent()) {
        if (running) {
            running->addChild(shared.get(), kZOrder);
            shared->_attached = true;
        }
        return shared.get();
    }
    shared = create();
    return shared.get();
}

bool OZTopPopup::init() {
    if (!LayerColor::init()) return false;
    _queue.clear();
    _busy = false;

    if (engine::Scene* running = engine::Director::getInstance().getRunningScene()) {
        running->addChild(this, kZOrder);
        _attached = true;
    }

    _panel = spriteFromFile(kPanelPicture);
    const engine::Size panelSize = _panel->getContentSize();
    _panelWidth = panelSize.width;
    _panelHeight = panelSize.height;
    const float w = _panelWidth;
    const float h = _panelHeight;
    // Everything inside scales with the UI, so the text stays readable on
    // large windows; the layer itself only moves.
    _scale = uiScale();
    _content = engine::Node::create();
    _content->setScale(_scale);
    addChild(_content.get());

    _panel->setScale(kPanelScale);
    _panel->setPosition(w / 2.0f, h / 2.0f);
    _panel->setName("top notice panel");
    _content->addChild(_panel.get());

    _pictureSprite = spriteFromFile(kDefaultPicture);
    _pictureSprite->setVisible(false);
    _pictureSprite->setPosition(0.0f, h / 2.0f);
    _content->addChild(_pictureSprite.get(), kContentZ);

    _frameSprite = engine::Sprite::create();
    _frameSprite->setVisible(false);
    _frameSprite->setPosition(0.0f, h / 2.0f);
    _content->addChild(_frameSprite.get(), kContentZ);

    // The text runs from just right of the picture (as wide as the panel is
    // high, centred on its left edge) to the drawn panel's right margin.
    const float textLeft = h / 2.0f + kTextGap;
    const float textRight = w * (1.0f + kPanelScale) / 2.0f - kTextGap;
    _textLabel = engine::Label::create(
        "", kFont, kSmallFontSize, engine::Size(std::max(1.0f, textRight - textLeft), h),
        engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    // Without a label the panel stays incomplete and drops its notices
    // (checkInfoArr), but callers still get a panel to post to.
    if (!_textLabel) {
        engine::logError("top notice: no label in font '%s'; notices will be dropped", kFont);
        return true;
    }
    _textLabel->setPosition((textLeft + textRight) / 2.0f, h / 2.0f);
    _textLabel->setPlateName(_panel->getName());
    _content->addChild(_textLabel.get(), kContentZ);
    return true;
}

bool OZTopPopup::checkInfoArr() const {
    return _pictureSprite && _frameSprite && _textLabel;
}

float OZTopPopup::fontSizeForText(const std::string& text) {
    return text.size() > kLongTextBytes ? kSmallFontSize : kLargeFontSize;
}

void OZTopPopup::showTextLater(const char* textKey) {
    const std::string key = textKey ? textKey : "";
    engine::MainThreadQueue::getInstance().post([key] {
        const std::string text = OZUtils::getLocaleString(key);
        sharedPopup()->showImageAndText(kDefaultPicture, text.c_str(), false);
    });
}

void OZTopPopup::showImageAndText(const char* image, const char* text, bool isFrame) {
    if (!checkInfoArr()) return;
    const std::string imageName = image ? image : "";
    const std::string message = text ? text : "";
    if (_busy) {
        _queue.push_back(engine::ValueMap{{kImageKey, engine::Value(imageName)},
                                          {kTextKey, engine::Value(message)},
                                          {kIsFrameKey, engine::Value(isFrame ? "1" : "0")}});
        return;
    }
    _busy = true;
    // An ad banner covers the top edge: come in from the side below it.
    present(imageName, message, isFrame, !AdsAndroid::isShowAd());
}

void OZTopPopup::showImageAndTextFromSide(const char* image, const char* text, bool isFrame) {
    if (!checkInfoArr()) return;
    if (_busy) {
        showImageAndText(image, text, isFrame);
        return;
    }
    _busy = true;
    present(image ? image : "", text ? text : "", isFrame, false);
}

void OZTopPopup::present(const std::string& image, const std::string& text, bool isFrame,
                         bool fromTop) {
    _fromTop = fromTop;
    showPicture(image, isFrame);

    if (engine::Texture2D* panel = engine::TextureCache::getInstance().addImage(
            fromTop ? kPanelPicture : kSidePanelPicture)) {
        showWholeTexture(_panel.get(), panel);
    }

    _textLabel->setString(text);
    _textLabel->setFontSize(fontSizeForText(text));

    const engine::Size win = engine::Director::getInstance().getWinSize();
    const float w = _panelWidth * _scale;
    const float h = _panelHeight * _scale;
    // Along the right edge, clear of the level display in the top left; the
    // panel is drawn kPanelScale wide about its centre, so its right edge
    // (and the text's) stays on screen at every UI scale.
    const float x = win.width - w * (1.0f + kPanelScale) / 2.0f - kTextGap * _scale;
    if (fromTop) {
        setPosition(x, win.height);
        slideTo(x, win.height - h - 3.0f);
    } else {
        const float y = win.height - h - 100.0f * _scale;
        setPosition(win.width, y);
        slideTo(x, y);
    }
    scheduleOnce([this](float dt) { close(dt); }, kShowSeconds, kCloseKey);
}

void OZTopPopup::showPicture(const std::string& image, bool isFrame) {
    engine::Sprite* shown = nullptr;
    if (isFrame) {
        _pictureSprite->setVisible(false);
        _frameSprite->setVisible(true);
        if (engine::SpriteFrame* frame =
                engine::SpriteFrameCache::getInstance().getSpriteFrameByName(image)) {
            _frameSprite->setSpriteFrame(frame);
        } else {
            clearSprite(_frameSprite.get());
        }
        shown = _frameSprite.get();
    } else {
        _frameSprite->setVisible(false);
        _pictureSprite->setVisible(true);
        if (engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(image)) {
            showWholeTexture(_pictureSprite.get(), texture);
        } else {
            clearSprite(_pictureSprite.get());
        }
        shown = _pictureSprite.get();
    }
    // The picture is as wide as the panel is high.
    const float width = shown->getContentSize().width;
    shown->setScale(width > 0.0f ? _panelHeight / width : 1.0f);
}

void OZTopPopup::slideTo(float x, float y) {
    stopActionByTag(kSlideTag);
    if (engine::MoveTo* move = engine::MoveTo::create(kSlideSeconds, engine::Vec2(x, y))) {
        move->setTag(kSlideTag);
        runAction(move);
    }
}

void OZTopPopup::close(float) {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    if (_fromTop) {
        slideTo(getPositionX(), win.height + 10.0f);
    } else {
        slideTo(win.width + 50.0f, getPositionY());
    }
    unschedule(kCloseKey);
    _busy = false;

    if (_queue.empty()) return;
    const engine::ValueMap next = std::move(_queue.front());
    _queue.erase(_queue.begin());
    // Starts at once; its slide-in replaces the slide-out begun above.
    showImageAndText(next.at(kImageKey).asString().c_str(), next.at(kTextKey).asString().c_str(),
                     next.at(kIsFrameKey).asString() == "1");
}

bool OZTopPopup::isInRunningScene() const {
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    if (!running) return false;
    for (const engine::Node* node = this; node; node = node->getParent()) {
        if (node == running) return true;
    }
    return false;
}
