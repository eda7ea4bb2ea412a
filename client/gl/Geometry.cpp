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
// Grid cells a side of a terrain patch: small enough that most of a terrain behind or beside
// the camera is skipped, large enough that a view draws only a few dozen patches.
constexpr std::uint32_t kPatchCells = 16;

// Splits the quad along its a–c diagonal; the corners must follow one another around the edge, or
// the two triangles would overlap.
void addQuad(Geometry& g, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    g.indices.insert(g.indices.end(), {a, b, c, a, c, d});
}

// Each face has four corners of its own, 24 in all, to keep the normals apart. Both sides of an
// axis use the same corner order and so wind opposite ways seen from outside; SceneDrawer draws
// with face culling off.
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
                // The other two axes follow in a cycle: for axis 1, u runs along z and v along x.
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
        // The last vertex of a ring repeats the place of the first, 25 in all, so the quads below
        // need no wrap-around.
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
        // Ring 6 is the equator and belongs to the lower half; a stretched shape gets a second
        // equator above it, which makes the straight wall. A stretch of 1 puts the poles at −1 and
        // 1.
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
    // The rim points come twice, once with the cap's normal and once with the wall's, to keep the
    // edge sharp; the quads between such pairs have no area.
    Geometry g = lathe({{0, -1}, {0.5f, -1}, {0.5f, -1}, {0.5f, 1}, {0.5f, 1}, {0, 1}},
                       {{0, -1}, {0, -1}, {1, 0}, {1, 0}, {0, 1}, {0, 1}});
    return g;
}

Geometry grid(float size, const Vec3& normal) {
    Geometry g;
    const float h = size / 2;
    // A normal with a y part gives a square lying in the xz plane; otherwise it stands in the xy
    // plane.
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

// The grid lines from `from` to `to` every `step`, always ending on `to`.
std::vector<std::uint32_t> gridLines(std::uint32_t from, std::uint32_t to, std::uint32_t step) {
    std::vector<std::uint32_t> at;
    for (std::uint32_t i = from; i < to; i += step)
        at.push_back(i);
    at.push_back(to);
    return at;
}

struct GridSquare {
    std::uint32_t x0, z0, x1, z1;
};

// The cells of `square` of a `width`-wide grid at every `step`th line, as vertices and triangles
// of their own, with a skirt `depth` deep hanging from the square's edges.
void addPatch(Geometry& g, const std::vector<Geometry::Vertex>& grid, std::uint32_t width,
              const GridSquare& square, std::uint32_t step, float depth) {
    const std::vector<std::uint32_t> xs = gridLines(square.x0, square.x1, step);
    const std::vector<std::uint32_t> zs = gridLines(square.z0, square.z1, step);
    const auto base = static_cast<std::uint32_t>(g.vertices.size());
    const auto across = static_cast<std::uint32_t>(xs.size());
    for (std::uint32_t z : zs) {
        for (std::uint32_t x : xs)
            g.vertices.push_back(grid[z * width + x]);
    }
    auto at = [&](std::size_t i, std::size_t j) {
        return base + static_cast<std::uint32_t>(j) * across + static_cast<std::uint32_t>(i);
    };
    for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
            addQuad(g, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    }
    // Around the edge, each edge vertex once, then the skirt below it.
    std::vector<std::uint32_t> ring;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        ring.push_back(at(i, 0));
    for (std::size_t j = 0; j + 1 < zs.size(); ++j)
        ring.push_back(at(xs.size() - 1, j));
    for (std::size_t i = xs.size() - 1; i > 0; --i)
        ring.push_back(at(i, zs.size() - 1));
    for (std::size_t j = zs.size() - 1; j > 0; --j)
        ring.push_back(at(0, j));
    const auto below = static_cast<std::uint32_t>(g.vertices.size());
    for (std::uint32_t v : ring) {
        Geometry::Vertex hanging = g.vertices[v];
        hanging.position.y -= depth;
        g.vertices.push_back(hanging);
    }
    const auto n = static_cast<std::uint32_t>(ring.size());
    for (std::uint32_t k = 0; k < n; ++k)
        addQuad(g, ring[k], ring[(k + 1) % n], below + (k + 1) % n, below + k);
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
        // Layers past the fourth take the colour of sand.
        mixed += kLayers[std::min<std::size_t>(i, 3)] * w;
        total += w;
    }
    // A single weight of 0.5 gives half mud and half grass, with wetness 0.5; two weights of 1 sum
    // to 2 and are divided back to an even mix.
    if (total < 1.0f) mixed += ground * (1.0f - total);
    return total > 1.0f ? mixed / total : mixed;
}

TerrainMesh terrainGeometry(const Terrain& terrain) {
    TerrainMesh mesh;
    Geometry& g = mesh.geometry;
    const TerrainGrid& h = terrain.heights();
    const TerrainAlphamap& alpha = terrain.alphamap();
    const Vec3 size = terrain.size();
    if (h.width < 2 || h.depth < 2) return mesh;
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
    std::vector<Geometry::Vertex> grid;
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
            grid.push_back({p, glm::normalize(glm::cross(dz, dx)), tint});
        }
    }
    const auto w = static_cast<std::uint32_t>(xs.size());
    const auto d = static_cast<std::uint32_t>(zs.size());
    const std::uint32_t across = (w - 2) / kPatchCells + 1, deep = (d - 2) / kPatchCells + 1;
    mesh.patches.resize(std::size_t{across} * deep);
    mesh.patchLength = size.x * static_cast<float>(step * static_cast<int>(kPatchCells)) /
                       static_cast<float>(h.width - 1);
    // Deep enough to cover the step between a coarse edge and a fine one beside it.
    const float skirt = mesh.patchLength / 4;
    // Level by level, so patches side by side at one level are one run of indices; each patch
    // at each level has vertices of its own, so a draw makes the renderer shade only those.
    for (int level = 0; level < kTerrainDetailLevels; ++level) {
        const std::uint32_t s = 1u << level;
        for (std::uint32_t pz = 0; pz < deep; ++pz) {
            for (std::uint32_t px = 0; px < across; ++px) {
                const std::uint32_t x0 = px * kPatchCells, z0 = pz * kPatchCells;
                const std::uint32_t x1 = std::min(x0 + kPatchCells, w - 1);
                const std::uint32_t z1 = std::min(z0 + kPatchCells, d - 1);
                TerrainPatch& patch = mesh.patches[pz * across + px];
                TerrainPatch::Run& run = patch.levels[static_cast<std::size_t>(level)];
                run.firstIndex = static_cast<std::uint32_t>(g.indices.size());
                addPatch(g, grid, w, {x0, z0, x1, z1}, s, skirt);
                run.indexCount = static_cast<std::uint32_t>(g.indices.size()) - run.firstIndex;
                if (level > 0) continue;
                patch.min = Vec3(std::numeric_limits<float>::max());
                patch.max = Vec3(std::numeric_limits<float>::lowest());
                for (std::uint32_t z = z0; z <= z1; ++z) {
                    for (std::uint32_t x = x0; x <= x1; ++x) {
                        patch.min = glm::min(patch.min, grid[z * w + x].position);
                        patch.max = glm::max(patch.max, grid[z * w + x].position);
                    }
                }
                patch.min.y -= skirt;
            }
        }
    }
    return mesh;
}

void addPlaced(Geometry& g, const Geometry& shape, const glm::mat4& model, const Color& color) {
    const auto base = static_cast<std::uint32_t>(g.vertices.size());
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(model)));
    for (const Geometry::Vertex& v : shape.vertices) {
        const Vec3 n = normals * v.normal;
        const float length = glm::length(n);
        g.vertices.push_back({Vec3(model * glm::vec4(v.position, 1.0f)),
                              length > 1e-12f ? n / length : v.normal, v.color * color});
    }
    for (std::uint32_t i : shape.indices)
        g.indices.push_back(base + i);
}

}  // namespace offroad
