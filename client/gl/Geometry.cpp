#include "client/gl/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/physics/Terrain.h"
#include "engine/render/Mesh.h"

namespace offroad {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kSegments = 24;
constexpr int kTerrainCells = 128;

void addQuad(Geometry& g, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    g.indices.insert(g.indices.end(), {a, b, c, a, c, d});
}

Geometry cube() {
    Geometry g;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            Vec3 n(0.0f);
            n[axis] = side;
            const auto base = static_cast<std::uint32_t>(g.vertices.size());
            for (auto [u, v] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
                Vec3 p;
                p[axis] = 0.5f * side;
                p[(axis + 1) % 3] = 0.5f * static_cast<float>(u);
                p[(axis + 2) % 3] = 0.5f * static_cast<float>(v);
                g.vertices.push_back({p, n});
            }
            addQuad(g, base, base + 1, base + 2, base + 3);
        }
    }
    return g;
}

// A surface of revolution about y through (radius, height) profile points, with the normals
// the profile gives; rings are joined into quads.
Geometry lathe(const std::vector<Vec2>& profile, const std::vector<Vec2>& normals) {
    Geometry g;
    for (std::size_t r = 0; r < profile.size(); ++r) {
        for (int i = 0; i <= kSegments; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / kSegments;
            const float c = std::cos(a), s = std::sin(a);
            g.vertices.push_back(
                {{profile[r].x * c, profile[r].y, profile[r].x * s},
                 glm::normalize(Vec3(normals[r].x * c, normals[r].y, normals[r].x * s) +
                                Vec3(0.0f, 1e-6f, 0.0f))});
        }
    }
    const auto ring = static_cast<std::uint32_t>(kSegments + 1);
    for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(kSegments); ++i)
            addQuad(g, r * ring + i, r * ring + i + 1, (r + 1) * ring + i + 1, (r + 1) * ring + i);
    }
    return g;
}

// Latitude rings of a sphere of radius 0.5 whose upper and lower halves sit `stretch` apart.
Geometry roundShape(float stretch) {
    std::vector<Vec2> profile, normals;
    const int rings = 12;
    for (int i = 0; i <= rings; ++i) {
        const float lat = -kPi / 2 + kPi * static_cast<float>(i) / rings;
        const float offset = (i <= rings / 2 ? -stretch : stretch) / 2;
        profile.push_back({0.5f * std::cos(lat), 0.5f * std::sin(lat) + offset});
        normals.push_back({std::cos(lat), std::sin(lat)});
        if (stretch > 0 && i == rings / 2) {
            profile.push_back({0.5f, stretch / 2});
            normals.push_back({1.0f, 0.0f});
        }
    }
    return lathe(profile, normals);
}

Geometry cylinder() {
    Geometry g = lathe({{0, -1}, {0.5f, -1}, {0.5f, -1}, {0.5f, 1}, {0.5f, 1}, {0, 1}},
                       {{0, -1}, {0, -1}, {1, 0}, {1, 0}, {0, 1}, {0, 1}});
    return g;
}

Geometry grid(float size, const Vec3& normal) {
    Geometry g;
    const float h = size / 2;
    if (normal.y != 0) {
        g.vertices = {
            {{-h, 0, -h}, normal}, {{h, 0, -h}, normal}, {{h, 0, h}, normal}, {{-h, 0, h}, normal}};
    } else {
        g.vertices = {
            {{-h, -h, 0}, normal}, {{h, -h, 0}, normal}, {{h, h, 0}, normal}, {{-h, h, 0}, normal}};
    }
    addQuad(g, 0, 1, 2, 3);
    return g;
}

}  // namespace

std::optional<Geometry> shapeGeometry(std::string_view shape) {
    if (shape == "Cube") return cube();
    if (shape == "Sphere") return roundShape(0.0f);
    if (shape == "Capsule") return roundShape(1.0f);
    if (shape == "Cylinder") return cylinder();
    if (shape == "Plane") return grid(10.0f, {0, 1, 0});
    if (shape == "Quad") return grid(1.0f, {0, 0, -1});
    return std::nullopt;
}

namespace {

// A primitive drawn from its own geometry still shows the colours its mesh was given (vertex
// colours set by a behaviour, such as a gradient on a quad): each drawn corner takes the colour
// of the mesh's vertex nearest to it, as the two vertex lists need not come in the same order.
void takeMeshColours(Geometry& shape, const Mesh& mesh) {
    if (mesh.colors.empty() || mesh.colors.size() != mesh.vertices.size()) return;
    for (Geometry::Vertex& v : shape.vertices) {
        std::size_t nearest = 0;
        float best = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            const Vec3 d = mesh.vertices[i] - v.position;
            const float sq = glm::dot(d, d);
            if (sq < best) {
                best = sq;
                nearest = i;
            }
        }
        v.color = mesh.colors[nearest];
    }
}

}  // namespace

Geometry meshGeometry(const Mesh& mesh) {
    if (auto shape = shapeGeometry(mesh.name)) {
        takeMeshColours(*shape, mesh);
        return *shape;
    }
    Geometry g;
    for (std::size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
        const Vec3 &a = mesh.vertices[i], &b = mesh.vertices[i + 1], &c = mesh.vertices[i + 2];
        const Vec3 cross = glm::cross(b - a, c - a);
        const Vec3 n = glm::length(cross) > 0 ? glm::normalize(cross) : Vec3(0, 1, 0);
        for (std::size_t k = 0; k < 3; ++k) {
            const Color color = mesh.colors.empty() ? Color(1.0f) : mesh.colors[i + k];
            g.vertices.push_back({mesh.vertices[i + k], n, color});
            g.indices.push_back(static_cast<std::uint32_t>(i + k));
        }
    }
    return g;
}

Color terrainTint(const std::vector<float>& weights) {
    // Mud, grass, rock, sand; alpha is wetness.
    static const Color kLayers[] = {{0.24f, 0.17f, 0.10f, 1.0f},
                                    {0.33f, 0.49f, 0.20f, 0.0f},
                                    {0.47f, 0.46f, 0.43f, 0.1f},
                                    {0.76f, 0.68f, 0.48f, 0.0f}};
    const Color ground = kLayers[1];
    Color mixed(0.0f);
    float total = 0.0f;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const float w = std::clamp(weights[i], 0.0f, 1.0f);
        mixed += kLayers[std::min<std::size_t>(i, 3)] * w;
        total += w;
    }
    if (total < 1.0f) mixed += ground * (1.0f - total);
    return total > 1.0f ? mixed / total : mixed;
}

Geometry terrainGeometry(const Terrain& terrain) {
    Geometry g;
    const TerrainGrid& h = terrain.heights();
    const TerrainAlphamap& alpha = terrain.alphamap();
    const Vec3 size = terrain.size();
    if (h.width < 2 || h.depth < 2) return g;
    // At most about kTerrainCells quads a side: a software renderer pays for every triangle, and
    // from a driver's seat a finer grid than that does not show.
    const int step = std::max(1, (std::max(h.width, h.depth) - 1) / kTerrainCells);
    std::vector<int> xs, zs;
    for (int x = 0; x < h.width; x += step)
        xs.push_back(x);
    if (xs.back() != h.width - 1) xs.push_back(h.width - 1);
    for (int z = 0; z < h.depth; z += step)
        zs.push_back(z);
    if (zs.back() != h.depth - 1) zs.push_back(h.depth - 1);
    std::vector<float> weights(static_cast<std::size_t>(alpha.layers));
    auto point = [&](int x, int z) {
        return Vec3(size.x * static_cast<float>(x) / static_cast<float>(h.width - 1),
                    size.y * h.at(x, z),
                    size.z * static_cast<float>(z) / static_cast<float>(h.depth - 1));
    };
    for (int z : zs) {
        for (int x : xs) {
            const Vec3 p = point(x, z);
            const Vec3 dx = point(std::min(x + 1, h.width - 1), z) - point(std::max(x - 1, 0), z);
            const Vec3 dz = point(x, std::min(z + 1, h.depth - 1)) - point(x, std::max(z - 1, 0));
            Color tint = terrainTint({});
            if (alpha.layers > 0 && alpha.width > 0 && alpha.depth > 0) {
                const int ax = std::min(alpha.width - 1, x * alpha.width / (h.width - 1));
                const int az = std::min(alpha.depth - 1, z * alpha.depth / (h.depth - 1));
                for (int l = 0; l < alpha.layers; ++l)
                    weights[static_cast<std::size_t>(l)] = alpha.at(ax, az, l);
                tint = terrainTint(weights);
            }
            g.vertices.push_back({p, glm::normalize(glm::cross(dz, dx)), tint});
        }
    }
    const auto w = static_cast<std::uint32_t>(xs.size());
    for (std::uint32_t z = 0; z + 1 < static_cast<std::uint32_t>(zs.size()); ++z) {
        for (std::uint32_t x = 0; x + 1 < w; ++x)
            addQuad(g, z * w + x, z * w + x + 1, (z + 1) * w + x + 1, (z + 1) * w + x);
    }
    return g;
}

}  // namespace offroad
