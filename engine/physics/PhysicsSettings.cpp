/*
 * Turns a JSON document into gravity, layer pairs to ignore and a surface table, then hands them
 * to the runtime's layers and PhysicsWorld. It works in two phases: a reader gathers values and
 * problems without touching the runtime, and the loader applies the values only if the problem
 * list stayed empty. A bad entry is recorded and reading goes on, so one SceneError can report
 * several mistakes.
 */
#include "engine/physics/PhysicsSettings.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"

namespace offroad {

using nlohmann::json;

namespace {

// Holds the parsed values until the caller takes them. They are only fit for use while problems is
// empty, since reading carries on past bad entries and leaves partial results behind.
class SettingsReader {
  public:
    SettingsReader(const Layers& layers, std::string file)
        : layers_(layers), file_(std::move(file)) {}

    void read(const json& document) {
        if (!document.is_object()) {
            problem("", "the physics settings are a JSON object");
            return;
        }
        for (const auto& [key, value] : document.items()) {
            if (key == "gravity") {
                readGravity(value);
            } else if (key == "ignoreCollisions") {
                readIgnored(value);
            } else if (key == "surfaces") {
                readSurfaces(value);
            } else if (key == "terrainLayers") {
                readTerrainLayers(value);
            } else {
                problem(key, "unknown key \"" + key + "\"");
            }
        }
        // Runs after the loop because it needs the finished surface table, and also runs when the
        // document has no terrainLayers key, passing on an empty list.
        checkTerrainLayers();
    }

    std::vector<ContentProblem> problems;
    // Stays empty when the key is absent, which the loader must tell apart from a gravity of zero.
    std::optional<Vec3> gravity;
    std::vector<std::pair<int, int>> ignored;
    SurfaceTable surfaces;
    std::vector<std::string> terrainLayers;

  private:
    void problem(const std::string& where, std::string reason) {
        problems.push_back({file_, where, std::move(reason)});
    }

    void readGravity(const json& value) {
        // The array and size tests come first so that the indexing after them stays in bounds.
        if (!value.is_array() || value.size() != 3 || !value[0].is_number() ||
            !value[1].is_number() || !value[2].is_number()) {
            problem("gravity", "expected an array of 3 numbers");
            return;
        }
        gravity = Vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
    }

    void readIgnored(const json& value) {
        if (!value.is_object()) {
            problem("ignoreCollisions", "expected an object of layer name: [layer names]");
            return;
        }
        for (const auto& [name, others] : value.items()) {
            const std::string where = "ignoreCollisions." + name;
            // A key is always a string, so it is looked up by name; only entries in the array can
            // be integer indices. An unknown key does not stop the loop below, so its entries are
            // still checked.
            const std::optional<int> layer = layerNamed(json(name), where);
            if (!others.is_array()) {
                problem(where, "expected an array of layer names");
                continue;
            }
            for (std::size_t i = 0; i < others.size(); ++i) {
                const std::optional<int> other =
                    layerNamed(others[i], where + "[" + std::to_string(i) + "]");
                // Tests whether both layers were found, not their values, so layer 0 counts.
                if (layer && other) ignored.emplace_back(*layer, *other);
            }
        }
    }

    void readSurfaces(const json& value) {
        if (!value.is_object()) {
            problem("surfaces", "expected an object of surface name: {grip, rollingResistance}");
            return;
        }
        for (const auto& [name, fields] : value.items()) {
            const std::string where = "surfaces." + name;
            if (!fields.is_object()) {
                problem(where, "expected an object with grip and rollingResistance");
                continue;
            }
            // A field left out keeps its default: {"grip": 0.6} gives grip 0.6 and rolling
            // resistance 0.
            Surface surface{name, 1.0f, 0.0f};
            for (const auto& [key, number] : fields.items()) {
                float* into = key == "grip"                ? &surface.grip
                              : key == "rollingResistance" ? &surface.rollingResistance
                                                           : nullptr;
                if (!into) {
                    problem(where + "." + key, "unknown key \"" + key + "\"");
                } else if (!number.is_number() || number.get<float>() < 0.0f) {
                    problem(where + "." + key, "expected a number of 0 or more");
                } else {
                    *into = number.get<float>();
                }
            }
            // Stored even if a field was bad, so a terrain layer naming this surface does not
            // raise a second, misleading problem.
            surfaces.set(std::move(surface));
        }
    }

    // Read after the surfaces, whatever the order in the file.
    void readTerrainLayers(const json& value) {
        if (!value.is_array()) {
            problem("terrainLayers", "expected an array of surface names, one per texture layer");
            return;
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_string()) {
                problem("terrainLayers[" + std::to_string(i) + "]", "expected a surface name");
                continue;
            }
            terrainLayers.push_back(value[i].get<std::string>());
        }
    }

    // Every layer names a surface that the file defines.
    void checkTerrainLayers() {
        for (std::size_t i = 0; i < terrainLayers.size(); ++i) {
            if (!surfaces.contains(terrainLayers[i]))
                problem("terrainLayers[" + std::to_string(i) + "]",
                        "unknown surface \"" + terrainLayers[i] + "\"");
        }
        surfaces.setTerrainLayers(terrainLayers);
    }

    // Accepts an integer or a string. An integer out of range, such as -1, falls through to the
    // last message, as do values of other types, such as 1.5 or true; an unknown name gets its own
    // message.
    std::optional<int> layerNamed(const json& value, const std::string& where) {
        if (value.is_number_integer()) {
            const int index = value.get<int>();
            if (index >= 0 && index < Layers::kCount) return index;
        } else if (value.is_string()) {
            if (auto index = layers_.index(value.get<std::string>())) return index;
            problem(where, "unknown layer \"" + value.get<std::string>() + "\"");
            return std::nullopt;
        }
        problem(where, "expected a layer name or an index from 0 to 31");
        return std::nullopt;
    }

    // A reference, so the layers must outlive the reader.
    const Layers& layers_;
    std::string file_;
};

}  // namespace

void loadPhysicsSettings(Runtime& runtime, const std::filesystem::path& file) {
    SettingsReader reader(runtime.layers(), file.string());
    reader.read(SceneLoader::parseFile(file));
    // Must stay ahead of the first setter below, or a faulty file would leave the runtime half
    // changed.
    if (!reader.problems.empty()) throw SceneError(std::move(reader.problems));

    Layers& layers = runtime.layers();
    // Clears what an earlier load ignored before the new pairs are applied. Starting b at a visits
    // each unordered pair once and includes a layer against itself.
    for (int a = 0; a < Layers::kCount; ++a) {
        for (int b = a; b < Layers::kCount; ++b)
            layers.setCollides(a, b, true);
    }
    for (const auto& [a, b] : reader.ignored)
        layers.setCollides(a, b, false);
    PhysicsWorld& world = runtime.service<PhysicsWorld>();
    // Without a gravity key the world keeps its current gravity, whereas the layer pairs and
    // surfaces are replaced on every load. Setting gravity also wakes the bodies already built.
    if (reader.gravity) world.setGravity(*reader.gravity);
    world.setSurfaces(std::move(reader.surfaces));
}

}  // namespace offroad
