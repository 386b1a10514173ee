#pragma once
// Fills the sea. The owner (the play scene) calls addFishGroup(dt) on every
// game tick (every 0.05 s): a group of fish is spawned every eighth tick
// while at most 60 fish swim, and a cycle runs: after a period of normal
// spawning (300 s, then 450, 600, 300 …) a banner announces the formation,
// every fish is driven off, and a formation read from "groupPath%d.plist"
// crosses the screen twice, from the right and then from the left.
//
// The controller also plays the catch animation of caught fish, removes
// fish from the layer and holds the array of every fish on it, which the
// hit detection walks.
//
// Lifetime: allocated with `new` by its owner (count 1) and released by it.
// The layer is not owned and must outlive the controller. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "app/BaseController.h"
#include "app/GameTypes.h"
#include "engine/Ref.h"
#include "fish/OZFishNode.h"
#include "fish/OZFishPathManager.h"

namespace engine {
class Node;
class Sprite;
class SpriteFrame;
}  // namespace engine

class OZFishController : public BaseController, public OZFishPathManagerDelegate {
  public:
    /// Shows a top notice: picture (a sprite frame name when isFrame) and text.
    using NoticeHandler =
        std::function<void(const std::string& image, const std::string& text, bool isFrame)>;

    static constexpr float kFirstPeriod = 300.0f;
    static constexpr float kBannerLead = 10.0f;
    static constexpr int kMaxFish = 60;
    static constexpr int kSpawnTick = 8;
    static constexpr int kFormationFileCount = 4;
    static constexpr int kBannerZOrder = 130;
    static constexpr int kFishZOrderBase = 10;
    /// Tag of the catch animation (frames, then the removal).
    static constexpr int kCatchActionTag = 719;
    static constexpr float kCatchFrameDelay = 0.2f;

    /// `layer` receives the fish; not owned.
    explicit OZFishController(engine::Node* layer);
    ~OZFishController() override;

    /// One game tick of `dt` seconds.
    void addFishGroup(float dt);
    /// A random kind by the spawn table (and the current fishery's
    /// replacements); a treasure tortoise (18) is announced.
    AllFishType getFishType();
    int getFishNum(AllFishType kind);
    /// The kind's swim frames, up to the first missing name.
    std::vector<engine::SpriteFrame*> getFishSwing(AllFishType kind);
    /// Spawns one group of `kind`.
    void addFish(AllFishType kind);
    /// Lays out one formation pass; a file that lays out no fish is logged
    /// and the next file is tried, and a pass without fish ends at once.
    void queueGroup();
    /// The fish-coming banner (never counted as a fish).
    void fishComing();
    /// Adds 2 to the speed factor of every fish that still swims.
    void escapeAllFish();
    /// Marks the fish caught, stops it and plays its catch frames twice at
    /// 0.2 s each, then removes it. Ignored for a fish that is not on the
    /// controller's list or already plays its catch animation.
    void catchFish(OZFishNode* fish);
    void afterCatch(engine::Node* object);
    /// Removes a fish (or the banner) from the layer; only fish of the list
    /// lower the fish count.
    void removeFish(engine::Sprite* sprite) override;

    const engine::RefVector<OZFishNode>& getAllFish() const { return _allFish; }

    /// Replaces how notices are shown (by default through the running
    /// scene's OZTopPopup; empty: they are dropped).
    void setNoticeHandler(NoticeHandler handler) { _noticeHandler = std::move(handler); }

    // The cycle's state, for the owner and for tests.
    int getFishCount() const { return _fishCount; }
    int getTickCounter() const { return _tickCounter; }
    float getElapsed() const { return _elapsed; }
    float getPeriod() const { return _period; }
    bool isFormationActive() const { return _formationActive; }
    bool isReversePass() const { return _reversePass; }
    int getFormationPasses() const { return _formationPasses; }
    bool isSeaCleared() const { return _seaCleared; }
    bool isBannerShown() const { return _bannerShown; }
    const std::string& getFormationFile() const { return _formationFile; }
    /// "groupPath<n>.plist".
    static std::string formationFileName(int n);

  private:
    engine::RefPtr<OZFishNode> makeFish(AllFishType kind, float scale);
    void formationPassEmptied();
    void endCycle();
    float uiScale() const;

    engine::Node* _layer = nullptr;
    engine::RefVector<OZFishNode> _allFish;
    int _fishCount = 0;
    int _tickCounter = 0;
    float _elapsed = 0.0f;
    float _period = kFirstPeriod;
    bool _formationActive = false;
    bool _reversePass = false;
    int _formationPasses = 0;
    bool _seaCleared = false;
    bool _bannerShown = false;
    std::string _formationFile;
    int _formationIndex = 0;  // 1..4 once a cycle has drawn its file
    engine::RefPtr<engine::Sprite> _banner;
    NoticeHandler _noticeHandler;
};
