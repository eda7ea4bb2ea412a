/*
 * Walks a level's object tree and appends a problem for each mission state whose route is absent,
 * empty or badly placed. Terrains are gathered from every root before any waypoint is looked at,
 * because the ground under a route may hang anywhere in the scene. Each waypoint's height is then
 * measured against all of them. Findings go to the caller's list and the walk carries on, so one
 * pass reports them all.
 */
#include "app/RouteCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/physics/Terrain.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace offroad {

namespace {

// A waypoint this far under the ground is still "on" it: the surface is stored to a few
// millimetres, and a waypoint laid on a road stands on it.
constexpr float kOnTheGround = 0.05f;

// Depth first, at most one terrain per object; the pointers are borrowed from the scene.
void collectTerrains(const GameObject& o, std::vector<const Terrain*>& out) {
    if (const Terrain* t = o.getComponent<Terrain>()) out.push_back(t);
    for (const Transform* child : o.transform().children())
        collectTerrains(child->gameObject(), out);
}

// Looks at direct children only; the first match in sibling order wins.
const GameObject* childNamed(const GameObject& o, std::string_view name) {
    for (const Transform* child : o.transform().children()) {
        if (child->gameObject().name() == name) return &child->gameObject();
    }
    return nullptr;
}

std::string at(const Vec3& p) {
    return fmt::format("({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z);
}

// How far above the highest terrain under the point it stands; empty off every terrain.
std::optional<float> aboveGround(const Vec3& p, const std::vector<const Terrain*>& terrains) {
    std::optional<float> clearance;
    for (const Terrain* t : terrains) {
        if (!t->covers(p)) continue;
        const float above = p.y - t->sampleHeight(p);
        // The smallest clearance belongs to the highest ground: at y 12 over surfaces at 10 and
        // 11, 2 becomes 1.
        clearance = clearance ? std::min(*clearance, above) : above;
    }
    return clearance;
}

}  // namespace

void checkRoutes(const std::vector<GameObject*>& roots, const std::string& file,
                 std::vector<ContentProblem>& problems) {
    const auto states = std::find_if(roots.begin(), roots.end(), [](const GameObject* o) {
        return !o->isTemplate() && o->name() == "States";
    });
    // A scene without such a root has no missions to check and passes.
    if (states == roots.end()) return;
    std::vector<const Terrain*> terrains;
    for (const GameObject* o : roots)
        collectTerrains(*o, terrains);
    for (const Transform* s : (*states)->transform().children()) {
        const GameObject& state = s->gameObject();
        const GameObject* route = childNamed(state, "AutoRoute");
        if (!route) {
            // A childless state counts as holding no content, so it needs no route.
            if (!state.transform().children().empty())
                problems.push_back({file, state.path(),
                                    "holds mission content but no AutoRoute child with the "
                                    "waypoints that win it"});
            continue;
        }
        if (route->transform().children().empty())
            problems.push_back({file, route->path(), "an AutoRoute needs at least one waypoint"});
        for (const Transform* w : route->transform().children()) {
            const Vec3 p = w->position();
            const auto above = aboveGround(p, terrains);
            if (!above) {
                problems.push_back(
                    {file, w->gameObject().path(), "waypoint at " + at(p) + " is off the terrain"});
            } else if (*above < -kOnTheGround) {
                // The clearance is negative here, so it is negated to show a depth: -0.20 reads as
                // 0.20 m, while -0.03 is tolerated.
                problems.push_back(
                    {file, w->gameObject().path(),
                     fmt::format("waypoint at {} is {:.2f} m under the terrain", at(p), -*above)});
            }
        }
    }
}

}  // namespace offroad
