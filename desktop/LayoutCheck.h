#pragma once
// A check of what a player would see and be able to tap, run over the real
// node tree of the running scene (the gallery runs it in every state).
//
// Rules, for visible nodes only (a node with a hidden ancestor, or fully
// transparent, is not seen):
// - Text fits: a label's laid-out text lies inside its own box, and inside
//   the plate it declares (Label::setPlateName) when it names one.
// - Text is readable: the rendered font size (font size times the label's
//   scale on screen) is at least kMinTextPerReferenceRow design pixels for
//   every kReferenceRows rows of the design height (see below).
// - Touchable items (menu items that are enabled, visible and in an enabled,
//   running menu that a touch can reach) lie wholly on screen, do not
//   overlap each other, and are not hidden under a picture or colour layer
//   drawn above them (one drawn wholly within the item, a switch's knob, is
//   part of its face). Text is not hidden under a picture drawn above it.
// A menu behind a modal panel (a swallowing handler ahead of the menus) is
// not reachable and is not checked; the panel's own menus are.
//
// The readable size: 22 design pixels per 640 rows. On a phone held
// sideways 640 rows span about 69 mm, so 22 px is about 2.4 mm, the smallest
// text size platform guidelines give for body text (11 points); scaling
// with the design height keeps that share of the screen at every size (the
// design area grows and shrinks with the window).

#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {
class Node;
}

struct LayoutViolation {
    std::string node;  // the node's name or a description of it
    std::string what;
};

class LayoutCheck {
  public:
    static constexpr float kReferenceRows = 640.0f;
    static constexpr float kMinTextPerReferenceRow = 22.0f;
    /// Overlaps and overflows smaller than this (design pixels) are rounding.
    static constexpr float kTolerance = 1.0f;

    /// Checks the tree under `root` (normally the running scene) shown in a
    /// design area of `visible` (origin and size of what is on screen).
    static std::vector<LayoutViolation> check(engine::Node* root, const engine::Rect& visible);
    /// The smallest readable font size for a design area this high.
    static float minTextSize(float designHeight);
    /// A short name for a node in reports: its name, else its kind and its
    /// picture or text.
    static std::string describe(const engine::Node* node);
};
