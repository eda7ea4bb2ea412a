#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace offroad {

// The 32 named layers and which pairs of them collide. Layer 2 is the one ray casts ignore by
// default; a game adds its own names on top of the built-in ones.
class Layers {
  public:
    static constexpr int kCount = 32;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr std::uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycast);

    Layers();

    void setName(int layer, std::string name);
    const std::string& name(int layer) const;
    std::optional<int> index(std::string_view name) const;
    std::uint32_t mask(std::initializer_list<std::string_view> names) const;

    bool collides(int a, int b) const;
    void setCollides(int a, int b, bool collide);

  private:
    std::array<std::string, kCount> names_;
    std::array<std::uint32_t, kCount> collisionMasks_;
};

}  // namespace offroad
