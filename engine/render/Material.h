#pragma once

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/ComponentType.h"

namespace offroad {

// How a surface looks: a shader by name, a main colour and named shader inputs (floats such
// as "_Blend", texture offsets such as "_MainTex"). Materials are shared: every renderer and
// field naming the same material in a scene holds the one object, so a change shows wherever
// it is used. A renderer's own copy comes from Renderer::material().
class Material {
  public:
    explicit Material(std::string name, std::string shader = "Standard");

    const std::string& name() const { return name_; }
    const std::string& shader() const { return shader_; }
    void setShader(std::string shader) { shader_ = std::move(shader); }

    Color color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }

    // A float the material was never given reads 0, as an unset shader input does.
    float getFloat(std::string_view property) const;
    void setFloat(std::string_view property, float value);
    bool hasFloat(std::string_view property) const;

    Vec2 textureOffset(std::string_view texture) const;
    void setTextureOffset(std::string_view texture, const Vec2& offset);

    // A separate material with the same look, named "<name> (Instance)".
    std::shared_ptr<Material> clone() const;

    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Vec2, std::less<>>& textureOffsets() const { return offsets_; }

  private:
    std::string name_;
    std::string shader_;
    Color color_{1.0f};
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vec2, std::less<>> offsets_;
};

using MaterialPtr = std::shared_ptr<Material>;

// Scene files name a material ("Tyre") or define it:
//   { "name": "Tyre", "shader": "Standard", "color": [r, g, b, a],
//     "floats": { "_Blend": 0 }, "textureOffsets": { "_MainTex": [u, v] } }
// Every mention of a name in one runtime gives the same material; a definition sets its look.
template <class M, class Enable>
struct FieldCodec;

template <>
struct FieldCodec<MaterialPtr, void> {
    // Compiled once, with the JSON library, in the type's own source.
    static const FieldKind& kind();
    static void read(MaterialPtr& m, const nlohmann::json& j, FieldReadContext& ctx);
    static nlohmann::json write(const MaterialPtr& m);
    // Copies of a template share the original's materials, as the original's users do.
    static void copy(const MaterialPtr& src, MaterialPtr& dst, const ObjectRemap&) { dst = src; }
};

}  // namespace offroad
