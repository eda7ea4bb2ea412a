/*
 * Keeps a renderer's material slots and reports its waking, enabling and disabling to the
 * runtime's Visibility service. materials_ and ownsMaterial_ run in parallel, one flag per slot; a
 * set flag means material() hands the slot's material out without cloning it. Setting shared
 * materials clears the flags, while material() and setMaterial() set them.
 */
#include "engine/render/Renderer.h"

#include <string>

#include "engine/core/EngineError.h"
#include "engine/render/Visibility.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Renderer, Component) {
    t.property("materials", &Renderer::sharedMaterials, &Renderer::setSharedMaterials);
}

void Renderer::awake() {
    // Gives the renderer the order number that Visibility::enable() compares, so this has to run
    // before onEnable().
    runtime().service<Visibility>().add(*this);
}

void Renderer::onEnable() {
    runtime().service<Visibility>().enable(*this);
}

void Renderer::onDisable() {
    runtime().service<Visibility>().disable(*this);
}

void Renderer::setSharedMaterials(const std::vector<MaterialPtr>& materials) {
    materials_ = materials;
    // Even the same materials set again count as shared, so the next material() clones anew.
    ownsMaterial_.assign(materials_.size(), false);
}

MaterialPtr Renderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::setSharedMaterial(MaterialPtr material) {
    if (materials_.empty()) {
        setSharedMaterials({std::move(material)});
        return;
    }
    materials_.front() = std::move(material);
    ownsMaterial_.front() = false;
}

void Renderer::requireSlot(std::size_t slot) const {
    if (slot < materials_.size()) return;
    throw EngineError("the renderer on " + gameObject().path() + " has " +
                      std::to_string(materials_.size()) + " material slots, no slot " +
                      std::to_string(slot));
}

MaterialPtr Renderer::material(std::size_t slot) {
    requireSlot(slot);
    MaterialPtr& m = materials_[slot];
    if (!m) {
        throw EngineError("the renderer on " + gameObject().path() + " has no material in slot " +
                          std::to_string(slot));
    }
    // With "Tyre" in the slot, the first call swaps in "Tyre (Instance)" and later calls return
    // that copy.
    if (!ownsMaterial_[slot]) {
        m = m->clone();
        ownsMaterial_[slot] = true;
    }
    return m;
}

void Renderer::setMaterial(MaterialPtr material, std::size_t slot) {
    // An empty renderer gains slot 0 only; any other slot still throws in requireSlot().
    if (materials_.empty() && slot == 0) setSharedMaterials({nullptr});
    requireSlot(slot);
    materials_[slot] = std::move(material);
    ownsMaterial_[slot] = true;
}

Bounds Renderer::bounds() const {
    return {transform().position(), Vec3(0.0f)};
}

}  // namespace offroad
