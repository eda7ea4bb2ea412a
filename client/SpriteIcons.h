#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "client/CanvasLayout.h"

struct ImDrawList;
struct ImFont;

namespace offroad {

// The pictures behind the sprite names the content uses, drawn as vector shapes, since the game
// ships no image files. Each is drawn in the image's colour (its ink) into the rectangle the
// canvas gives it; the caller clips the result to the image's fill.
struct IconPaint {
    ImDrawList& list;
    ImFont* font;
    ScreenRect rect;
    Color ink;
    bool held = false;  // a control the pointer holds down lights up
};

// `c` as Dear ImGui packs a colour (an ImU32), each channel clamped to 0..1.
unsigned int rgba(const Color& c);

// Draws the picture for `sprite`; false, drawing nothing, for a name with no picture.
bool drawSpriteIcon(std::string_view sprite, const IconPaint& paint);

// Every name with a picture, in order.
std::vector<std::string> spriteIconNames();

}  // namespace offroad
