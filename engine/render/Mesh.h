#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"
#include "engine/scene/ComponentType.h"

namespace offroad {

// Geometry in its own space: vertices, optional per-vertex colours and the box around them.
// The box is what the visibility test uses; after moving vertices, recalculateBounds().
class Mesh {
  public:
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Color> colors;  // empty, or one per vertex
    Bounds bounds;

    void recalculateBounds() { bounds = Bounds::enclosing(vertices); }
    // The basic shapes scene files build on, at unit size: "Cube", "Sphere", "Capsule",
    // "Cylinder", "Plane", "Quad". Empty for an unknown name.
    static std::optional<Mesh> primitive(std::string_view shape);
};

using MeshPtr = std::shared_ptr<Mesh>;

// JSON: a primitive's name ("Quad"), or { "name", "vertices": [[x,y,z]...], "colors": [...] }.
template <class M, class Enable>
struct FieldCodec;

template <>
struct FieldCodec<MeshPtr, void> {
    // Compiled once, with the JSON library, in the type's own source.
    static const FieldKind& kind();
    static void read(MeshPtr& m, const nlohmann::json& j, FieldReadContext& ctx);
    static nlohmann::json write(const MeshPtr& m);
    // A copy shares the mesh until it asks for its own (MeshFilter::mesh()).
    static void copy(const MeshPtr& src, MeshPtr& dst, const ObjectRemap&) { dst = src; }
};

}  // namespace offroad
