/*
 * Walks a node tree as it would be drawn and lists texts and buttons that a player could not read,
 * see or tap. Checker::run first flattens the visible nodes into _drawn, back to front, and the
 * later passes depend on that order: a higher index is drawn on top. checkTexts then judges
 * labels, and checkTouchables the items of menus that a touch can reach. Rects are compared in
 * world coordinates, except for a label's text against its own box. Both passes use hiddenUnder,
 * which samples points to find a covering node.
 */
#include "LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "screens/OZModalDialog.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::Vec2;

// Alpha (0..255) from which a drawn pixel hides what is under it.
constexpr int kOpaqueAlpha = 48;

/// One node as drawn, in drawing order.
struct Drawn {
    // Borrowed from the tree, which has to stay unchanged while the check runs.
    Node* node = nullptr;
    // Inside a clipping scroll view: the part of the screen it can show.
    bool clipped = false;
    Rect clip;
};

// Takes the bounding box of all four transformed corners, because rotation or flipping can make
// any of them the lowest or leftmost. A 100x50 rect turned by 90 degrees gives a 50x100 box.
Rect worldRect(const Node* node, const Rect& local) {
    const engine::AffineTransform t = node->getNodeToWorldTransform();
    const Vec2 corners[4] = {
        t.apply(local.origin),
        t.apply(Vec2(local.getMaxX(), local.getMinY())),
        t.apply(Vec2(local.getMinX(), local.getMaxY())),
        t.apply(Vec2(local.getMaxX(), local.getMaxY())),
    };
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect contentRect(const Node* node) {
    return worldRect(node, Rect(Vec2(), node->getContentSize()));
}

bool inside(const Rect& inner, const Rect& outer, float tolerance) {
    // A positive tolerance lets inner stick out on each side: with 1, a right edge at 101 still
    // fits an outer edge at 100, one at 101.5 does not.
    return inner.getMinX() >= outer.getMinX() - tolerance &&
           inner.getMaxX() <= outer.getMaxX() + tolerance &&
           inner.getMinY() >= outer.getMinY() - tolerance &&
           inner.getMaxY() <= outer.getMaxY() + tolerance;
}

Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX());
    const float y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y1 = std::min(a.getMaxY(), b.getMaxY());
    // Rects that are apart or merely touch share no area and give the empty rect. Spans 0..10 and
    // 6..20 overlap by 4.
    if (x1 <= x0 || y1 <= y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

/// The y scale a node is drawn with on screen.
float worldScaleY(const Node* node) {
    const engine::AffineTransform t = node->getNodeToWorldTransform();
    // This is the length of the transformed y axis, so rotation does not disturb it: c = 3 and d =
    // 4 give 5.
    return std::sqrt(t.c * t.c + t.d * t.d);
}

bool isAncestor(const Node* maybeAncestor, const Node* node) {
    // Starts at the parent, so a node is not its own ancestor.
    for (const Node* p = node->getParent(); p; p = p->getParent()) {
        if (p == maybeAncestor) return true;
    }
    return false;
}

std::string pictureName(const engine::Sprite* sprite) {
    const engine::Texture2D* texture = sprite->getTexture();
    // Without a texture the name is empty, which describe turns into plain "sprite".
    if (!texture) return {};
    return std::filesystem::path(texture->getSourcePath()).filename().string();
}

// The arguments are doubles, so fmt has to use floating conversions such as %.0f; trailing ones it
// does not mention are ignored. Results are cut at 159 characters.
std::string format(const char* fmt, double a, double b = 0, double c = 0, double d = 0) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, fmt, a, b, c, d);
    return buffer;
}

/// Whether the node draws an opaque pixel at a world point.
bool opaqueAt(const Node* node, const Vec2& world) {
    // A nearly transparent node hides nothing, whatever its picture holds.
    if (node->getOpacity() < kOpaqueAlpha) return false;
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        const engine::Texture2D* texture = sprite->getTexture();
        if (!texture) return false;
        // The point goes into the sprite's own space and becomes a fraction of the quad, measured
        // from its lower-left corner. With a quad from x = 10 to 30, p.x = 15 gives fx = 0.25.
        const Vec2 p = sprite->convertToNodeSpace(world);
        const engine::Sprite::Quad quad = sprite->getQuad();
        const engine::Vertex& ll = quad.corners[0];
        const engine::Vertex& lr = quad.corners[1];
        const engine::Vertex& ul = quad.corners[2];
        const float w = lr.position.x - ll.position.x;
        const float h = ul.position.y - ll.position.y;
        // A quad without width or height covers nothing, and would make the divisions below
        // meaningless.
        if (std::fabs(w) < 1e-3f || std::fabs(h) < 1e-3f) return false;
        const float fx = (p.x - ll.position.x) / w;
        const float fy = (p.y - ll.position.y) / h;
        if (fx < 0 || fx > 1 || fy < 0 || fy > 1) return false;
        // Stepping along the texture coordinates of both quad edges picks the right texel for
        // flipped or rotated pictures too.
        const Vec2 uv =
            ll.texCoord + (lr.texCoord - ll.texCoord) * fx + (ul.texCoord - ll.texCoord) * fy;
        const int x = static_cast<int>(uv.x * texture->getPixelsWide());
        const int y = static_cast<int>(uv.y * texture->getPixelsHigh());
        return texture->alphaAt(x, y) >= kOpaqueAlpha;
    }
    // A colour layer has no picture to sample, so its whole box counts as opaque. Other kinds of
    // node hide nothing.
    if (dynamic_cast<const engine::LayerColor*>(node)) {
        return contentRect(node).containsPoint(world);
    }
    return false;
}

/// Fraction of a grid of points over `area` at which `node` is opaque, and
/// whether the centre is.
struct Cover {
    int covered = 0;
    int total = 0;
    bool centre = false;
};

Cover coverOf(const Node* node, const Rect& area) {
    Cover cover;
    constexpr int kSteps = 5;
    for (int i = 0; i < kSteps; ++i) {
        for (int j = 0; j < kSteps; ++j) {
            // Samples sit in the middle of each grid cell, clear of the edges: for a width of 100
            // they lie at 10, 30, 50, 70 and 90. The third in both directions is the exact centre.
            const Vec2 p(area.getMinX() + area.size.width * (i + 0.5f) / kSteps,
                         area.getMinY() + area.size.height * (j + 0.5f) / kSteps);
            ++cover.total;
            if (opaqueAt(node, p)) {
                ++cover.covered;
                if (i == kSteps / 2 && j == kSteps / 2) cover.centre = true;
            }
        }
    }
    return cover;
}

class Checker {
  public:
    Checker(Node* root, const Rect& visible) : _root(root), _visible(visible) {}

    // Meant for one call per Checker, since the violations are moved out. collect has to come
    // first because both checks read _drawn.
    std::vector<LayoutViolation> run() {
        collect(_root, false, Rect(), true);
        checkTexts();
        checkTouchables();
        return std::move(_violations);
    }

  private:
    void report(const Node* node, std::string what) {
        _violations.push_back({LayoutCheck::describe(node), std::move(what)});
    }

    void collect(Node* node, bool clipped, Rect clip, bool seenChain) {
        // An invisible node takes its whole subtree out of the check.
        if (!node->isVisible()) return;
        if (auto* scroll = dynamic_cast<engine::ScrollView*>(node);
            scroll && scroll->isClippingToBounds()) {
            const Rect view = worldRect(scroll, Rect(Vec2(), scroll->getViewSize()));
            // Nested scroll views narrow the clip to the part they all show.
            clip = clipped ? intersection(clip, view) : view;
            clipped = true;
        }
        const bool transparent = node->getOpacity() == 0;
        // Opacity 0 hides the children as well if it cascades to them. Without cascading, the node
        // itself is left out of _drawn but its children are still collected.
        const bool childrenSeen = seenChain && !(transparent && node->isCascadeOpacityEnabled());
        const std::vector<Node*> children = node->getChildren();
        size_t i = 0;
        // Children with negative z are drawn behind their parent, so they enter _drawn before it.
        // The loop stops at the first child with z of 0 or more, and so relies on the children
        // being sorted: z values -1, 0 and 2 give child, parent, child, child.
        for (; i < children.size() && children[i]->getZOrder() < 0; ++i) {
            collect(children[i], clipped, clip, childrenSeen);
        }
        if (seenChain && !transparent) _drawn.push_back({node, clipped, clip});
        for (; i < children.size(); ++i) collect(children[i], clipped, clip, childrenSeen);
    }

    /// A screen layer moved wholly out of view (the play layer while the
    /// mission list covers it) is put away, not laid out wrong.
    bool putAway(const Node* node) const {
        // Climbs to the ancestor directly below the root, which stands for the whole screen layer.
        const Node* top = node;
        while (top->getParent() && top->getParent() != _root) top = top->getParent();
        const Rect shown = intersection(contentRect(top), _visible);
        // A node that itself sits directly below the root is not excused, so one placed off screen
        // is still reported.
        return top != node && (shown.size.width <= LayoutCheck::kTolerance ||
                               shown.size.height <= LayoutCheck::kTolerance);
    }

    size_t drawIndex(const Node* node) const {
        for (size_t i = 0; i < _drawn.size(); ++i) {
            if (_drawn[i].node == node) return i;
        }
        // The size stands for a node that was not drawn; callers have to test for it before
        // indexing.
        return _drawn.size();
    }

    /// The first node drawn after `index` (not `self` nor one of its
    /// relatives in line) that hides `area`, or null.
    const Node* hiddenUnder(size_t index, const Node* self, const Rect& area, bool labelsToo,
                            float fraction, bool facesAllowed) const {
        for (size_t k = index + 1; k < _drawn.size(); ++k) {
            const Node* other = _drawn[k].node;
            // Behind a popup's dimmed window: the screen underneath is meant
            // to be out of play, not hidden by mistake.
            if (dynamic_cast<const engine::LayerColor*>(other) &&
                inside(_visible, contentRect(other), LayoutCheck::kTolerance) &&
                other->getOpacity() < 255) {
                return nullptr;
            }
            // A node's own parts and the containers it sits in do not count as covering it.
            if (isAncestor(self, other) || isAncestor(other, self)) continue;
            if (!labelsToo && dynamic_cast<const engine::Label*>(other)) continue;
            // Comparing boxes is cheap and spares the pixel sampling for nodes that lie elsewhere.
            const Rect otherRect = contentRect(other);
            if (!otherRect.intersectsRect(area)) continue;
            // Drawn wholly within a button (a switch's knob): part of its face.
            if (facesAllowed && inside(otherRect, area, LayoutCheck::kTolerance)) continue;
            const Cover cover = coverOf(other, area);
            // A covered centre is enough by itself. Otherwise the count has to exceed the given
            // fraction of the 25 samples: at 0.3 that is 7.5, so 8 points, and at 0 a single
            // point.
            if (cover.centre || cover.covered > cover.total * fraction) return other;
        }
        return nullptr;
    }

    Node* findPlate(const engine::Label* label) const {
        const std::string& name = label->getPlateName();
        std::function<Node*(Node*, const Node*)> search = [&](Node* under,
                                                              const Node* skip) -> Node* {
            for (Node* child : under->getChildren()) {
                if (child == skip) continue;
                if (child->getName() == name) return child;
                if (Node* found = search(child, nullptr)) return found;
            }
            return nullptr;
        };
        const Node* from = label;
        // Searches outwards, so a nearby plate wins over one of the same name farther off: each
        // ancestor is tested first, then the rest of its subtree without the branch the search
        // came up from. Null means that no such name was found up to the top of the tree.
        for (Node* up = label->getParent(); up; from = up, up = up->getParent()) {
            if (up->getName() == name) return up;
            if (Node* found = search(up, from)) return found;
        }
        return nullptr;
    }

    void checkTexts() {
        const float minSize = LayoutCheck::minTextSize(_visible.size.height);
        for (size_t index = 0; index < _drawn.size(); ++index) {
            const Drawn& entry = _drawn[index];
            const auto* label = dynamic_cast<const engine::Label*>(entry.node);
            if (!label || label->getString().empty() || label->getTextRect().size.width <= 0) {
                continue;
            }
            const Rect text = worldRect(label, label->getTextRect());
            if (putAway(label)) continue;
            // Text scrolled partly or wholly out of its list is passed over, since its position
            // there is not a layout fault.
            if (entry.clipped && !inside(text, entry.clip, LayoutCheck::kTolerance)) continue;

            // A font size of 40 drawn at a scale of 0.5 counts as 20, below the 22 wanted at a
            // design height of 640.
            const float size = label->getFontSize() * worldScaleY(label);
            // The 0.05 is slack for rounding: against a minimum of 22, a size of 21.96 passes and
            // 21.9 is reported.
            if (size + 0.05f < minSize) {
                report(label, format("text %.0f px, below the readable %.0f px", size, minSize));
            }
            // Both rects are in the label's own space, so its scale and rotation play no part in
            // this test.
            const Rect box(Vec2(), label->getContentSize());
            if (!inside(label->getTextRect(), box, LayoutCheck::kTolerance)) {
                report(label,
                       format("text %.0fx%.0f cut off by its %.0fx%.0f box",
                              label->getTextRect().size.width, label->getTextRect().size.height,
                              box.size.width, box.size.height));
            }
            if (!inside(text, _visible, LayoutCheck::kTolerance)) {
                report(label, "text runs off the screen");
            }
            if (!label->getPlateName().empty()) {
                // The plate can have a different transform from the label, so these two are
                // compared by their world rects.
                const Node* plate = findPlate(label);
                if (!plate) {
                    report(label, "its plate \"" + label->getPlateName() + "\" is not shown");
                } else if (!inside(text, contentRect(plate), LayoutCheck::kTolerance)) {
                    report(label, "text runs outside its plate \"" + label->getPlateName() + "\"");
                }
            }
            // A fraction of 0 makes one covered sample enough, as a few lost letters already spoil
            // a text. Other labels drawn above are ignored.
            if (const Node* over = hiddenUnder(index, label, text, false, 0.0f, false)) {
                report(label, "text hidden under \"" + LayoutCheck::describe(over) + "\"");
            }
        }
    }

    /// The menus a touch can reach: all running menus, or, while a modal
    /// panel swallows touches ahead of the menus, only the ones it hands
    /// touches to.
    std::vector<engine::Menu*> reachableMenus() const {
        std::vector<engine::Menu*> menus;
        const engine::Layer* blocker = nullptr;
        // _drawn runs back to front, so the last blocker found is the topmost one.
        for (const Drawn& entry : _drawn) {
            auto* layer = dynamic_cast<engine::Layer*>(entry.node);
            if (!layer || !layer->isRunning() || !layer->isTouchEnabled()) continue;
            // Menus are taken out here, so a menu does not itself become the blocker below.
            if (auto* menu = dynamic_cast<engine::Menu*>(layer)) {
                if (menu->isEnabled()) menus.push_back(menu);
                continue;
            }
            // Lower priority values are served first, so this picks out layers that take a touch
            // before the menus see it.
            if (layer->getTouchMode() == engine::TouchMode::OneByOne &&
                layer->isSwallowsTouches() &&
                layer->getTouchPriority() < engine::kMenuHandlerPriority) {
                blocker = layer;  // the topmost one takes the touches
            }
        }
        if (!blocker) return menus;
        std::vector<engine::Menu*> routed;
        // A blocker of another kind names no menus, so the result stays empty and no touchable is
        // checked.
        if (const auto* dialog = dynamic_cast<const OZModalDialog*>(blocker)) {
            for (engine::Menu* menu : dialog->getMenus()) {
                // Keeps those of the panel's menus that also passed the tests above, so a disabled
                // one is dropped.
                if (std::find(menus.begin(), menus.end(), menu) != menus.end()) {
                    routed.push_back(menu);
                }
            }
        }
        return routed;
    }

    void checkTouchables() {
        struct Item {
            const engine::MenuItem* item;
            Rect rect;
            size_t index;
        };
        // Items are gathered before the first is judged, because both the overlap test and the
        // reports work on the finished list.
        std::vector<Item> items;
        for (engine::Menu* menu : reachableMenus()) {
            for (Node* child : menu->getChildren()) {
                auto* item = dynamic_cast<engine::MenuItem*>(child);
                if (!item || !item->isVisible() || !item->isEnabled()) continue;
                const size_t index = drawIndex(item);
                if (index == _drawn.size()) continue;  // not drawn: not seen
                const Drawn& entry = _drawn[index];
                if (putAway(item)) continue;
                const Rect rect = contentRect(item);
                // Scrolled partly out of its list: not what the check is about.
                if (entry.clipped && !inside(rect, entry.clip, LayoutCheck::kTolerance)) continue;
                items.push_back({item, rect, index});
            }
        }
        for (size_t a = 0; a < items.size(); ++a) {
            const Item& item = items[a];
            if (!inside(item.rect, _visible, LayoutCheck::kTolerance)) {
                report(item.item, format("touchable %.0f,%.0f %.0fx%.0f not wholly on screen",
                                         item.rect.getMinX(), item.rect.getMinY(),
                                         item.rect.size.width, item.rect.size.height));
            }
            // Looking back at earlier items takes each pair once. Spans 0..100 and 99.5..200 share
            // 0.5, which is within tolerance; an overlap has to exceed 1 both across and up to be
            // reported.
            for (size_t b = 0; b < a; ++b) {
                const Rect overlap = intersection(item.rect, items[b].rect);
                if (overlap.size.width > LayoutCheck::kTolerance &&
                    overlap.size.height > LayoutCheck::kTolerance) {
                    report(item.item,
                           "overlaps touchable \"" + LayoutCheck::describe(items[b].item) + "\"");
                }
            }
            // Buttons bear more cover than text: up to 7 of 25 samples, as long as the centre is
            // free.
            if (const Node* over =
                    hiddenUnder(item.index, item.item, item.rect, false, 0.3f, true)) {
                report(item.item, "hidden under \"" + LayoutCheck::describe(over) + "\"");
            }
        }
    }

    Node* _root;
    Rect _visible;
    std::vector<Drawn> _drawn;
    std::vector<LayoutViolation> _violations;
};

}  // namespace

std::vector<LayoutViolation> LayoutCheck::check(engine::Node* root, const engine::Rect& visible) {
    if (!root) return {};
    return Checker(root, visible).run();
}

float LayoutCheck::minTextSize(float designHeight) {
    // The minimum grows with the design area: 640 rows give 22, 960 rows give 33.
    return kMinTextPerReferenceRow * designHeight / kReferenceRows;
}

// The kinds are tried in order and the first match decides. Text buttons and toggles describe the
// node they hold by a further call, so a name given to that node shows up in the report.
std::string LayoutCheck::describe(const engine::Node* node) {
    if (!node) return "?";
    if (!node->getName().empty()) return node->getName();
    if (const auto* label = dynamic_cast<const engine::Label*>(node)) {
        std::string text = label->getString();
        // 37 bytes plus three dots keep a long text at 40.
        if (text.size() > 40) text = text.substr(0, 37) + "...";
        for (char& c : text) {
            // Line breaks become spaces so that a label's description stays on one line.
            if (c == '\n') c = ' ';
        }
        return "label '" + text + "'";
    }
    if (const auto* sprite = dynamic_cast<const engine::MenuItemSprite*>(node)) {
        if (const auto* image = dynamic_cast<const engine::Sprite*>(sprite->getNormalImage())) {
            return "button " + pictureName(image);
        }
        return "button";
    }
    if (const auto* item = dynamic_cast<const engine::MenuItemLabel*>(node)) {
        return "text button " + describe(item->getLabel());
    }
    if (const auto* toggle = dynamic_cast<const engine::MenuItemToggle*>(node)) {
        return "toggle " + describe(toggle->getSelectedItem());
    }
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        const std::string picture = pictureName(sprite);
        return picture.empty() ? "sprite" : "picture " + picture;
    }
    if (dynamic_cast<const engine::LayerColor*>(node)) return "colour layer";
    return "node";
}
