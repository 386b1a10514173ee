/*
 * Builds a full-window layer over the play screen and drives its progress bar from one of two
 * sources. A caller that knows real progress calls setProgress() and later remove(); otherwise
 * scheduler() starts a timer whose ticks pass through fillStep() into the same setProgress() and
 * end in remove(). Play input is blocked from init() onwards, not from the moment the view gets a
 * parent, so a created view has to be ended through remove().
 */
#include "play/OZFishLoadView.h"

#include "app/DataEnvironment.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kFillTimer = "OZFishLoadView.fill";

// The loading pictures are image files (the sheets are not loaded yet).
engine::Sprite* pictureSprite(const char* file) {
    // A picture that can't be loaded becomes an empty sprite, so init() can position and add each
    // result without a null check.
    engine::Sprite* sprite = engine::Sprite::create(file);
    return sprite ? sprite : engine::Sprite::create();
}

}  // namespace

OZFishLoadView* OZFishLoadView::create() {
    return engine::createObject<OZFishLoadView>();
}

bool OZFishLoadView::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B{0, 0, 0, 255})) return false;
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const float w = win.width, h = win.height;
    const float s = DataEnvironment::sharedData()->getScaleX();
    // Kept because setProgress() overwrites the bar's x scale and needs the value that means a
    // full bar.
    _scale = s;

    engine::Sprite* background = pictureSprite("loading_bg.jpg");
    const engine::Size bgSize = background->getContentSize();
    if (bgSize.width > 0.0f && bgSize.height > 0.0f) {
        background->setScaleX(w / bgSize.width);
        background->setScaleY(h / bgSize.height);
    }
    background->setPosition(w / 2.0f, h / 2.0f);
    addChild(background, 0);

    engine::Sprite* logo = pictureSprite("fish_logo.png");
    logo->setScale(s);
    logo->setPosition(w / 2.0f, h / 2.0f + 100.0f * s);
    addChild(logo, 1);

    engine::Sprite* barBackground = pictureSprite("loading_progress_bg.png");
    barBackground->setScale(s);
    barBackground->setPosition(w / 2.0f, h / 2.0f - 50.0f * s);
    addChild(barBackground, 1);

    _progressBar = pictureSprite("loading_progress.png");
    const engine::Size barSize = _progressBar->getContentSize();
    // With the anchor in the lower left corner, a growing x scale extends the bar to the right
    // while its left end stays put.
    _progressBar->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    _progressBar->setScaleX(0.0f);
    _progressBar->setScaleY(s);
    // Half the scaled size is subtracted so that the full bar is centred: with a window 960 wide,
    // s = 1 and a picture 400 wide, it runs from 280 to 680.
    _progressBar->setPosition(w / 2.0f - s * barSize.width / 2.0f,
                              h / 2.0f - s * barSize.height / 2.0f - 51.0f * s);
    addChild(_progressBar, 2);

    engine::Sprite* caption = pictureSprite("loading_text.png");
    caption->setScale(s);
    caption->setPosition(w / 2.0f, h / 2.0f - 120.0f * s);
    addChild(caption, 3);

    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    // Set last, so an init() that fails early leaves play input as it was.
    DataEnvironment::sharedData()->setNotTouchMainLayer(true);
    return true;
}

void OZFishLoadView::setProgress(int done, int total) {
    if (total <= 0 || !_progressBar) return;
    // One step ahead while loading, so the bar never looks stuck at empty.
    const int shown = done < total ? done + 1 : done;
    // With total = 4, done = 0 shows a quarter, done = 3 already shows the full bar, and done = 4
    // keeps it full.
    _progressBar->setScaleX(_scale * static_cast<float>(shown) / static_cast<float>(total));
}

void OZFishLoadView::scheduler() {
    _stepCount = 0;
    _stepLimit = kFillSteps;
    schedule([this](float dt) { fillStep(dt); }, kFillTimer, kFillStepSeconds);
    // Shown over a paused game (the pause panel after the foreground), it
    // still fills and goes.
    engine::Director::getInstance().getScheduler()->setRunsWhilePaused(this, true);
}

void OZFishLoadView::fillStep(float) {
    // The count is passed before it is raised: the first tick passes 0 and shows 1/10, the tenth
    // passes 9 and fills the bar, and one more tick leaves it full for a moment before the view
    // goes.
    setProgress(_stepCount, _stepLimit);
    ++_stepCount;
    if (_stepCount > _stepLimit) {
        // Leaving the parent may drop the last reference to this view.
        engine::RefPtr<OZFishLoadView> keep(this);
        unschedule(kFillTimer);
        remove();
    }
}

void OZFishLoadView::remove() {
    // A second call must not touch the input flag again, because something else may have set it in
    // the meantime.
    if (_removed) return;
    _removed = true;
    engine::RefPtr<OZFishLoadView> keep(this);
    removeFromParent();
    DataEnvironment::sharedData()->setNotTouchMainLayer(false);
    // Its pictures are shown again only by the next loading view.
    engine::Director::getInstance().releaseUnusedTexturesAtFrameEnd();
}
