#pragma once
// The daily login reward: counts the days in a row the game was started,
// pays the day's gold while it is built, and shows five prize boxes with
// today's marked.
//
// Persisted: "PreLogDay" (the local-midnight stamp of the last counted and
// paid day, a 64-bit number; older saves hold a 32-bit one, read as it is)
// and "ConLogDay" (that day's box index, 0..5). A run of daily starts gives
// box indexes 0, 1, 2, 3, 4, 5, 0, ... A day at or before the last paid one
// (the clock was set back) pays nothing and changes nothing, so the main
// menu does not show the screen for it.

#include <cstdint>
#include <ctime>
#include <string>

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/WeakRef.h"
#include "screens/OZLoginCoinsViewDelegate.h"

namespace engine {
class Label;
class MenuItem;
class Sprite;
}  // namespace engine

class OZLoginCoinsView : public engine::Layer {
  public:
    static constexpr int kCellCount = 5;
    static constexpr int kMaxBoxIndex = 5;
    static constexpr long kSecondsPerDay = 86400;
    static constexpr const char* kFont = "Bold";

    static OZLoginCoinsView* create();
    /// Counts today (getPrizeBoxIndex), credits the day's gold when today is
    /// due (else shows 0), then lays out the screen.
    bool init() override;

    /// Held weakly: a gone delegate counts as none; without one, OK does nothing.
    void setDelegate(OZLoginCoinsViewDelegate* delegate) { _delegate = delegate; }
    OZLoginCoinsViewDelegate* getDelegate() const { return _delegate.get(); }

    /// Today's local date at 00:00:00 with daylight saving taken as not in
    /// effect, in seconds since the epoch: consecutive days are exactly
    /// kSecondsPerDay apart.
    static std::time_t todayStamp();
    /// Whether today pays: it comes after the last paid day (always on the
    /// first run).
    static bool rewardDueToday();
    /// Counts today against the stored day and box index, stores both and
    /// flushes; returns today's box index. A stored index outside 0..5 is
    /// taken as the start of a new run. A day that is not due returns the
    /// stored index and stores nothing.
    static int getPrizeBoxIndex();
    /// The caption of box i ("DAY1".."DAY5" for 0..4), "" otherwise.
    static std::string getDay(int i);

    void seeChooseCallBack(engine::Ref* sender);

    // What the screen shows.
    int getBoxIndex() const { return _boxIndex; }
    int getRewardGold() const { return _gold; }
    engine::Label* getTitleLabel() const { return _title; }
    engine::Sprite* getBox(int i) const { return validCell(i) ? _boxes[i] : nullptr; }
    engine::Sprite* getPlate(int i) const { return validCell(i) ? _plates[i] : nullptr; }
    engine::Label* getCaption(int i) const { return validCell(i) ? _captions[i] : nullptr; }
    /// The cell today's marker and check mark sit on (-1 before init).
    int getMarkedCell() const { return _markedCell; }
    engine::Sprite* getMarker() const { return _marker; }
    engine::Sprite* getCheckMark() const { return _check; }
    engine::MenuItem* getOkItem() const { return _okItem; }

  private:
    static bool validCell(int i) { return i >= 0 && i < kCellCount; }
    static int64_t lastPaidDay();

    engine::WeakRef<OZLoginCoinsViewDelegate> _delegate;
    int _boxIndex = 0;
    int _gold = 0;
    int _markedCell = -1;
    // Children of this layer (owned by the tree).
    engine::Label* _title = nullptr;
    engine::Sprite* _boxes[kCellCount] = {};
    engine::Sprite* _plates[kCellCount] = {};
    engine::Label* _captions[kCellCount] = {};
    engine::Sprite* _marker = nullptr;
    engine::Sprite* _check = nullptr;
    engine::MenuItem* _okItem = nullptr;
};
