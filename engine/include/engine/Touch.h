#pragma once
// One finger (or the mouse) on the screen. Locations are in design space
// (the director converts window coordinates through the fitting rule),
// origin lower left, y up.

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

/// The id of the touch a mouse wheel's turn arrives as: a drag from the
/// pointer, by the turn, held while the wheel keeps turning.
inline constexpr int kScrollTouchId = 1 << 30;

class Touch : public Ref {
  public:
    Touch() = default;
    int getId() const { return _id; }
    /// A wheel's scroll rather than a finger or the mouse button.
    bool isScroll() const { return _id == kScrollTouchId; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previousLocation; }
    Vec2 getStartLocation() const { return _startLocation; }
    Vec2 getDelta() const { return _location - _previousLocation; }

    /// Used by the dispatcher.
    void setTouchInfo(int id, const Vec2& location, bool isStart) {
        _id = id;
        _previousLocation = isStart ? location : _location;
        if (isStart) _startLocation = location;
        _location = location;
    }

  private:
    int _id = 0;
    Vec2 _location;
    Vec2 _previousLocation;
    Vec2 _startLocation;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

}  // namespace engine
