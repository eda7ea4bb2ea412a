/*
 * Generates the vertices of the basic shapes and reads or writes meshes as JSON. Round shapes
 * start as a profile of (height, radius) pairs, which rings sweeps around the Y axis; the
 * flat-sided ones list their points directly. Only points are made, with no triangle indices. Both
 * ways of reading a mesh end in recalculateBounds, so the box matches the vertices before the mesh
 * is handed over.
 */
#include "engine/render/Mesh.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <numbers>

#include "engine/scene/TypeRegistration.h"

namespace offroad {

namespace {

constexpr int kRingSegments = 16;

// Rings of `kRingSegments` points around the Y axis, one per (height, radius) pair.
std::vector<Vec3> rings(const std::vector<Vec2>& heightAndRadius) {
    std::vector<Vec3> out;
    for (const Vec2& hr : heightAndRadius) {
        for (int i = 0; i < kRingSegments; ++i) {
            // Segment 4 of 16 gives a quarter turn, so the point lies on +Z. The last segment
            // stops one step short of the full circle, which avoids repeating the first point.
            const float a =
                2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kRingSegments;
            out.push_back({hr.y * std::cos(a), hr.x, hr.y * std::sin(a)});
        }
    }
    return out;
}

// Latitude rings of a sphere of `radius`, centred `offset` up the Y axis, from `fromLat` to
// `toLat` (radians, -pi/2 is the bottom pole).
std::vector<Vec2> sphereRings(float radius, float offset, float fromLat, float toLat, int count) {
    std::vector<Vec2> out;
    // The end is inclusive, so `count` steps give count + 1 rings, and `count` must not be zero.
    // At a pole the radius is about 0 and the ring's 16 points practically coincide.
    for (int i = 0; i <= count; ++i) {
        const float lat = fromLat + (toLat - fromLat) * static_cast<float>(i) / count;
        out.push_back({offset + radius * std::sin(lat), radius * std::cos(lat)});
    }
    return out;
}

// Gives 3 axes x 2 sides x 4 corners = 24 points, so each of the 8 cube corners appears three
// times.
std::vector<Vec3> cube() {
    std::vector<Vec3> out;
    // Four corners per face, so faces could carry their own colours.
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-0.5f, 0.5f}) {
            for (float u : {-0.5f, 0.5f}) {
                for (float v : {-0.5f, 0.5f}) {
                    Vec3 p;
                    p[axis] = side;
                    // The two remaining axes follow cyclically: for axis 2 (Z), u goes to X and v
                    // to Y.
                    p[(axis + 1) % 3] = u;
                    p[(axis + 2) % 3] = v;
                    out.push_back(p);
                }
            }
        }
    }
    return out;
}

// An 11 x 11 grid of 121 points, one unit apart, from -5 to 5 on X and Z at height 0.
std::vector<Vec3> plane() {
    std::vector<Vec3> out;
    for (int z = 0; z <= 10; ++z) {
        for (int x = 0; x <= 10; ++x)
            out.push_back({static_cast<float>(x) - 5.0f, 0.0f, static_cast<float>(z) - 5.0f});
    }
    return out;
}

std::vector<Vec3> shapeVertices(std::string_view shape) {
    const float half = std::numbers::pi_v<float> / 2.0f;
    if (shape == "Cube") return cube();
    if (shape == "Quad")
        return {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
    if (shape == "Plane") return plane();
    // 8 steps make 9 rings, or 144 vertices, from the bottom pole to the top.
    if (shape == "Sphere") return rings(sphereRings(0.5f, 0.0f, -half, half, 8));
    if (shape == "Cylinder") return rings({{-1.0f, 0.5f}, {1.0f, 0.5f}});
    if (shape == "Capsule") {
        // The half spheres are centred at -0.5 and 0.5, so the capsule spans -1 to 1 in height.
        // Each equator keeps its own ring, and the gap between the two is the straight side.
        auto lower = sphereRings(0.5f, -0.5f, -half, 0.0f, 4);
        auto upper = sphereRings(0.5f, 0.5f, 0.0f, half, 4);
        lower.insert(lower.end(), upper.begin(), upper.end());
        return rings(lower);
    }
    // An empty list is how primitive recognises an unknown name.
    return {};
}

}  // namespace

std::optional<Mesh> Mesh::primitive(std::string_view shape) {
    Mesh mesh;
    mesh.vertices = shapeVertices(shape);
    if (mesh.vertices.empty()) return std::nullopt;
    mesh.name = std::string(shape);
    mesh.recalculateBounds();
    return mesh;
}

void FieldCodec<MeshPtr, void>::read(MeshPtr& m, const nlohmann::json& j, FieldReadContext& ctx) {
    if (j.is_null()) {
        m.reset();
        return;
    }
    if (j.is_string()) {
        auto mesh = Mesh::primitive(j.get<std::string>());
        if (!mesh) {
            throw FieldError{"unknown shape \"" + j.get<std::string>() +
                                 "\" (Cube, Sphere, Capsule, Cylinder, Plane or Quad)",
                             ""};
        }
        // Each mention of a shape makes a new mesh; unlike materials, meshes are not shared by
        // name.
        m = std::make_shared<Mesh>(std::move(*mesh));
        return;
    }
    if (!j.is_object()) detail::wrongType("a shape name or a mesh object", j);
    // Filled apart from `m`, so a failed read leaves the old mesh in place.
    auto mesh = std::make_shared<Mesh>();
    for (const auto& [key, value] : j.items()) {
        try {
            if (key == "name") {
                FieldCodec<std::string>::read(mesh->name, value, ctx);
            } else if (key == "vertices") {
                FieldCodec<std::vector<Vec3>>::read(mesh->vertices, value, ctx);
            } else if (key == "colors") {
                FieldCodec<std::vector<Color>>::read(mesh->colors, value, ctx);
            } else {
                throw FieldError{"unknown key \"" + key + "\" of a mesh", ""};
            }
        } catch (FieldError& e) {
            // An unknown key is already named in its message, so only the known keys are added to
            // the path.
            if (key == "name" || key == "vertices" || key == "colors") e.path = "." + key + e.path;
            throw;
        }
    }
    // Checked after the loop because either list may be read first. Four vertices accept four
    // colours or none, but not three.
    if (!mesh->colors.empty() && mesh->colors.size() != mesh->vertices.size())
        throw FieldError{"a mesh needs one colour per vertex or none", ".colors"};
    mesh->recalculateBounds();
    m = std::move(mesh);
}

// A primitive is written out as full geometry, not as its shape name. The box is left out because
// read computes it again.
nlohmann::json FieldCodec<MeshPtr, void>::write(const MeshPtr& m) {
    if (!m) return nullptr;
    return {{"name", m->name},
            {"vertices", FieldCodec<std::vector<Vec3>>::write(m->vertices)},
            {"colors", FieldCodec<std::vector<Color>>::write(m->colors)}};
}

const FieldKind& FieldCodec<MeshPtr, void>::kind() {
    static const detail::CodecKind<MeshPtr> kind;
    return kind;
}

}  // namespace offroad
