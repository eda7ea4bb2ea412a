/*
 * Flattens the active objects under each canvas root into a list of screen rectangles, parents
 * ahead of their children so that drawing in list order puts children on top. Every root starts
 * with the whole screen, and the layouter then recurses, giving a child its parent's box, a slot
 * in an automatic arrangement, or a box worked out from its position or anchors. Boxes are in
 * pixels with y up and are flipped only when a node is written out. The scale is multiplied along
 * the way down, and each call builds the list anew.
 */
#include "client/CanvasLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace offroad {

namespace {

// Standard sizes of stacked objects, canvas units.
constexpr Vec2 kControlSize{440.0f, 72.0f};
constexpr Vec2 kSliderSize{440.0f, 40.0f};
constexpr Vec2 kImageSize{64.0f, 64.0f};
// Doubles as the box width of a stacked text and as the width its line count is estimated from.
constexpr float kTextWidth = 1000.0f;
// Used once between items of a column, doubled in grids and rows, and tripled as the margin below
// a row.
constexpr float kGap = 12.0f;
constexpr float kGridCell = 180.0f;
// Narrower than a control in a column so that several fit side by side: three take 3 * 300 + 2 *
// 24 = 948 units.
constexpr Vec2 kRowControlSize{300.0f, 72.0f};

// Layout works with y up, as anchors and positions are given; the screen has y down.
struct Box {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
};

bool isControl(const GameObject& o) {
    return o.getComponent<Button>() || o.getComponent<Toggle>();
}

// Anchors or a local position other than zero mean the object has a place of its own. A bare group
// is not stacked either, as it has nothing to show.
bool isStacked(const GameObject& o) {
    if (o.getComponent<RectTransform>() || o.transform().localPosition() != Vec3(0.0f))
        return false;
    return isControl(o) || o.getComponent<Slider>() || o.getComponent<Text>() ||
           o.getComponent<Image>() || o.getComponent<RawImage>();
}

// Such a text is given the control's whole box. One with a RectTransform goes by its anchors
// instead.
bool isLabelOf(const GameObject& o, const GameObject& parent) {
    return isControl(parent) && o.getComponent<Text>() && !o.getComponent<RectTransform>();
}

// The order of the tests decides for objects with several components: a control with an Image
// falls through to the slider, text and image sizes.
Vec2 stackedSize(const GameObject& o) {
    // A control drawn as a picture (a lever slot, a level tile) is an icon, not a wide button.
    if (isControl(o) && !o.getComponent<Image>()) return kControlSize;
    if (o.getComponent<Slider>()) return kSliderSize;
    if (const Text* text = o.getComponent<Text>()) {
        // A rough wrap: an average glyph is half as wide as the font is tall.
        const float perLine = kTextWidth / (0.5f * static_cast<float>(text->fontSize));
        float lines = 1;
        for (char c : text->text)
            lines += c == '\n';
        // Takes the larger of the explicit line count and the estimated wrap, not their sum. At
        // font size 40 a line holds 1000 / 20 = 50 characters, so 120 without breaks make 3 lines
        // and a height of 40 * 1.4 * 3 = 168.
        lines = std::max(lines, std::ceil(static_cast<float>(text->text.size()) / perLine));
        return {kTextWidth, static_cast<float>(text->fontSize) * 1.4f * lines};
    }
    return kImageSize;
}

class Layouter {
  public:
    // Nodes are appended to the caller's vector, which has to outlive the layouter.
    Layouter(std::vector<CanvasNode>& out, float screenHeight) : out_(out), h_(screenHeight) {}

    // Adds the object itself, then its children in two passes: the first collects those to be
    // stacked, because their slots depend on how many there are, and the second gives out boxes
    // and recurses.
    void place(GameObject& o, const Box& box, float scale) {
        if (!o.activeSelf()) return;
        // The flip swaps the roles of the edges: with a screen height of 720, a box from y 100 to
        // 172 becomes top 548 and bottom 620.
        out_.push_back({Ref<GameObject>(&o),
                        {{box.min.x, h_ - box.max.y}, {box.max.x, h_ - box.min.y}},
                        scale});
        std::vector<Transform*> stacked;
        bool holdsPanel = false;
        // Siblings placed by hand (some at a position of their own) are all placed by hand: one
        // left at the origin is meant to sit there.
        const auto& all = o.transform().children();
        const bool placedByHand = std::any_of(all.begin(), all.end(), [](const Transform* c) {
            return c->gameObject().activeSelf() && !c->gameObject().getComponent<RectTransform>() &&
                   c->localPosition() != Vec3(0.0f);
        });
        for (Transform* c : o.transform().children()) {
            const GameObject& child = c->gameObject();
            if (!child.activeSelf() || isLabelOf(child, o)) continue;
            if (isStacked(child) && !placedByHand) {
                stacked.push_back(c);
            } else if (!child.getComponent<RectTransform>() && c->childCount() > 0) {
                holdsPanel = true;
            }
        }
        const std::vector<Box> slots = arrange(stacked, box, scale, holdsPanel);
        std::size_t next = 0;
        for (Transform* c : o.transform().children()) {
            GameObject& child = c->gameObject();
            if (!child.activeSelf()) continue;
            const Vec2 own(c->localScale());
            if (std::abs(own.x) < 1e-4f || std::abs(own.y) < 1e-4f) continue;
            // Only the vertical scale is passed down, without its sign, so mirrored objects keep a
            // positive scale: 1.5 with an own y of -0.5 gives 0.75.
            const float childScale = scale * std::abs(own.y);
            if (isLabelOf(child, o)) {
                place(child, box, childScale);
            } else if (next < stacked.size() && stacked[next] == c) {
                place(child, slots[next++], childScale);
            } else {
                place(child, childBox(child, box, scale, own), childScale);
            }
        }
    }

  private:
    // Stacked objects: a centred column; many controls alike make a grid; beside a panel (a
    // page of a list) the controls line up along the bottom edge instead of covering it.
    static std::vector<Box> arrange(const std::vector<Transform*>& items, const Box& box,
                                    float scale, bool besidePanel) {
        // Yields one box per item, in the order of the items; no items give no boxes.
        std::vector<Box> out;
        const Vec2 centre = (box.min + box.max) * 0.5f;
        const bool allControls = std::all_of(items.begin(), items.end(), [](const Transform* t) {
            return isControl(t->gameObject());
        });
        const bool allTiles = std::all_of(items.begin(), items.end(), [](const Transform* t) {
            return isControl(t->gameObject()) || t->gameObject().getComponent<Image>();
        });
        if (allTiles && items.size() > 6) {
            const int columns = 5;
            // Rounds up, so 7 items take (7 + 4) / 5 = 2 rows.
            const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
            const float cell = kGridCell * scale, gap = kGap * 2 * scale;
            // There is one gap fewer than rows, hence the subtraction. At scale 1, two rows are 2
            // * 204 - 24 = 384 high and start 192 above the centre.
            const float top = centre.y + (static_cast<float>(rows) * (cell + gap) - gap) / 2;
            for (std::size_t i = 0; i < items.size(); ++i) {
                const int row = static_cast<int>(i) / columns, col = static_cast<int>(i) % columns;
                // A short last row is centred by itself: of 7 items the second row holds 2, is 384
                // wide and starts 192 left of the centre.
                const int inRow = std::min(columns, static_cast<int>(items.size()) - row * columns);
                const float left = centre.x - (static_cast<float>(inRow) * (cell + gap) - gap) / 2;
                const Vec2 low(
                    left + static_cast<float>(col) * (cell + gap),
                    top - static_cast<float>(row + 1) * cell - static_cast<float>(row) * gap);
                out.push_back({low, low + Vec2(cell)});
            }
            return out;
        }
        if (besidePanel && allControls) {
            const Vec2 size = kRowControlSize * scale;
            const float gap = kGap * 2 * scale;
            // The row is centred on the box and does not wrap: three controls at scale 1 are 948
            // wide and start 474 left of the centre.
            const float width = static_cast<float>(items.size()) * (size.x + gap) - gap;
            const float bottom = box.min.y + kGap * 3 * scale;
            for (std::size_t i = 0; i < items.size(); ++i) {
                const Vec2 low(centre.x - width / 2 + static_cast<float>(i) * (size.x + gap),
                               bottom);
                out.push_back({low, low + size});
            }
            return out;
        }
        float column = 0.0f;
        for (const Transform* t : items)
            column += stackedSize(t->gameObject()).y * scale;
        // The lower bound of 0 keeps the gap count from going negative for an empty column.
        column +=
            kGap * scale * static_cast<float>(std::max<int>(static_cast<int>(items.size()) - 1, 0));
        // Filled from the top down, with y up: two controls at scale 1 make 72 + 72 + 12 = 156, so
        // the first begins 78 above the centre and the second 6 below it.
        float top = centre.y + column / 2;
        for (const Transform* t : items) {
            const Vec2 size =
                stackedSize(t->gameObject()) * scale * glm::abs(Vec2(t->localScale()));
            out.push_back({{centre.x - size.x / 2, top - size.y}, {centre.x + size.x / 2, top}});
            // The step leaves out the item's own scale, so an item that changes its scale does not
            // shift its neighbours.
            top -= stackedSize(t->gameObject()).y * scale + kGap * scale;
        }
        return out;
    }

    static Box childBox(const GameObject& child, const Box& parent, float scale, const Vec2& own) {
        // An offset is measured in the parent's scale; the child's own scale affects only its
        // size.
        const Vec2 moved = Vec2(child.transform().localPosition()) * scale;
        const RectTransform* rt = child.getComponent<RectTransform>();
        if (!rt) {
            // A group covers its parent; a picture or control takes the standard size. Either
            // sits at its local position from the parent's centre.
            const Vec2 c = (parent.min + parent.max) * 0.5f + moved;
            const bool shows =
                isControl(child) || child.getComponent<Graphic>() || child.getComponent<Slider>();
            const Vec2 half =
                (shows ? stackedSize(child) * scale : parent.size()) * 0.5f * glm::abs(own);
            return {c - half, c + half};
        }
        const Vec2 span = parent.size();
        // Anchors are fractions of the parent's box. Where the two coincide, the size is sizeDelta
        // alone; where they span the parent, sizeDelta is added to it, so -100 in a parent 1000
        // wide leaves 900.
        const Vec2 anchorLow = parent.min + span * rt->anchorMin;
        const Vec2 anchorHigh = parent.min + span * rt->anchorMax;
        const Vec2 size = (anchorHigh - anchorLow + rt->sizeDelta * scale) * glm::abs(own);
        const Vec2 pivotAt =
            glm::mix(anchorLow, anchorHigh, rt->pivot) + rt->anchoredPosition * scale + moved;
        // The box is spread around the pivot, which therefore stays put when the object is scaled.
        // With both anchors at 0.5 of a parent 1000 wide, a position of 10, a width of 200 and
        // pivot 0, it runs from 510 to 710.
        return {pivotAt - size * rt->pivot, pivotAt + size * (Vec2(1.0f) - rt->pivot)};
    }

    std::vector<CanvasNode>& out_;
    float h_;
};

}  // namespace

std::vector<CanvasNode> layoutCanvases(Runtime& runtime, int width, int height) {
    std::vector<CanvasNode> nodes;
    Layouter layouter(nodes, static_cast<float>(height));
    for (GameObject* root : runtime.rootObjects()) {
        // Only root objects are examined, so a scaler further down the tree does not start a
        // canvas.
        const CanvasScaler* scaler = root->getComponent<CanvasScaler>();
        if (!scaler || !root->activeSelf()) continue;
        // A factor of zero or less falls back to 1, as it would collapse or invert each size
        // computed from it.
        const float scale = scaler->scaleFactor > 0 ? scaler->scaleFactor : 1.0f;
        layouter.place(*root, {{0, 0}, {static_cast<float>(width), static_cast<float>(height)}},
                       scale);
    }
    return nodes;
}

}  // namespace offroad
