#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace offroad {

// Something the main camera may draw. Its materials are shared (the scene's objects, one per
// slot) until the renderer asks for its own copy of one through material(), so a tint or fade
// meant for one object does not spread to every object using the same material.
//
// Each frame the visibility pass tells every component of the object when an enabled renderer
// of it lies in the main camera's view (Component::onWillRenderObject).
class Renderer : public Component {
    OFFROAD_COMPONENT(Renderer)
  public:
    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(const std::vector<MaterialPtr>& materials);
    // Slot 0, or null when the renderer has no material.
    MaterialPtr sharedMaterial() const;
    void setSharedMaterial(MaterialPtr material);

    // This renderer's own copy of the material in `slot`, made on first use; keep it to change
    // the look later. Throws EngineError when there is no material in that slot.
    MaterialPtr material(std::size_t slot = 0);
    // `material` becomes this renderer's own in `slot` (slot 0 is added when there are none).
    void setMaterial(MaterialPtr material, std::size_t slot = 0);

    // The world-space box the renderer covers.
    virtual Bounds bounds() const;
    // Whether the last visibility pass found it in the main camera's view.
    bool isVisible() const { return visible_; }

    // A renderer takes part in the visibility pass while it is enabled on an active object; a
    // class that has its own onEnable or onDisable calls these as well.
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  protected:
    Renderer() = default;

  private:
    friend class Visibility;
    void requireSlot(std::size_t slot) const;

    std::vector<MaterialPtr> materials_;
    std::vector<bool> ownsMaterial_;
    bool visible_ = false;
    std::uint64_t order_ = 0;             // the visibility pass's order: when it woke
    std::size_t slot_ = ~std::size_t{0};  // where in the pass's list, while in it
};

}  // namespace offroad
