/*
 * Keeps layer names and a table of colliding pairs, one 32-bit mask per layer, where bit b of row
 * a means that a and b collide. Names are turned into indices by a linear search, and masks are
 * built from those. A bad index throws on writing but reads as no name or no collision.
 */
#include "engine/scene/Layers.h"

#include <stdexcept>

namespace offroad {

Layers::Layers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    collisionMasks_.fill(0xFFFFFFFFu);
}

void Layers::setName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) throw std::out_of_range("layer index out of range");
    names_[layer] = std::move(name);
}

const std::string& Layers::name(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < kCount ? names_[layer] : none;
}

std::optional<int> Layers::index(std::string_view name) const {
    for (int i = 0; i < kCount; ++i) {
        if (!names_[i].empty() && names_[i] == name) return i;
    }
    return std::nullopt;
}

std::uint32_t Layers::mask(std::initializer_list<std::string_view> names) const {
    std::uint32_t m = 0;
    for (auto n : names) {
        // An unknown name adds no bit. "Water" and "UI" are layers 4 and 5, so together they give
        // 0x30.
        if (auto i = index(n)) m |= 1u << *i;
    }
    return m;
}

bool Layers::collides(int a, int b) const {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
    return (collisionMasks_[a] >> b) & 1u;
}

void Layers::setCollides(int a, int b, bool collide) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount)
        throw std::out_of_range("layer index out of range");
    // Both rows change together, so collides(a, b) and collides(b, a) agree.
    if (collide) {
        collisionMasks_[a] |= 1u << b;
        collisionMasks_[b] |= 1u << a;
    } else {
        collisionMasks_[a] &= ~(1u << b);
        collisionMasks_[b] &= ~(1u << a);
    }
}

}  // namespace offroad
