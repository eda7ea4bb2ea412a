#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace offroad {

// How much of the world a water surface shows in itself: a flat tinted surface, the scene
// mirrored in it, or the mirrored scene over what lies beneath the surface seen through it.
// Each mode costs more to draw than the one before: a reflection draws the scene once more,
// a refraction once more again.
enum class WaterMode { Simple = 0, Reflective = 1, Refractive = 2 };

// A water surface, drawn over the mesh renderer on its object. The renderer and its material
// carry the look; this carries what the water adds: its mode, the size of the textures the
// reflection and refraction are drawn into, and the tint and the wave motion of the surface.
class WaterSurface : public Component {
    OFFROAD_COMPONENT(WaterSurface)
  public:
    static constexpr int kAllLayers = -1;

    WaterMode waterMode = WaterMode::Refractive;
    // Which layers (bit masks) are drawn into the reflection and into the refraction.
    int reflectLayers = kAllLayers;
    int refractLayers = kAllLayers;
    int textureSize = 256;  // pixels a side of the reflection and refraction textures
    Color tint{0.2f, 0.35f, 0.35f, 0.8f};
    Vec2 waveSpeed{0.02f, 0.01f};  // texture offsets a second of the ripple layer
    float waveScale = 0.06f;       // how strongly the ripples bend the mirrored picture

    // What the surface draws this frame: a mode that needs a reflection draws one, a mode that
    // needs a refraction draws one too.
    bool drawsReflection() const { return waterMode != WaterMode::Simple; }
    bool drawsRefraction() const { return waterMode == WaterMode::Refractive; }
    // Seconds of rippling since the surface woke; the client offsets its ripple layer by
    // waveSpeed × this.
    float wavePhase() const { return phase_; }

    void update() override;

  private:
    float phase_ = 0;
};

}  // namespace offroad
