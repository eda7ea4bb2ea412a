// offroad terrain: makes the level landscapes from their descriptions under terrains/.

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>

#include "app/CommandLine.h"
#include "app/GameContent.h"
#include "app/TerrainContent.h"

namespace offroad {

namespace {

namespace fs = std::filesystem;

// Holds the options of one run. The option parser writes straight into these fields, so a value
// given here is the default whenever its option is absent.
struct TerrainRequest {
    fs::path content = builtInContent();
    std::vector<std::string> names;
    float waypointSpacing = 0;       // metres; 0 prints none
    // printWaypoints reads entries 0 to 2 by index, so this must hold three numbers: the default
    // does, and --at takes exactly three.
    std::vector<float> at{0, 0, 0};  // where the scene puts the terrain
};

// Points along each road every `spacing` metres, a metre above it, where the scene puts the
// terrain: the makings of an AutoRoute.
void printWaypoints(const GeneratedTerrain& t, const TerrainRequest& request, std::ostream& out) {
    const Vec3 origin(request.at[0], request.at[1], request.at[2]);
    for (std::size_t i = 0; i < t.roads.size(); ++i) {
        const auto& points = t.roads[i].points;
        std::vector<std::string> shown;
        float since = request.waypointSpacing;  // the first point is a waypoint
        for (std::size_t j = 0; j < points.size(); ++j) {
            if (j > 0) since += glm::distance(points[j], points[j - 1]);
            // Spacing is measured along the road but only at its own points, so gaps round up:
            // with points 4 m apart and a spacing of 10, the sums run 4, 8, 12 and the waypoint
            // falls at 12. The extra 2 m are dropped, not carried over. The millimetre of slack
            // keeps rounding in the sum from pushing a waypoint one point further. The last point
            // is exempt from the skip, so the road's end is listed even when it lies closer than
            // the spacing.
            if (since + 1e-3f < request.waypointSpacing && j + 1 < points.size()) continue;
            since = 0;
            const Vec3 p = points[j] + origin + Vec3(0, 1, 0);
            shown.push_back(fmt::format("[{:.1f}, {:.1f}, {:.1f}]", p.x, p.y, p.z));
        }
        out << fmt::format("  road {} waypoints: [{}]\n", i, fmt::join(shown, ", "));
    }
}

// Takes the largest rise over run between neighbouring points, uphill or downhill alike: 1 m of
// height over 8 m of ground gives 0.125. A road with fewer than two points gives 0.
float steepestGrade(const GeneratedTerrain::RoadLine& road) {
    float most = 0;
    for (std::size_t j = 1; j < road.points.size(); ++j) {
        const Vec3 a = road.points[j - 1], b = road.points[j];
        // The run is the distance on the ground plane, x and z only; including y would understate
        // the grade.
        const float run = glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z));
        // Two points at the same x and z have no run and are skipped, which avoids dividing by
        // zero.
        if (run > 0) most = std::max(most, std::abs(b.y - a.y) / run);
    }
    return most;
}

// What the scenes laid on a terrain need to know: where its roads run and how high its water
// stands.
void describe(const GeneratedTerrain& t, std::ostream& out) {
    for (std::size_t i = 0; i < t.roads.size(); ++i) {
        const auto& r = t.roads[i];
        // These positions are in the terrain's own coordinates, without the --at offset that
        // printWaypoints adds. front() and back() need each road to have at least one point.
        out << fmt::format(
            "  road {}: {:.0f} m from ({:.0f}, {:.1f}, {:.0f}) to ({:.0f}, {:.1f}, "
            "{:.0f}), steepest grade {:.3f}\n",
            i, r.length, r.points.front().x, r.points.front().y, r.points.front().z,
            r.points.back().x, r.points.back().y, r.points.back().z, steepestGrade(r));
    }
    for (std::size_t i = 0; i < t.rivers.size(); ++i) {
        const auto& r = t.rivers[i];
        out << fmt::format(
            "  river {}: water surface {:.2f} m falling to {:.2f} m, deepest bed "
            "{:.2f} m\n",
            i, r.start, r.end, r.lowestBed);
    }
}

// Returns Usage for an unknown name, Content if at least one chosen terrain failed with a
// SceneError, and Ok otherwise.
ExitCode makeTerrains(const TerrainRequest& request, std::ostream& out, std::ostream& err) {
    std::vector<TerrainContent> all = terrainContents(request.content);
    // Every name is checked before the first terrain is made, so a mistyped second name ends the
    // run with no file written.
    for (const std::string& name : request.names) {
        if (std::none_of(all.begin(), all.end(), [&](const auto& t) { return t.name == name; })) {
            err << fmt::format("offroad: there is no terrains/{}.json under {}\n", name,
                               request.content.string());
            return ExitCode::Usage;
        }
    }
    ExitCode result = ExitCode::Ok;
    for (const TerrainContent& t : all) {
        // An empty list of names selects everything. The loop runs over the contents, not the
        // names, so a name given twice is still generated once.
        if (!request.names.empty() &&
            std::find(request.names.begin(), request.names.end(), t.name) == request.names.end())
            continue;
        try {
            const GeneratedTerrain made = generateTerrain(readTerrainDescription(t.description));
            // Reading and generating come first, so a SceneError from either leaves the previously
            // generated file as it was.
            terrainfile::write(t.generated, made.data);
            out << fmt::format("{}: {} × {} samples over {:.0f} × {:.0f} m\n", t.generated.string(),
                               made.data.heights.width, made.data.heights.depth, made.data.size.x,
                               made.data.size.z);
            describe(made, out);
            if (request.waypointSpacing > 0) printWaypoints(made, request, out);
        } catch (const SceneError& e) {
            // A failed terrain reports all its problems and the loop goes on to the next one; the
            // result stays Content even if the later ones succeed.
            for (const ContentProblem& p : e.problems())
                err << p.text() << '\n';
            result = ExitCode::Content;
        }
    }
    return result;
}

}  // namespace

void addTerrainCommand(CLI::App& app, CommandIo& io) {
    // The callback runs during parsing, after this function has returned, and the options are
    // bound to the request's fields. The callback's copy of the shared pointer keeps them alive
    // until then; io is captured by reference and must outlive the app's parsing.
    auto request = std::make_shared<TerrainRequest>();
    CLI::App* terrain = app.add_subcommand(
        "terrain", "Generate the level terrains (terrains/NAME.terrain) from their descriptions");
    terrain
        ->add_option("--content", request->content,
                     "Content folder (default: the built-in content)")
        ->check(CLI::ExistingDirectory);
    terrain->add_option("names", request->names, "Only these terrains (default: every one)");
    // Zero is refused here, so a spacing of 0 can only mean that the option was not given.
    terrain
        ->add_option("--waypoints", request->waypointSpacing,
                     "Also print points along each road this many metres apart")
        ->check(CLI::PositiveNumber);
    terrain
        ->add_option("--at", request->at,
                     "Where the scene puts the terrain, for the waypoints (default 0 0 0)")
        ->expected(3);
    terrain->callback([request, &io] { io.result = makeTerrains(*request, io.out, io.err); });
}

}  // namespace offroad
