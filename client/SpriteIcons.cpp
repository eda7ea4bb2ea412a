#include "client/SpriteIcons.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <unordered_map>

namespace offroad {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Unit coordinates on a picture: (0, 0) its top left, (1, 1) its bottom right, over either the
// largest square in the middle of the rectangle (round and square glyphs) or the whole of it
// (bars, frames, pedals). Every colour is the image's ink scaled, so a faded image fades whole.
struct Pen {
    ImDrawList& list;
    ImFont* font;
    ImVec2 origin;
    ImVec2 extent;
    Color ink;
    bool held;

    static Pen square(const IconPaint& p) {
        const float side = std::min(p.rect.size().x, p.rect.size().y);
        const Vec2 c = p.rect.center();
        return {p.list, p.font, {c.x - side / 2, c.y - side / 2}, {side, side}, p.ink, p.held};
    }
    static Pen whole(const IconPaint& p) {
        return {p.list, p.font, {p.rect.min.x, p.rect.min.y}, {p.rect.size().x, p.rect.size().y},
                p.ink,  p.held};
    }

    ImVec2 at(float x, float y) const { return {origin.x + x * extent.x, origin.y + y * extent.y}; }
    // A length in units of the shorter side, for radii and line widths.
    float len(float t) const { return t * std::min(extent.x, extent.y); }
    // The ink at `alpha` of its own opacity.
    ImU32 color(float alpha = 1.0f) const { return rgba(Color(Vec3(ink), ink.w * alpha)); }
    // A colour of the picture's own, faded with the ink.
    ImU32 paint(const Vec3& rgb, float alpha = 1.0f) const {
        return rgba(Color(rgb, ink.w * alpha));
    }
    // The dark of shadows and grooves.
    ImU32 dark(float alpha = 0.8f) const { return paint(Vec3(0.07f, 0.08f, 0.09f), alpha); }

    void line(float x0, float y0, float x1, float y1, float width, ImU32 c) const {
        list.AddLine(at(x0, y0), at(x1, y1), c, len(width));
    }
    void disc(float x, float y, float r, ImU32 c) const {
        list.AddCircleFilled(at(x, y), len(r), c);
    }
    void ring(float x, float y, float r, float width, ImU32 c) const {
        list.AddCircle(at(x, y), len(r), c, 0, len(width));
    }
    // Corners rounded by under two pixels are drawn square: a rounded box costs dozens of
    // triangles, a square one two.
    void box(float x0, float y0, float x1, float y1, float rounding, ImU32 c) const {
        const float r = len(rounding);
        list.AddRectFilled(at(x0, y0), at(x1, y1), c, r < 2.0f ? 0.0f : r);
    }
    // The outline of a box, its stroke wholly inside the box.
    void frame(float x0, float y0, float x1, float y1, float rounding, float width, ImU32 c) const {
        const float half = len(width) / 2;
        const ImVec2 a = at(x0, y0), b = at(x1, y1);
        list.AddRect(ImVec2(a.x + half, a.y + half), ImVec2(b.x - half, b.y - half), c,
                     len(rounding), 0, len(width));
    }
    void triangle(ImVec2 a, ImVec2 b, ImVec2 c, ImU32 col) const {
        list.AddTriangleFilled(at(a.x, a.y), at(b.x, b.y), at(c.x, c.y), col);
    }
    void quad(ImVec2 a, ImVec2 b, ImVec2 c, ImVec2 d, ImU32 col) const {
        list.AddQuadFilled(at(a.x, a.y), at(b.x, b.y), at(c.x, c.y), at(d.x, d.y), col);
    }
    // An arc from angle `from` to `to` (radians, clockwise on screen from +x).
    void arc(float x, float y, float r, float from, float to, float width, ImU32 c) const {
        list.PathArcTo(at(x, y), len(r), from, to);
        list.PathStroke(c, 0, len(width));
    }
    // Text centred on (x, y), `size` in units of the shorter side.
    void text(float x, float y, float size, const char* t, ImU32 c) const {
        const float px = len(size);
        const ImVec2 s = font->CalcTextSizeA(px, FLT_MAX, 0.0f, t);
        const ImVec2 p = at(x, y);
        list.AddText(font, px, ImVec2(p.x - s.x / 2, p.y - s.y / 2), c, t);
    }
};

// The round dark button most HUD glyphs sit on, so a light glyph reads against sky and grass;
// it lights up while held.
void backdrop(const Pen& p) {
    const ImU32 fill = p.held ? p.paint(Vec3(0.95f, 0.6f, 0.15f), 0.8f) : p.dark(0.45f);
    p.disc(0.5f, 0.5f, 0.47f, fill);
}

void steeringWheel(const Pen& p) {
    backdrop(p);
    p.ring(0.5f, 0.5f, 0.37f, 0.09f, p.color());
    for (const float angle : {0.0f, kPi, kPi / 2}) {
        const float c = std::cos(angle), s = std::sin(angle);
        p.line(0.5f + 0.1f * c, 0.5f + 0.1f * s, 0.5f + 0.35f * c, 0.5f + 0.35f * s, 0.085f,
               p.color(0.9f));
    }
    p.disc(0.5f, 0.5f, 0.13f, p.color());
    p.disc(0.5f, 0.5f, 0.07f, p.dark(0.5f));
    // The straight-ahead mark on the rim.
    p.line(0.5f, 0.09f, 0.5f, 0.18f, 0.06f, p.paint(Vec3(0.95f, 0.45f, 0.1f)));
}

// A foot pedal: a rounded plate with tread ribs, hinged at its foot.
void pedal(const Pen& p, int ribs) {
    const ImU32 plate =
        p.held ? p.paint(Vec3(0.95f, 0.6f, 0.15f), 0.95f)
               : p.paint(glm::mix(Vec3(0.22f, 0.23f, 0.25f), Vec3(p.ink), 0.45f), 0.9f);
    p.box(0.1f, 0.04f, 0.9f, 0.86f, 0.12f, plate);
    const float top = 0.14f, bottom = 0.76f;
    for (int i = 0; i < ribs; ++i) {
        const float y = top + (bottom - top) * (static_cast<float>(i) + 0.5f) / ribs;
        p.box(0.2f, y - 0.025f, 0.8f, y + 0.025f, 0.02f, p.dark(0.75f));
    }
    p.box(0.35f, 0.86f, 0.65f, 0.96f, 0.02f, p.dark(0.7f));
}

void arrow(const Pen& p, bool left) {
    backdrop(p);
    const float tip = left ? 0.2f : 0.8f, back = left ? 0.56f : 0.44f, tail = 1.0f - tip;
    p.triangle({tip, 0.5f}, {back, 0.24f}, {back, 0.76f}, p.color());
    p.box(std::min(back, tail), 0.41f, std::max(back, tail), 0.59f, 0.02f, p.color());
}

void handbrake(const Pen& p) {
    backdrop(p);
    p.ring(0.5f, 0.5f, 0.22f, 0.05f, p.color());
    p.text(0.5f, 0.5f, 0.28f, "P", p.color());
    p.arc(0.5f, 0.5f, 0.32f, kPi * 0.72f, kPi * 1.28f, 0.05f, p.color());
    p.arc(0.5f, 0.5f, 0.32f, -kPi * 0.28f, kPi * 0.28f, 0.05f, p.color());
}

void boost(const Pen& p) {
    backdrop(p);
    const ImU32 bolt = p.paint(glm::mix(Vec3(1.0f, 0.8f, 0.2f), Vec3(p.ink), 0.3f));
    p.triangle({0.62f, 0.1f}, {0.28f, 0.56f}, {0.56f, 0.5f}, bolt);
    p.triangle({0.44f, 0.46f}, {0.72f, 0.42f}, {0.36f, 0.9f}, bolt);
}

// A ring the image's radial fill sweeps round; `crown` adds a stopwatch's button on top.
void timerRing(const Pen& p, bool crown) {
    // In fine segments: the fill cuts the ring vertex by vertex.
    p.list.AddCircle(p.at(0.5f, 0.55f), p.len(0.36f), p.color(), 64, p.len(0.12f));
    if (crown) {
        p.box(0.44f, 0.04f, 0.56f, 0.13f, 0.02f, p.color());
        for (int i = 0; i < 12; ++i) {
            const float a = kPi * 2 * static_cast<float>(i) / 12;
            p.line(0.5f + 0.22f * std::cos(a), 0.55f + 0.22f * std::sin(a),
                   0.5f + 0.26f * std::cos(a), 0.55f + 0.26f * std::sin(a), 0.025f, p.color(0.8f));
        }
    }
}

// The edge of the windscreen seen from the driver's seat: roof lining, pillars and mirror. The
// vehicle's own cab and dashboard are in the 3D view, and the controls along the bottom of the
// screen stay clear, so the frame keeps to the top and the sides.
void cockpitFrame(const Pen& p) {
    const ImU32 trim = p.paint(Vec3(0.1f, 0.1f, 0.11f), 0.9f);
    p.box(0.0f, 0.0f, 1.0f, 0.045f, 0.0f, trim);
    p.quad({0.0f, 0.0f}, {0.07f, 0.0f}, {0.025f, 0.62f}, {0.0f, 0.62f}, trim);
    p.quad({0.93f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.62f}, {0.975f, 0.62f}, trim);
    p.box(0.45f, 0.045f, 0.55f, 0.1f, 0.01f, trim);
    p.box(0.455f, 0.05f, 0.545f, 0.095f, 0.01f, p.paint(Vec3(0.45f, 0.55f, 0.65f), 0.9f));
}

// The knob sits on one slot of the gate; the slots are drawn after it, so they keep to
// outlines and letters and the chosen slot's letter shows on the knob.
void leverKnob(const Pen& p) {
    // Its dark rim is a disc under it: cheaper than a stroked ring.
    p.disc(0.5f, 0.5f, 0.42f, p.dark(0.9f));
    p.disc(0.5f, 0.5f, 0.37f, p.paint(glm::mix(Vec3(0.5f, 0.08f, 0.06f), Vec3(p.ink), 0.15f)));
    p.disc(0.42f, 0.4f, 0.15f, p.paint(Vec3(1.0f), 0.25f));
}

void leverSlot(const Pen& p, const char* letter) {
    p.line(0.5f, 0.0f, 0.5f, 0.1f, 0.16f, p.dark(0.6f));
    p.line(0.5f, 0.9f, 0.5f, 1.0f, 0.16f, p.dark(0.6f));
    p.frame(0.08f, 0.08f, 0.92f, 0.92f, 0.18f, 0.05f, p.color(0.75f));
    p.text(0.5f, 0.5f, 0.42f, letter, p.color());
}

// An inclinometer: the vehicle from the side on a level line; the game turns it with the pitch.
void pitchIndicator(const Pen& p) {
    backdrop(p);
    p.line(0.1f, 0.66f, 0.9f, 0.66f, 0.02f, p.color(0.5f));
    p.box(0.18f, 0.4f, 0.82f, 0.56f, 0.03f, p.color());
    p.box(0.52f, 0.26f, 0.76f, 0.42f, 0.03f, p.color());
    p.box(0.57f, 0.3f, 0.71f, 0.38f, 0.01f, p.dark(0.6f));
    for (const float x : {0.33f, 0.67f}) {
        p.disc(x, 0.58f, 0.1f, p.color());
        p.disc(x, 0.58f, 0.065f, p.dark(0.9f));
    }
}

// A bar that grows from the left, green into red, with the ink over it as a sheen.
void gaugeBar(const Pen& p, const Vec3& low, const Vec3& high, float top, float bottom) {
    const ImVec2 a = p.at(0.0f, top), b = p.at(1.0f, bottom);
    const ImU32 l = p.paint(low, 0.95f), h = p.paint(high, 0.95f);
    p.list.AddRectFilledMultiColor(a, b, l, h, h, l);
    p.list.AddRectFilled(a, ImVec2(b.x, a.y + (b.y - a.y) * 0.35f), p.color(0.3f));
    p.list.AddRect(a, b, p.dark(0.7f), 0.0f, 0, 1.5f);
}

void rpmBar(const Pen& p) {
    gaugeBar(p, Vec3(0.25f, 0.8f, 0.3f), Vec3(0.95f, 0.35f, 0.15f), 0.38f, 0.62f);
    for (int i = 1; i < 8; ++i) {
        const float x = static_cast<float>(i) / 8;
        p.line(x, 0.38f, x, 0.62f, 0.02f, p.dark(0.5f));
    }
}

void hook(const Pen& p) {
    backdrop(p);
    const ImU32 c = p.color();
    p.ring(0.55f, 0.19f, 0.07f, 0.045f, c);
    p.line(0.55f, 0.26f, 0.55f, 0.6f, 0.075f, c);
    p.arc(0.43f, 0.6f, 0.12f, 0.0f, kPi, 0.075f, c);
    p.triangle({0.24f, 0.62f}, {0.37f, 0.62f}, {0.28f, 0.46f}, c);
}

void camera(const Pen& p) {
    backdrop(p);
    p.box(0.36f, 0.27f, 0.54f, 0.36f, 0.02f, p.color());
    p.box(0.2f, 0.34f, 0.8f, 0.72f, 0.06f, p.color());
    p.disc(0.5f, 0.53f, 0.14f, p.dark(0.9f));
    p.ring(0.5f, 0.53f, 0.09f, 0.03f, p.color(0.8f));
    p.disc(0.71f, 0.41f, 0.03f, p.dark(0.7f));
}

// A padlock centred on (x, y), `s` its size in units.
void padlock(const Pen& p, float x, float y, float s, ImU32 metal) {
    p.arc(x, y - 0.06f * s, 0.14f * s, kPi, 2 * kPi, 0.06f * s, metal);
    // The legs reach into the arc's ends, so no seam shows where their soft edges meet.
    p.line(x - 0.14f * s, y - 0.09f * s, x - 0.14f * s, y + 0.02f * s, 0.06f * s, metal);
    p.line(x + 0.14f * s, y - 0.09f * s, x + 0.14f * s, y + 0.02f * s, 0.06f * s, metal);
    p.box(x - 0.22f * s, y, x + 0.22f * s, y + 0.3f * s, 0.04f * s, metal);
    p.disc(x, y + 0.12f * s, 0.045f * s, p.dark(0.9f));
    p.box(x - 0.018f * s, y + 0.12f * s, x + 0.018f * s, y + 0.22f * s, 0.0f, p.dark(0.9f));
}

void cameraLock(const Pen& p) {
    backdrop(p);
    padlock(p, 0.5f, 0.45f, 1.0f, p.color());
}

// A locked level: the image is a dark cover over the button, the lock on it light.
void lockCover(const Pen& p) {
    p.box(0.0f, 0.0f, 1.0f, 1.0f, 0.18f, p.color());
    p.frame(0.0f, 0.0f, 1.0f, 1.0f, 0.18f, 0.02f, p.paint(Vec3(0.6f), 0.5f));
    const float side = std::min(p.extent.x, p.extent.y);
    const Pen square{p.list,
                     p.font,
                     {p.origin.x + (p.extent.x - side) / 2, p.origin.y + (p.extent.y - side) / 2},
                     {side, side},
                     Color(Vec3(0.85f), std::min(1.0f, p.ink.w / 0.6f)),
                     p.held};
    padlock(square, 0.5f, 0.4f, 1.1f, square.color());
}

void pause(const Pen& p) {
    backdrop(p);
    p.box(0.33f, 0.27f, 0.45f, 0.73f, 0.03f, p.color());
    p.box(0.55f, 0.27f, 0.67f, 0.73f, 0.03f, p.color());
}

void heatFill(const Pen& p) {
    gaugeBar(p, Vec3(1.0f, 0.8f, 0.2f), Vec3(0.9f, 0.15f, 0.1f), 0.0f, 1.0f);
}

void progressBar(const Pen& p) {
    gaugeBar(p, Vec3(0.2f, 0.5f, 0.85f), Vec3(0.35f, 0.75f, 0.95f), 0.0f, 1.0f);
}

// The frame the bleeding bar runs down in.
void bleedFrame(const Pen& p) {
    const float h = std::min(p.extent.x, p.extent.y);
    p.box(0.0f, 0.0f, 1.0f, 1.0f, 0.3f, p.dark(0.45f));
    p.frame(0.0f, 0.0f, 1.0f, 1.0f, 0.3f, std::max(2.0f / h, 0.08f),
            p.paint(Vec3(0.85f, 0.15f, 0.12f)));
}

void crosshair(const Pen& p) {
    const ImU32 c = p.color();
    p.ring(0.5f, 0.5f, 0.28f, 0.04f, c);
    p.line(0.5f, 0.06f, 0.5f, 0.3f, 0.04f, c);
    p.line(0.5f, 0.7f, 0.5f, 0.94f, 0.04f, c);
    p.line(0.06f, 0.5f, 0.3f, 0.5f, 0.04f, c);
    p.line(0.7f, 0.5f, 0.94f, 0.5f, 0.04f, c);
    p.disc(0.5f, 0.5f, 0.04f, c);
}

void fireButton(const Pen& p) {
    const ImU32 fill =
        p.held ? p.paint(Vec3(0.95f, 0.6f, 0.15f), 0.9f) : p.paint(Vec3(0.75f, 0.12f, 0.1f), 0.75f);
    p.disc(0.5f, 0.5f, 0.47f, fill);
    p.ring(0.5f, 0.5f, 0.47f, 0.03f, p.color(0.7f));
    // A shell, nose up.
    p.disc(0.5f, 0.36f, 0.1f, p.color());
    p.box(0.4f, 0.36f, 0.6f, 0.72f, 0.0f, p.color());
    p.box(0.37f, 0.7f, 0.63f, 0.77f, 0.01f, p.color());
    p.line(0.4f, 0.5f, 0.6f, 0.5f, 0.03f, p.dark(0.6f));
}

void closeCross(const Pen& p) {
    backdrop(p);
    p.line(0.32f, 0.32f, 0.68f, 0.68f, 0.09f, p.color());
    p.line(0.68f, 0.32f, 0.32f, 0.68f, 0.09f, p.color());
}

// The ring round the chosen steering kind: an open frame, so the choice shows through.
void selector(const Pen& p) {
    p.frame(0.02f, 0.02f, 0.98f, 0.98f, 0.12f, 0.05f,
            p.paint(glm::mix(Vec3(1.0f, 0.78f, 0.2f), Vec3(p.ink), 0.2f)));
}

// The face of whoever speaks in the info panel.
void avatar(const Pen& p) {
    p.box(0.0f, 0.0f, 1.0f, 1.0f, 0.1f, p.paint(Vec3(0.24f, 0.33f, 0.42f)));
    const ImU32 person = p.paint(Vec3(0.86f, 0.84f, 0.8f));
    p.disc(0.5f, 0.38f, 0.18f, person);
    p.list.PathArcTo(p.at(0.5f, 0.98f), p.len(0.36f), kPi, 2 * kPi);
    p.list.PathFillConvex(person);
}

// The backdrop of the info panel: a plain dark band in its colour.
void panel(const Pen& p) {
    p.box(0.0f, 0.0f, 1.0f, 1.0f, 0.04f, p.color());
}

// The engine-heat warning: a thermometer; the game squeezes it sideways.
void thermometer(const Pen& p) {
    const ImU32 glass = p.paint(Vec3(0.92f)), red = p.paint(Vec3(0.9f, 0.15f, 0.1f));
    const float bulb = std::min(0.45f * p.extent.x, 0.2f * p.extent.y);
    const ImVec2 centre(p.origin.x + p.extent.x / 2, p.origin.y + p.extent.y - bulb);
    const float tube = bulb * 0.55f;
    p.list.AddRectFilled(ImVec2(centre.x - tube, p.origin.y), ImVec2(centre.x + tube, centre.y),
                         glass, tube);
    p.list.AddCircleFilled(centre, bulb, glass);
    p.list.AddRectFilled(ImVec2(centre.x - tube * 0.45f, p.origin.y + p.extent.y * 0.3f), centre,
                         red);
    p.list.AddCircleFilled(centre, bulb * 0.65f, red);
}

// A toothed wheel behind the stopwatch's ring, turned by the game.
void cog(const Pen& p) {
    const ImU32 metal = p.paint(glm::mix(Vec3(0.7f, 0.72f, 0.75f), Vec3(p.ink), 0.3f), 0.9f);
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kTeeth;
        const float c = std::cos(a), s = std::sin(a);
        auto at = [&](float along, float across) {
            return ImVec2(0.5f + c * along - s * across, 0.5f + s * along + c * across);
        };
        p.quad(at(0.25f, -0.07f), at(0.46f, -0.05f), at(0.46f, 0.05f), at(0.25f, 0.07f), metal);
    }
    p.disc(0.5f, 0.5f, 0.33f, metal);
    p.disc(0.5f, 0.5f, 0.12f, p.dark(0.8f));
}

enum class Fit { Square, Whole };

struct Icon {
    Fit fit;
    std::function<void(const Pen&)> draw;
};

// Every picture, by the sprite name the content gives it.
const std::unordered_map<std::string_view, Icon>& icons() {
    using F = Fit;
    static const std::unordered_map<std::string_view, Icon> table = {
        {"SteeringWheel", {F::Square, steeringWheel}},
        {"PedalGas", {F::Whole, [](const Pen& p) { pedal(p, 6); }}},
        {"PedalBrake", {F::Whole, [](const Pen& p) { pedal(p, 4); }}},
        {"ArrowLeft", {F::Square, [](const Pen& p) { arrow(p, true); }}},
        {"ArrowRight", {F::Square, [](const Pen& p) { arrow(p, false); }}},
        {"Handbrake", {F::Square, handbrake}},
        {"Boost", {F::Square, boost}},
        {"OrbitTimer", {F::Square, [](const Pen& p) { timerRing(p, false); }}},
        {"StopwatchRing", {F::Square, [](const Pen& p) { timerRing(p, true); }}},
        {"CockpitFrame", {F::Whole, cockpitFrame}},
        {"LeverKnob", {F::Square, leverKnob}},
        {"LeverSlotHigh", {F::Square, [](const Pen& p) { leverSlot(p, "H"); }}},
        {"LeverSlotNormal", {F::Square, [](const Pen& p) { leverSlot(p, "N"); }}},
        {"LeverSlotReverse", {F::Square, [](const Pen& p) { leverSlot(p, "R"); }}},
        {"PitchIndicator", {F::Square, pitchIndicator}},
        {"RpmBar", {F::Whole, rpmBar}},
        {"HookButton", {F::Square, hook}},
        {"CameraSwitch", {F::Square, camera}},
        {"CameraLock", {F::Square, cameraLock}},
        {"lock", {F::Whole, lockCover}},
        {"Pause", {F::Square, pause}},
        {"HeatFill", {F::Whole, heatFill}},
        {"bar", {F::Whole, progressBar}},
        {"BleedFrame", {F::Whole, bleedFrame}},
        {"Crosshair", {F::Square, crosshair}},
        {"FireButton", {F::Square, fireButton}},
        {"Close", {F::Square, closeCross}},
        {"Selector", {F::Whole, selector}},
        {"InfoAvatar", {F::Square, avatar}},
        {"InfoPanel", {F::Whole, panel}},
        {"HeatIcon", {F::Whole, thermometer}},
        {"StopwatchGear", {F::Square, cog}},
        {"StopwatchGearSmall", {F::Square, cog}},
    };
    return table;
}

}  // namespace

ImU32 rgba(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(std::clamp(c.x, 0.0f, 1.0f), std::clamp(c.y, 0.0f, 1.0f),
               std::clamp(c.z, 0.0f, 1.0f), std::clamp(c.w, 0.0f, 1.0f)));
}

bool drawSpriteIcon(std::string_view sprite, const IconPaint& paint) {
    const auto found = icons().find(sprite);
    if (found == icons().end()) return false;
    const Icon& icon = found->second;
    icon.draw(icon.fit == Fit::Square ? Pen::square(paint) : Pen::whole(paint));
    return true;
}

std::vector<std::string> spriteIconNames() {
    std::vector<std::string> names;
    for (const auto& [name, icon] : icons())
        names.emplace_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace offroad
