#include "client/CanvasDrawer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <sstream>

#include "client/SpriteIcons.h"
#include "engine/input/HudControl.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace offroad {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

ImVec2 im(const Vec2& v) {
    return {v.x, v.y};
}

// Searches active children at any depth. An inactive child hides its whole subtree from the
// search, and a Text on `o` itself does not count.
bool hasTextBelow(const GameObject& o) {
    for (const Transform* c : o.transform().children()) {
        const GameObject& child = c->gameObject();
        if (child.activeSelf() && (child.getComponent<Text>() || hasTextBelow(child))) return true;
    }
    return false;
}

// A name as a label: "PedalGas" reads "Pedal Gas", "Level2State0" "Level 2 State 0".
std::string spacedName(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // The cast matters: the character tests are undefined for negative values, which a plain
        // char can hold outside ASCII.
        const auto c = static_cast<unsigned char>(name[i]);
        // The first character gets a blank as its predecessor, which keeps a space from being put
        // in front of the name.
        const auto before = i > 0 ? static_cast<unsigned char>(name[i - 1]) : ' ';
        // Runs stay together: the 0 in "Level10" follows a digit and the D in "HUD" follows a
        // capital, so neither starts a word.
        const bool wordStarts = (std::isupper(c) && !std::isupper(before) && before != ' ') ||
                                (std::isdigit(c) && std::isalpha(before));
        if (wordStarts) out += ' ';
        out += name[i];
    }
    return out;
}

// `text` broken into lines no wider than `width` at `size`, at spaces.
std::vector<std::string> wrapped(ImFont* font, float size, float width, const std::string& text) {
    std::vector<std::string> lines;
    std::string line, word;
    auto fits = [&](const std::string& t) {
        return font->CalcTextSizeA(size, FLT_MAX, 0.0f, t.c_str()).x <= width;
    };
    std::istringstream words(text);
    // Extraction splits at any whitespace, so line breaks and repeated spaces in the text
    // collapse; a blank text gives no lines.
    while (words >> word) {
        const std::string longer = line.empty() ? word : line + ' ' + word;
        // A first word that is too wide is still taken, on a line of its own; otherwise an empty
        // line would be pushed ahead of it.
        if (fits(longer) || line.empty()) {
            line = longer;
        } else {
            lines.push_back(line);
            line = word;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// A label in the middle of `r`, each line centred; left out where it would not fit.
void centredText(ImDrawList& list, ImFont* font, float size, const ScreenRect& r,
                 const std::string& text, ImU32 color) {
    // Wrapping at 92% keeps a margin at both sides: a rectangle 200 wide breaks its lines at 184.
    const std::vector<std::string> lines = wrapped(font, size, r.size().x * 0.92f, text);
    const float lineHeight = size * 1.15f;
    const float height = lineHeight * static_cast<float>(lines.size());
    if (height > r.size().y) return;
    float y = r.center().y - height / 2;
    for (const std::string& line : lines) {
        const float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, line.c_str()).x;
        // Only a single unbreakable word can be wider than the wrap width; it is accepted up to
        // the full width of the rectangle.
        if (w > r.size().x) return;
        list.AddText(font, size, ImVec2(r.center().x - w / 2, y), color, line.c_str());
        y += lineHeight;
    }
}

// The part of the rectangle an image fills; radial fills sweep clockwise from the top.
void drawFill(ImDrawList& list, const Image& image, const ScreenRect& r, ImU32 color,
              float rounding) {
    const float amount = image.fillAmount();
    if (amount <= 0.0f) return;
    using M = Image::FillMethod;
    switch (image.fillMethod) {
        case M::Horizontal: {
            // Grows from the left edge: from x 100 to 300, an amount of 0.25 ends at 150.
            const float x = r.min.x + r.size().x * amount;
            list.AddRectFilled(im(r.min), ImVec2(x, r.max.y), color, rounding);
            return;
        }
        case M::Vertical: {
            // Grows from the bottom edge, which is the larger y on screen: from y 100 to 200, an
            // amount of 0.25 starts at 175.
            const float y = r.max.y - r.size().y * amount;
            list.AddRectFilled(ImVec2(r.min.x, y), im(r.max), color, rounding);
            return;
        }
        default: {
            // A full radial image covers the whole rectangle, corners included, while a partial
            // one is a sector of a circle inside it.
            if (amount >= 1.0f) {
                list.AddRectFilled(im(r.min), im(r.max), color, rounding);
                return;
            }
            // The amount is a share of the method's own full angle: at 0.5, Radial90 sweeps 45
            // degrees, Radial180 90 and the remaining case 180.
            const float sweep = (image.fillMethod == M::Radial90    ? 0.5f
                                 : image.fillMethod == M::Radial180 ? 1.0f
                                                                    : 2.0f) *
                                kPi * amount;
            // With y down, minus a quarter turn points up and growing angles run clockwise.
            const float start = -kPi / 2;
            const float end = image.fillClockwise ? start + sweep : start - sweep;
            const float radius = std::min(r.size().x, r.size().y) / 2;
            list.PathLineTo(im(r.center()));
            // The arc is always traced from the smaller to the larger angle, since ImGui's filled
            // paths expect clockwise winding; a counter-clockwise fill only moves where the sector
            // lies.
            list.PathArcTo(im(r.center()), radius, std::min(start, end), std::max(start, end), 32);
            list.PathFillConvex(color);
        }
    }
}

// Hides the vertices of a picture outside its radial fill: the fill sweeps from the top,
// clockwise or not, a quarter, half or whole turn at full. The rings such fills sweep are drawn
// in fine segments, so masking vertex by vertex leaves a clean edge.
void maskRadialFill(ImDrawList& list, int firstVertex, const Image& image, const ScreenRect& r) {
    using M = Image::FillMethod;
    const float turns = (image.fillMethod == M::Radial90    ? 0.25f
                         : image.fillMethod == M::Radial180 ? 0.5f
                                                            : 1.0f) *
                        image.fillAmount();
    const Vec2 c = r.center();
    for (int i = firstVertex; i < list.VtxBuffer.Size; ++i) {
        ImDrawVert& v = list.VtxBuffer[i];
        float along = std::atan2(v.pos.x - c.x, c.y - v.pos.y) / (2 * kPi);
        if (along < 0) along += 1;
        if (!image.fillClockwise && along > 0) along = 1 - along;
        if (along > turns + 1e-4f) v.col &= ~IM_COL32_A_MASK;
    }
}

// How far the object is turned on its canvas, counter-clockwise as seen (the pitch gauge tips
// with the vehicle, the stopwatch's cogs spin).
float turnOnCanvas(const GameObject& o) {
    const Vec3 x = o.transform().rotation() * Vec3(1, 0, 0);
    return std::atan2(x.y, x.x);
}

// Turns the vertices drawn since `firstVertex` by `angle` about the middle of `r`.
void turnVertices(ImDrawList& list, int firstVertex, const ScreenRect& r, float angle) {
    if (std::abs(angle) < 1e-4f) return;
    const float c = std::cos(angle), s = std::sin(angle);
    const Vec2 m = r.center();
    for (int i = firstVertex; i < list.VtxBuffer.Size; ++i) {
        ImVec2& p = list.VtxBuffer[i].pos;
        const float x = p.x - m.x, y = p.y - m.y;
        // The screen's y grows downwards: a turn that looks counter-clockwise.
        p = ImVec2(m.x + x * c + y * s, m.y - x * s + y * c);
    }
}

// The image's picture, cut to its fill; false when its sprite has none.
bool drawPicture(ImDrawList& list, ImFont* font, const Image& image, const ScreenRect& r,
                 bool held) {
    const int firstVertex = list.VtxBuffer.Size;
    using M = Image::FillMethod;
    const float amount = image.fillAmount();
    const bool linear = image.fillMethod == M::Horizontal || image.fillMethod == M::Vertical;
    if (linear && amount < 1.0f) {
        const ImVec2 min = image.fillMethod == M::Horizontal
                               ? im(r.min)
                               : ImVec2(r.min.x, r.max.y - r.size().y * amount);
        const ImVec2 max = image.fillMethod == M::Horizontal
                               ? ImVec2(r.min.x + r.size().x * amount, r.max.y)
                               : im(r.max);
        list.PushClipRect(min, max, true);
    }
    const bool drawn = drawSpriteIcon(image.sprite, {list, font, r, image.color, held});
    if (linear && amount < 1.0f) list.PopClipRect();
    if (drawn && !linear && amount < 1.0f) maskRadialFill(list, firstVertex, image, r);
    if (drawn) turnVertices(list, firstVertex, r, turnOnCanvas(image.gameObject()));
    return drawn;
}

// What a level button says: the number of its mission, over the level it belongs to
// ("Level2State0" is mission 1 of Level 2; the tutorial has one). Empty for other buttons.
struct LevelLabel {
    std::string mission, level;
};
std::optional<LevelLabel> levelLabel(const std::string& name) {
    auto all = [](const std::string& s, int (*test)(int)) {
        return std::all_of(s.begin(), s.end(),
                           [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
    };
    const std::size_t at = name.rfind("State");
    if (at == std::string::npos || at == 0) return std::nullopt;
    const std::string level = name.substr(0, at), state = name.substr(at + 5);
    if (state.empty() || state.size() > 3 || !all(state, ::isdigit) || !all(level, ::isalnum) ||
        !std::isalpha(static_cast<unsigned char>(level[0])))
        return std::nullopt;
    if (!std::isdigit(static_cast<unsigned char>(level.back())))
        return LevelLabel{spacedName(level), ""};
    return LevelLabel{std::to_string(std::stoi(state) + 1), spacedName(level)};
}

void drawLevelLabel(ImDrawList& list, ImFont* font, const ScreenRect& r, const LevelLabel& label,
                    float scale) {
    const float big =
        std::clamp(r.size().y * (label.level.empty() ? 0.2f : 0.45f), 12.0f, 120.0f * scale);
    centredText(list, font, big, r, label.mission, IM_COL32_WHITE);
    if (label.level.empty()) return;
    const float small = std::clamp(r.size().y * 0.13f, 10.0f, 40.0f * scale);
    const ScreenRect top{r.min, {r.max.x, r.min.y + r.size().y * 0.3f}};
    centredText(list, font, small, top, label.level, IM_COL32(255, 255, 255, 200));
}

// An image with its picture, or for a sprite with none a plate in its colour with its name.
void drawImage(ImDrawList& list, ImFont* font, const CanvasNode& node, const Image& image,
               bool held) {
    const GameObject& o = *node.object.get();
    const ScreenRect& r = node.rect;
    const float rounding = std::min(r.size().x, r.size().y) * 0.18f;
    const Color c = image.color;
    // A clear or empty picture is the game hiding it: nothing of it shows, not even its name.
    if (image.fillAmount() <= 0.0f || c.w < 0.05f) return;
    if (image.sprite.empty()) {
        drawFill(list, image, r, rgba(c), rounding * 0.3f);
        return;
    }
    // A picture under a label of its own (the options' switches) stays a plate: the label says
    // what it is, and the plate's colour, which the game sets, says whether it is on.
    const bool labelled = hasTextBelow(o);
    if (!labelled && drawPicture(list, font, image, r, held)) return;
    // A stand-in for the sprite: a dark plate edged in the image's colour.
    // Lifted towards grey, so a dark picture still shows against a dark backdrop.
    const Color plate =
        held ? Color(0.95f, 0.6f, 0.15f, 0.8f * c.w)
             : Color(glm::mix(Vec3(0.26f, 0.28f, 0.32f), Vec3(c), 0.2f), 0.65f * std::sqrt(c.w));
    drawFill(list, image, r, rgba(plate), rounding);
    list.AddRect(im(r.min), im(r.max), rgba(Color(Vec3(c), 0.85f * c.w)), rounding, 0,
                 std::max(1.5f, 3.0f * node.scale));
    // A button's picture stands for the button: its name says more than the sprite's.
    if (!labelled && r.size().y > 24) {
        centredText(list, font, std::clamp(r.size().x * 0.13f, 12.0f, 26.0f), r,
                    spacedName(o.getComponent<Button>() ? o.name() : image.sprite),
                    rgba(Color(1, 1, 1, 0.9f * std::max(c.w, 0.6f))));
    }
}

}  // namespace

void CanvasDrawer::draw(ImDrawList& list, const std::vector<CanvasNode>& nodes,
                        const GameObject* pressed) {
    for (const CanvasNode& node : nodes) {
        // Nodes with an empty object reference are skipped, so a null `pressed` matches none of
        // them.
        if (node.object) drawNode(list, node, node.object.get() == pressed);
    }
}

void CanvasDrawer::drawNode(ImDrawList& list, const CanvasNode& node, bool pressed) {
    const GameObject& o = *node.object.get();
    const ScreenRect& r = node.rect;
    const float rounding = std::min(r.size().x, r.size().y) * 0.18f;
    const Button* button = o.getComponent<Button>();
    const HudControl* control = o.getComponent<HudControl>();
    const bool held = pressed || (control && control->pressed());
    const Image* image = o.getComponent<Image>();
    if (image && !image->enabled()) image = nullptr;
    // A button always looks like one; a picture on it, while it shows, is drawn instead.
    if (button && button->enabled() && (!image || image->color.w < 0.05f)) {
        const Color face = !button->interactable ? Color(0.35f, 0.37f, 0.4f, 0.8f)
                           : pressed             ? Color(0.95f, 0.6f, 0.15f, 0.95f)
                                                 : Color(0.16f, 0.42f, 0.72f, 0.92f);
        list.AddRectFilled(im(r.min), im(r.max), rgba(face), rounding);
        list.AddRect(im(r.min), im(r.max), rgba(Color(1, 1, 1, 0.5f)), rounding, 0, 2.0f);
        const auto level = levelLabel(o.name());
        if (hasTextBelow(o)) {
            // The label child says it.
        } else if (level) {
            drawLevelLabel(list, font_, r, *level, node.scale);
        } else {
            centredText(list, font_,
                        std::clamp(std::min(30.0f * node.scale, r.size().x * 0.13f), 12.0f,
                                   r.size().y * 0.3f),
                        r, spacedName(o.name()), IM_COL32_WHITE);
        }
    } else if (image) {
        drawImage(list, font_, node, *image, held);
    } else if (const RawImage* raw = o.getComponent<RawImage>();
               raw && raw->enabled() && raw->color.w >= 0.05f) {
        const int firstVertex = list.VtxBuffer.Size;
        if (drawSpriteIcon(raw->texture, {list, font_, r, raw->color, held}))
            turnVertices(list, firstVertex, r, turnOnCanvas(o));
        else
            list.AddRectFilled(im(r.min), im(r.max), rgba(raw->color), rounding * 0.3f);
    }
    if (const Toggle* toggle = o.getComponent<Toggle>(); toggle && toggle->enabled()) {
        const float side = std::min(r.size().y, 40.0f * node.scale * 2);
        const ImVec2 a(r.min.x + 8, r.center().y - side / 2), b(a.x + side, a.y + side);
        list.AddRectFilled(a, b, rgba(Color(0.1f, 0.1f, 0.12f, 0.8f)), 4);
        if (toggle->isOn())
            list.AddRectFilled(ImVec2(a.x + side * 0.2f, a.y + side * 0.2f),
                               ImVec2(b.x - side * 0.2f, b.y - side * 0.2f),
                               rgba(Color(0.3f, 0.85f, 0.35f, 1)), 3);
    }
    if (const Slider* slider = o.getComponent<Slider>(); slider && slider->enabled()) {
        const float y = r.center().y, thick = std::max(4.0f, r.size().y * 0.2f);
        const float x = r.min.x + r.size().x * slider->normalizedValue();
        list.AddRectFilled(ImVec2(r.min.x, y - thick / 2), ImVec2(r.max.x, y + thick / 2),
                           rgba(Color(0.1f, 0.1f, 0.12f, 0.8f)), thick / 2);
        list.AddRectFilled(ImVec2(r.min.x, y - thick / 2), ImVec2(x, y + thick / 2),
                           rgba(Color(0.2f, 0.55f, 0.9f, 1)), thick / 2);
        list.AddCircleFilled(ImVec2(x, y), std::max(8.0f, r.size().y * 0.4f), IM_COL32_WHITE);
    }
    if (const Text* text = o.getComponent<Text>(); text && text->enabled() && !text->text.empty()) {
        const float size = std::max(6.0f, static_cast<float>(text->fontSize) * node.scale);
        const float wrap = std::max(r.size().x, size * 4);
        const ImVec2 extent = font_->CalcTextSizeA(size, FLT_MAX, wrap, text->text.c_str());
        const int a = static_cast<int>(text->alignment);
        const float x = a % 3 == 0   ? r.min.x
                        : a % 3 == 1 ? r.center().x - extent.x / 2
                                     : r.max.x - extent.x;
        const float y = a / 3 == 0   ? r.min.y
                        : a / 3 == 1 ? r.center().y - extent.y / 2
                                     : r.max.y - extent.y;
        const float shadow = std::max(1.0f, size * 0.06f);
        list.AddText(font_, size, ImVec2(x + shadow, y + shadow),
                     rgba(Color(0, 0, 0, 0.6f * text->color.w)), text->text.c_str(), nullptr, wrap);
        list.AddText(font_, size, ImVec2(x, y), rgba(text->color), text->text.c_str(), nullptr,
                     wrap);
    }
}

}  // namespace offroad
