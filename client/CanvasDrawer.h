#pragma once

#include <vector>

#include "client/CanvasLayout.h"

struct ImDrawList;
struct ImFont;

namespace offroad {

// Draws laid-out canvases into a Dear ImGui draw list: images with their colour and fill
// (horizontal, vertical, radial), raw images, texts with size, colour and alignment, buttons,
// toggles and sliders. Sprites and textures are named, not loaded: the known names are drawn as
// vector pictures (SpriteIcons.h) in the image's colour, fill and turn; any other shows as a
// plate in its colour with the name on it.
class CanvasDrawer {
  public:
    explicit CanvasDrawer(ImFont* font) : font_(font) {}

    // `pressed` is the object a pointer holds down, drawn pressed.
    void draw(ImDrawList& list, const std::vector<CanvasNode>& nodes, const GameObject* pressed);

  private:
    void drawNode(ImDrawList& list, const CanvasNode& node, bool pressed);
    ImFont* font_;
};

}  // namespace offroad
