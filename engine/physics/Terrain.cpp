/*
 * Holds a terrain's height map and texture weights, reads and writes them as JSON or takes them
 * from a terrain file, and answers questions about the ground at a world point. Loaded values pass
 * through the codecs and then the setters, which check sizes and tell the terrain collider on the
 * same object when its shape is affected. Sampling first turns the world point into the terrain's
 * own x and z. Weights then come from the one cell under it, while height and normal come from the
 * flat triangle under it, so both agree with each other.
 */
#include "engine/physics/Terrain.h"

#include <cmath>
#include <string>

#include "engine/core/EngineError.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/TerrainFile.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"

namespace offroad {

namespace {

std::string at(std::size_t row, std::size_t column) {
    return "[" + std::to_string(row) + "][" + std::to_string(column) + "]";
}

// Reads rows of numbers from 0 to 1, all rows as long as the first.
void readRows(const nlohmann::json& j, TerrainGrid& grid, const char* what) {
    if (!j.is_array() || j.empty() || !j[0].is_array() || j[0].empty())
        throw FieldError{std::string("expected ") + what + ": an array of rows of numbers", ""};
    // Rows run along z and the values in a row along x, stored row after row: with 3 rows of 4
    // values, row 1, column 2 lands at index 1 × 4 + 2 = 6.
    grid.depth = static_cast<int>(j.size());
    grid.width = static_cast<int>(j[0].size());
    grid.values.clear();
    grid.values.reserve(j.size() * j[0].size());
    for (std::size_t z = 0; z < j.size(); ++z) {
        if (!j[z].is_array() || j[z].size() != j[0].size())
            throw FieldError{
                "every row needs " + std::to_string(j[0].size()) + " values, as the first",
                "[" + std::to_string(z) + "]"};
        for (std::size_t x = 0; x < j[z].size(); ++x) {
            const auto& v = j[z][x];
            if (!v.is_number()) throw FieldError{"expected a number", at(z, x)};
            const float value = v.get<float>();
            // The negated form also refuses NaN, which would pass a test for being below 0 or
            // above 1.
            if (!(value >= 0.0f && value <= 1.0f))
                throw FieldError{"values run from 0 to 1, not " + v.dump(), at(z, x)};
            grid.values.push_back(value);
        }
    }
}

// Writes one channel of a grid: stride is the number of values per cell and offset the channel.
// With width 4 and 3 layers, layer 1 at x 2, z 1 is read from (4 + 2) × 3 + 1 = 19. Plain heights
// use stride 1 and offset 0.
nlohmann::json writeRows(const std::vector<float>& values, int width, int depth, int stride,
                         int offset) {
    nlohmann::json rows = nlohmann::json::array();
    for (int z = 0; z < depth; ++z) {
        nlohmann::json row = nlohmann::json::array();
        for (int x = 0; x < width; ++x)
            row.push_back(values[static_cast<std::size_t>((z * width + x) * stride + offset)]);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

template <>
struct FieldCodec<TerrainGrid> {
    static void read(TerrainGrid& m, const nlohmann::json& j, FieldReadContext&) {
        readRows(j, m, "heights");
        // A single row or column has no grid square, and triangleUnder divides by the sample count
        // less one.
        if (m.width < 2 || m.depth < 2)
            throw FieldError{"a height map needs at least 2 × 2 samples", ""};
    }
    static nlohmann::json write(const TerrainGrid& m) {
        return writeRows(m.values, m.width, m.depth, 1, 0);
    }
    static void copy(const TerrainGrid& src, TerrainGrid& dst, const ObjectRemap&) { dst = src; }
};

template <>
struct FieldCodec<TerrainAlphamap> {
    static void read(TerrainAlphamap& m, const nlohmann::json& j, FieldReadContext&) {
        if (!j.is_array()) throw FieldError{"expected an array of layers", ""};
        // Clears the old map first, so an empty array leaves a map with no layers.
        m = TerrainAlphamap{};
        std::vector<TerrainGrid> layers(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                readRows(j[i], layers[i], "a layer");
            } catch (FieldError& e) {
                // readRows knows only the place within a layer, so the layer's index goes in
                // front: "[0][3]" in layer 1 becomes "[1][0][3]". The error is caught by
                // reference, so the bare throw passes on the changed path.
                e.path = "[" + std::to_string(i) + "]" + e.path;
                throw;
            }
            if (layers[i].width != layers[0].width || layers[i].depth != layers[0].depth)
                throw FieldError{"every layer needs the size of the first",
                                 "[" + std::to_string(i) + "]"};
        }
        if (layers.empty()) return;
        m.width = layers[0].width;
        m.depth = layers[0].depth;
        m.layers = static_cast<int>(layers.size());
        m.weights.resize(layers[0].values.size() * layers.size());
        // The JSON keeps each layer apart, but in memory all weights of a cell lie side by side:
        // with 3 layers, cell 5 of layer 1 goes to 5 × 3 + 1 = 16. The size check above makes the
        // cell index valid in every layer.
        for (std::size_t cell = 0; cell < layers[0].values.size(); ++cell) {
            for (std::size_t l = 0; l < layers.size(); ++l)
                m.weights[cell * layers.size() + l] = layers[l].values[cell];
        }
    }
    static nlohmann::json write(const TerrainAlphamap& m) {
        nlohmann::json layers = nlohmann::json::array();
        for (int l = 0; l < m.layers; ++l)
            layers.push_back(writeRows(m.weights, m.width, m.depth, m.layers, l));
        return layers;
    }
    static void copy(const TerrainAlphamap& src, TerrainAlphamap& dst, const ObjectRemap&) {
        dst = src;
    }
};

// The file is looked up under the content folder of the runtime being loaded into, so a scene
// names it as it names an included file.
template <>
struct FieldCodec<TerrainSource> {
    static void read(TerrainSource& m, const nlohmann::json& j, FieldReadContext& ctx) {
        if (!j.is_string())
            throw FieldError{"expected the path of a terrain file under the content folder", ""};
        // "" names no file, as a terrain made in code writes itself.
        m = TerrainSource{j.get<std::string>(), nullptr};
        if (m.file.empty()) return;
        try {
            m.data = std::make_shared<const TerrainData>(
                terrainfile::read(ctx.runtime().scenes().contentRoot() / m.file));
        } catch (const SceneError& e) {
            // Turns a file problem into a field error, so it is reported against this field; only
            // the first problem's text is kept.
            throw FieldError{e.problems().front().text(), ""};
        }
    }
    static nlohmann::json write(const TerrainSource& m) { return m.file; }
    // Copies share the loaded data through the pointer, so the file is not read again.
    static void copy(const TerrainSource& src, TerrainSource& dst, const ObjectRemap&) {
        dst = src;
    }
};

OFFROAD_REGISTER(Terrain, Component) {
    t.property("data", &Terrain::source, &Terrain::setSource);
    t.property("size", &Terrain::size, &Terrain::setSize);
    t.property("heights", &Terrain::heights, &Terrain::setHeights);
    t.property("alphamap", &Terrain::alphamap, &Terrain::setAlphamap);
    t.field("detailObjectDensity", &Terrain::detailObjectDensity);
    t.field("materialType", &Terrain::materialType);
}

TerrainGrid TerrainGrid::filled(int width, int depth, float value) {
    return TerrainGrid{width, depth,
                       std::vector<float>(static_cast<std::size_t>(width * depth), value)};
}

// Starts as one flat square, the smallest grid that sampling can work on.
Terrain::Terrain() : heights_(TerrainGrid::filled(2, 2, 0.0f)) {}

void Terrain::onEnable() {
    runtime().service<PhysicsWorld>().add(*this);
}

void Terrain::onDisable() {
    // Looks the service up without counting on it, as there may be no physics world left to leave.
    if (auto* world = runtime().findService<PhysicsWorld>()) world->remove(*this);
}

void Terrain::setSize(Vec3 size) {
    // Width and depth stay above zero because sampling divides by them; the height may be 0, which
    // makes the terrain flat. A size of (-500, 0, 0) becomes (500, 0, 0.001).
    size_ = glm::max(glm::abs(size), Vec3(1e-3f, 0.0f, 1e-3f));
    changed();
}

void Terrain::setHeights(TerrainGrid heights) {
    // Checked before anything is stored, so a refused map leaves the old heights in place.
    // Sampling relies on this and does not check sizes again.
    if (heights.width < 2 || heights.depth < 2 ||
        heights.values.size() != static_cast<std::size_t>(heights.width * heights.depth))
        throw EngineError(gameObject().path() +
                          ": a height map needs at least 2 × 2 samples, width × depth of them");
    heights_ = std::move(heights);
    changed();
}

void Terrain::setAlphamap(TerrainAlphamap alphamap) {
    // An empty map passes, as 0 × 0 × 0 matches no weights.
    if (alphamap.weights.size() !=
        static_cast<std::size_t>(alphamap.width * alphamap.depth * alphamap.layers))
        throw EngineError(gameObject().path() +
                          ": an alphamap holds width × height × layers weights");
    alphamap_ = std::move(alphamap);
}

void Terrain::setSource(TerrainSource source) {
    // The size is written directly and the heights go last, so the collider is told once, when the
    // new size and heights are both in place. A source without data changes only the stored name
    // and leaves the current terrain as it is.
    if (source.data) {
        size_ = glm::max(glm::abs(source.data->size), Vec3(1e-3f, 0.0f, 1e-3f));
        setAlphamap(source.data->alphamap);
        setHeights(source.data->heights);
    }
    source_ = std::move(source);
}

void Terrain::changed() {
    if (auto* collider = getComponent<TerrainCollider>()) collider->terrainChanged();
}

// ---- sampling --------------------------------------------------------------------------------

Vec2 Terrain::terrainSpace(const Vec3& worldPoint) const {
    // Undoes position and rotation but not scale, so the terrain's extent is its size alone. The
    // result's y holds the local z.
    const Vec3 local = glm::inverse(transform().rotation()) * (worldPoint - transform().position());
    return {local.x, local.z};
}

glm::ivec2 Terrain::alphamapCell(const Vec3& worldPoint) const {
    const Vec2 p = terrainSpace(worldPoint);
    const auto cell = [](float offset, float size, int cells) {
        // On a side 100 long with 8 cells, offset 30 gives 2.4 and so cell 2; offset 100 gives 8,
        // which is clamped to 7. Points outside take the nearest edge cell. The inner max keeps
        // the clamp's bounds in order when there are no cells.
        const int i = static_cast<int>(std::trunc(offset / size * static_cast<float>(cells)));
        return std::clamp(i, 0, std::max(cells - 1, 0));
    };
    return {cell(p.x, size_.x, alphamap_.width), cell(p.y, size_.z, alphamap_.depth)};
}

std::vector<float> Terrain::textureMix(const Vec3& worldPoint) const {
    std::vector<float> mix;
    if (alphamap_.layers == 0) return mix;
    const glm::ivec2 cell = alphamapCell(worldPoint);
    for (int l = 0; l < alphamap_.layers; ++l)
        mix.push_back(alphamap_.at(cell.x, cell.y, l));
    return mix;
}

// The two triangles of a grid square split along the diagonal from (x + 1, z) to (x, z + 1),
// as the collider's height field is built.
Terrain::Triangle Terrain::triangleUnder(const Vec3& worldPoint) const {
    const Vec2 p = terrainSpace(worldPoint);
    // There is one square fewer than samples: 5 samples over 100 lie 25 apart, so a point at 60
    // has gx 2.4, in square 2.
    const float stepX = size_.x / static_cast<float>(heights_.width - 1);
    const float stepZ = size_.z / static_cast<float>(heights_.depth - 1);
    const float gx = std::clamp(p.x / stepX, 0.0f, static_cast<float>(heights_.width - 1));
    const float gz = std::clamp(p.y / stepZ, 0.0f, static_cast<float>(heights_.depth - 1));
    // On the far edge gx equals width - 1, which starts no square; the last square is used
    // instead, with a fraction of 1.
    const int ix = std::min(static_cast<int>(gx), heights_.width - 2);
    const int iz = std::min(static_cast<int>(gz), heights_.depth - 2);
    const auto corner = [&](int x, int z) {
        return Vec3(static_cast<float>(x) * stepX, heights_.at(x, z) * size_.y,
                    static_cast<float>(z) * stepZ);
    };
    // The fractions within the square pick the side of the diagonal: 0.4 and 0.3 sum to 0.7, the
    // triangle at the (x, z) corner. Both corner orders below make the cross product of b - a and
    // c - a point up, which sampleHeight and sampleNormal need.
    const bool nearOrigin = (gx - static_cast<float>(ix)) + (gz - static_cast<float>(iz)) <= 1.0f;
    if (nearOrigin) return {corner(ix, iz), corner(ix, iz + 1), corner(ix + 1, iz)};
    return {corner(ix + 1, iz + 1), corner(ix + 1, iz), corner(ix, iz + 1)};
}

float Terrain::sampleHeight(const Vec3& worldPoint) const {
    const Triangle tri = triangleUnder(worldPoint);
    // Its y is stepX × stepZ, above zero, so the division below holds on any slope. With a (0, 2,
    // 0), b (0, 2, 10) and c (10, 4, 0) the normal is (-20, 100, 0), and at x 5 the height is 2 +
    // 100 / 100 = 3.
    const Vec3 normal = glm::cross(tri.b - tri.a, tri.c - tri.a);
    Vec2 p = terrainSpace(worldPoint);
    // Clamped as in triangleUnder, so a point outside gets the height of the edge and not of the
    // plane carried on beyond it.
    p = glm::clamp(p, Vec2(0.0f), Vec2(size_.x, size_.z));
    // The plane through the triangle, solved for its height at p.
    const float y = tri.a.y - (normal.x * (p.x - tri.a.x) + normal.z * (p.y - tri.a.z)) / normal.y;
    return (transform().position() + transform().rotation() * Vec3(p.x, y, p.y)).y;
}

// Edges count as inside and the point's height plays no part. The sampling methods answer for
// points outside too, so this is the way to tell them apart.
bool Terrain::covers(const Vec3& worldPoint) const {
    const Vec2 p = terrainSpace(worldPoint);
    return p.x >= 0 && p.y >= 0 && p.x <= size_.x && p.y <= size_.z;
}

// One normal for the whole triangle, not blended with its neighbours, so it changes abruptly from
// one triangle to the next.
Vec3 Terrain::sampleNormal(const Vec3& worldPoint) const {
    const Triangle tri = triangleUnder(worldPoint);
    return transform().rotation() * glm::normalize(glm::cross(tri.b - tri.a, tri.c - tri.a));
}

}  // namespace offroad
