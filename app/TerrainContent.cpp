/*
 * Pairs each JSON description in the terrains folder with its generated file and tells whether the
 * two still agree. checkTerrains takes the pairs from terrainContents, makes each terrain afresh
 * in memory and passes it with the stored one to staleness. An empty answer means they agree;
 * other text becomes a content problem. The check itself writes no terrain file.
 */
#include "app/TerrainContent.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace offroad {

namespace fs = std::filesystem;

std::vector<TerrainContent> terrainContents(const fs::path& contentRoot) {
    std::vector<TerrainContent> found;
    const fs::path folder = contentRoot / "terrains";
    // Content without a terrains folder yields an empty list; iterating over a missing directory
    // would throw.
    if (!fs::is_directory(folder)) return found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const fs::path& p = entry.path();
        // For example, Level5.json gives the name "Level5" and the generated path Level5.terrain
        // in the same folder.
        found.push_back({p.stem().string(), p, fs::path(p).replace_extension(".terrain")});
    }
    // Directory iteration has no specified order, so sorting keeps the order of output and
    // problems the same everywhere.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    return found;
}

std::string staleness(const TerrainData& committed, const TerrainData& fresh) {
    // Heights are fractions of size.y, so this is 2.5 storage steps: on a terrain 40 m high, about
    // 1.5 mm.
    constexpr float kHeightSlack = 2.5f / 65535.0f;
    constexpr double kFlippedCells = 0.001;
    const TerrainGrid &a = committed.heights, &b = fresh.heights;
    if (committed.size != fresh.size) return "its size differs from the description's";
    // Must come before the loop below, which indexes both grids by the first one's length.
    if (a.width != b.width || a.depth != b.depth)
        return fmt::format("it has {} × {} samples, the description {} × {}", a.width, a.depth,
                           b.width, b.depth);
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        if (std::abs(a.values[i] - b.values[i]) > kHeightSlack)
            return fmt::format(
                "its height at sample {} is {:.3f} m, the description makes {:.3f} m", i,
                a.values[i] * fresh.size.y, b.values[i] * fresh.size.y);
    }
    const TerrainAlphamap &p = committed.alphamap, &q = fresh.alphamap;
    if (p.width != q.width || p.depth != q.depth || p.layers != q.layers)
        return "its painted layers are laid out differently";
    // Counts single weights that are off by more than 0.01 and tolerates one in a thousand: of
    // 100,000 weights, 100 may differ and 101 make the file stale.
    std::size_t flipped = 0;
    for (std::size_t i = 0; i < p.weights.size(); ++i)
        flipped += std::abs(p.weights[i] - q.weights[i]) > 0.01f;
    if (static_cast<double>(flipped) > kFlippedCells * static_cast<double>(p.weights.size()))
        return fmt::format("{} of its painted weights differ from the description's", flipped);
    return {};
}

void checkTerrains(const fs::path& contentRoot, std::vector<ContentProblem>& problems) {
    for (const TerrainContent& t : terrainContents(contentRoot)) {
        // The try sits inside the loop so that one unreadable terrain does not hide the problems
        // of the others.
        try {
            const GeneratedTerrain fresh = generateTerrain(readTerrainDescription(t.description));
            const std::string stale = staleness(terrainfile::read(t.generated), fresh.data);
            if (!stale.empty())
                problems.push_back(
                    {t.generated.string(), "", stale + "; regenerate it with `offroad terrain`"});
        } catch (const SceneError& e) {
            problems.insert(problems.end(), e.problems().begin(), e.problems().end());
        }
    }
}

}  // namespace offroad
