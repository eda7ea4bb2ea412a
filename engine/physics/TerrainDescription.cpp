/*
 * Turns the JSON description of a landscape into a TerrainDescription, or throws one SceneError
 * carrying the problems found. A Members object wraps one JSON value with its path, and those made
 * for nested objects and list items append to the same problem vector. A failed check leaves the
 * default in place and reading goes on, so a half-read description can exist inside the parser but
 * is not returned. Positions are compared with the terrain's size last, once the rest has been
 * read without a problem.
 */
#include "engine/physics/TerrainDescription.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"

namespace offroad {

namespace {

using json = nlohmann::json;

// Reads the members of one JSON object, noting every problem with its path instead of stopping
// at the first, so a description is mended in one go.
class Members {
  public:
    // Keeps references to the JSON, the problem list and the file name, so these must outlive the
    // object. A value that is not an object is noted here, and has() then answers false for it, so
    // the readers see its members as absent.
    Members(const json& j, std::string path, std::vector<ContentProblem>& problems,
            const std::string& file)
        : j_(j), path_(std::move(path)), problems_(problems), file_(file) {
        if (!j_.is_object()) problem("", "expected an object");
    }

    // An empty `member` points at the object itself. Inside rivers[2], "width" is reported as
    // rivers[2].width; at the root, where the path is empty, "seed" stays seed.
    void problem(const std::string& member, const std::string& reason) {
        problems_.push_back({file_, member.empty() ? path_ : pathOf(member), reason});
    }
    bool has(const char* name) const { return j_.is_object() && j_.contains(name); }
    const json* get(const char* name) const { return has(name) ? &j_.at(name) : nullptr; }
    std::string pathOf(const std::string& member) const {
        return path_.empty() ? member : path_ + "." + member;
    }

    // A number within [low, high]; the member keeps its default when absent.
    template <class N>
    void number(const char* name, N& out, double low, double high) {
        const json* v = get(name);
        if (!v) return;
        if (!v->is_number() || !std::isfinite(v->get<double>())) {
            problem(name, "expected a number");
            return;
        }
        const double n = v->get<double>();
        if (n < low || n > high) {
            problem(name, fmt::format("expected {} to {}, got {}", low, high, v->dump()));
            return;
        }
        // For integer targets 513.0 passes and 512.5 is refused. The range test has already run,
        // so the cast below cannot overflow as long as the caller's bounds fit N.
        if constexpr (std::is_integral_v<N>) {
            if (std::floor(n) != n) {
                problem(name, "expected a whole number");
                return;
            }
        }
        out = static_cast<N>(n);
    }

    // [x, z] or, when `third` is given, [x, z, value] with the third optional.
    bool point(const json& v, const std::string& where, Vec2& out, std::optional<float>* third) {
        // The loop runs only once the value is known to be an array of the right length, so v[i]
        // is in range. On failure `out` and `third` stay untouched; with just two numbers `third`
        // stays as the caller set it, which is how a missing value is told apart from 0.
        const std::size_t most = third ? 3 : 2;
        const bool fits = v.is_array() && v.size() >= 2 && v.size() <= most;
        bool numbers = fits;
        for (std::size_t i = 0; fits && i < v.size(); ++i)
            numbers = numbers && v[i].is_number();
        if (!numbers) {
            problems_.push_back({file_, where,
                                 third ? "expected [x, z] or [x, z, value] in metres"
                                       : "expected [x, z] in metres"});
            return false;
        }
        out = {v[0].get<float>(), v[1].get<float>()};
        if (third && v.size() == 3) *third = v[2].get<float>();
        return true;
    }

    // Unlike number(), this treats an absent member as a problem instead of keeping the default.
    void center(const char* name, Vec2& out) {
        const json* v = get(name);
        if (!v) {
            problem(name, "expected the centre as [x, z]");
            return;
        }
        point(*v, pathOf(name), out, nullptr);
    }

    // A line of at least two points; `third` collects each point's optional third value.
    void line(std::vector<Vec2>& out, std::vector<std::optional<float>>* third) {
        const json* v = get("points");
        if (!v || !v->is_array() || v->size() < 2) {
            problem("points", "expected a line of at least two points");
            return;
        }
        // A bad point is noted and skipped while the rest are still read. `out` and `third` grow
        // together, so entry i of one belongs to entry i of the other, though after a skip their
        // indexes no longer match those in the JSON.
        for (std::size_t i = 0; i < v->size(); ++i) {
            Vec2 p{0};
            std::optional<float> extra;
            if (point((*v)[i], fmt::format("{}[{}]", pathOf("points"), i), p,
                      third ? &extra : nullptr)) {
                out.push_back(p);
                if (third) third->push_back(extra);
            }
        }
    }

    template <class Item, class Read>
    void list(const char* name, std::vector<Item>& out, Read read) {
        const json* v = get(name);
        if (!v) return;
        if (!v->is_array()) {
            problem(name, "expected a list");
            return;
        }
        // An item is stored even if reading it noted problems; parseTerrainDescription throws in
        // that case, so it goes no further.
        for (std::size_t i = 0; i < v->size(); ++i) {
            Members item((*v)[i], fmt::format("{}[{}]", pathOf(name), i), problems_, file_);
            out.push_back(read(item));
        }
    }

    // A member the description does not know is most often a misspelt one that would be
    // ignored without a word.
    void only(std::initializer_list<std::string_view> names) {
        // The constructor has already noted a value that is not an object, and items() on an array
        // would report its indexes as unknown members.
        if (!j_.is_object()) return;
        for (const auto& [key, value] : j_.items()) {
            if (std::find(names.begin(), names.end(), key) == names.end())
                problem(key,
                        fmt::format("unknown member; expected one of {}", fmt::join(names, ", ")));
        }
    }

    // An absent member reads as an empty object, so the defaults stay and no problem is noted.
    // kEmpty is static because Members keeps a reference to it; a local would be gone once child()
    // returns.
    Members child(const char* name) {
        static const json kEmpty = json::object();
        const json* v = get(name);
        return Members(v ? *v : kEmpty, pathOf(name), problems_, file_);
    }

  private:
    const json& j_;
    std::string path_;
    std::vector<ContentProblem>& problems_;
    const std::string& file_;
};

constexpr double kFar = 1e5;  // metres: no level is this big
constexpr int kMaxSamples = 4097;

// The top index of 15 keeps count() at 16 or below, the most layers that terrainfile::decode
// accepts.
void readLayers(Members m, TerrainDescription::Layers& l) {
    m.only({"bog", "ground", "steep", "road", "steepDegrees"});
    for (auto [name, member] : {std::pair{"bog", &l.bog}, std::pair{"ground", &l.ground},
                                std::pair{"steep", &l.steep}, std::pair{"road", &l.road}})
        m.number(name, *member, 0, 15);
    m.number("steepDegrees", l.steepDegrees, 0, 90);
}

// `depths` gets one entry per point: the point's own third value, or else the river's "depth",
// itself 1 m when absent. With points [[0, 0, 2], [50, 0]] and a "depth" of 3 it becomes {2, 3}.
TerrainDescription::River readRiver(Members& m) {
    m.only({"points", "width", "banks", "freeboard", "depth", "crossing"});
    TerrainDescription::River r;
    std::vector<std::optional<float>> depths;
    m.line(r.points, &depths);
    m.number("width", r.width, 0.5, 500);
    m.number("banks", r.banks, 0, 500);
    m.number("freeboard", r.freeboard, 0, 100);
    float depth = 1.0f;
    m.number("depth", depth, 0, 100);
    for (const auto& d : depths)
        r.depths.push_back(d.value_or(depth));
    if (const json* c = m.get("crossing")) {
        if (*c == "ford") {
            r.crossing = TerrainDescription::River::Crossing::Ford;
        } else if (*c == "bridge") {
            r.crossing = TerrainDescription::River::Crossing::Bridge;
        } else {
            m.problem("crossing", "expected \"ford\" or \"bridge\", got " + c->dump());
        }
    }
    return r;
}

// The third value of a point goes into `heights`, one entry per point, left empty where the height
// is not pinned.
TerrainDescription::Road readRoad(Members& m) {
    m.only({"points", "width", "shoulder", "maxGrade", "maxCrossSlope"});
    TerrainDescription::Road r;
    m.line(r.points, &r.heights);
    m.number("width", r.width, 1, 200);
    m.number("shoulder", r.shoulder, 0, 200);
    m.number("maxGrade", r.maxGrade, 0.001, 1);
    m.number("maxCrossSlope", r.maxCrossSlope, 0, 1);
    return r;
}

// Everything laid on the terrain lies on it: a road or a bog drawn off its edge would be carved
// nowhere, or clipped without a word.
void checkBounds(const TerrainDescription& d, const std::string& file,
                 std::vector<ContentProblem>& problems) {
    // Vec2 holds z in its y, hence the comparison with size.z. The edge itself counts as on the
    // terrain: with a size of 1000 along, 1000 passes and 1000.5 does not.
    const auto check = [&](Vec2 p, const std::string& where) {
        if (p.x >= 0 && p.y >= 0 && p.x <= d.size.x && p.y <= d.size.z) return;
        problems.push_back({file, where,
                            fmt::format("({:g}, {:g}) lies off the terrain (0 to {:g} across, 0 to "
                                        "{:g} along)",
                                        p.x, p.y, d.size.x, d.size.z)});
    };
    const auto line = [&](const std::vector<Vec2>& points, const std::string& where) {
        for (std::size_t i = 0; i < points.size(); ++i)
            check(points[i], fmt::format("{}.points[{}]", where, i));
    };
    for (std::size_t i = 0; i < d.rivers.size(); ++i)
        line(d.rivers[i].points, fmt::format("rivers[{}]", i));
    for (std::size_t i = 0; i < d.roads.size(); ++i)
        line(d.roads[i].points, fmt::format("roads[{}]", i));
    for (std::size_t i = 0; i < d.pads.size(); ++i)
        check(d.pads[i].center, fmt::format("pads[{}].center", i));
    for (std::size_t i = 0; i < d.bogs.size(); ++i)
        check(d.bogs[i].center, fmt::format("bogs[{}].center", i));
}

}  // namespace

// Takes the highest index, not the number of distinct ones, so a gap still gets its slot: the
// defaults 0 to 3 give 4, and moving road to 7 gives 8.
int TerrainDescription::Layers::count() const {
    return std::max({bog, ground, steep, road}) + 1;
}

TerrainDescription parseTerrainDescription(const json& j, const std::string& file) {
    std::vector<ContentProblem> problems;
    TerrainDescription d;
    Members m(j, "", problems, file);
    m.only({"seed", "size", "samples", "alphamapCells", "layers", "base", "shapes", "pads",
            "rivers", "roads", "bogs"});
    // The seed passes through a double, which holds every whole number exactly up to this limit,
    // 2^53 - 1.
    m.number("seed", d.seed, 0, 9007199254740991.0);
    if (const json* size = m.get("size")) {
        bool ok = size->is_array() && size->size() == 3;
        for (std::size_t i = 0; ok && i < 3; ++i)
            ok = (*size)[i].is_number() && (*size)[i].get<double>() > 0 &&
                 (*size)[i].get<double>() < kFar;
        if (ok) {
            d.size = {(*size)[0].get<float>(), (*size)[1].get<float>(), (*size)[2].get<float>()};
        } else {
            m.problem("size", "expected [across, height, along] in metres, each above 0");
        }
    }
    m.number("samples", d.samples, 2, kMaxSamples);
    m.number("alphamapCells", d.alphamapCells, 1, kMaxSamples);
    readLayers(m.child("layers"), d.layers);
    Members base = m.child("base");
    base.only({"height", "relief", "scale"});
    base.number("height", d.base.height, 0, kFar);
    base.number("relief", d.base.relief, 0, kFar);
    base.number("scale", d.base.scale, 1, kFar);
    m.list("shapes", d.shapes, [](Members& s) {
        s.only({"points", "height", "radius", "falloff"});
        TerrainDescription::Shape shape;
        s.line(shape.points, nullptr);
        s.number("height", shape.height, -kFar, kFar);
        s.number("radius", shape.radius, 0, kFar);
        s.number("falloff", shape.falloff, 0, kFar);
        return shape;
    });
    m.list("pads", d.pads, [](Members& p) {
        p.only({"center", "height", "radius", "falloff"});
        TerrainDescription::Pad pad;
        p.center("center", pad.center);
        p.number("height", pad.height, 0, kFar);
        p.number("radius", pad.radius, 0, kFar);
        p.number("falloff", pad.falloff, 0, kFar);
        return pad;
    });
    m.list("rivers", d.rivers, readRiver);
    m.list("roads", d.roads, readRoad);
    m.list("bogs", d.bogs, [](Members& b) {
        b.only({"center", "radius", "depth"});
        TerrainDescription::Bog bog;
        b.center("center", bog.center);
        b.number("radius", bog.radius, 0.1, kFar);
        b.number("depth", bog.depth, 0, 100);
        return bog;
    });
    // Bounds wait for a read without problems: a refused size would leave the default to compare
    // against, and skipped points would shift the indexes in the reported paths.
    if (problems.empty()) checkBounds(d, file, problems);
    if (!problems.empty()) throw SceneError(std::move(problems));
    return d;
}

TerrainDescription readTerrainDescription(const std::filesystem::path& file) {
    return parseTerrainDescription(SceneLoader::parseFile(file), file.string());
}

}  // namespace offroad
