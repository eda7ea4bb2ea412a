/*
 * Advances Pos, the fraction of the path covered, and derives position, heading and size from it
 * each frame.
 */
#include "game/world/ArrowScript.h"

#include "engine/core/Path.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(ArrowScript, Component) {
    t.field("Path", &ArrowScript::Path);
    t.field("Speed", &ArrowScript::Speed);
    t.field("ScaleFactor", &ArrowScript::ScaleFactor);
    t.field("Pos", &ArrowScript::Pos);
    t.field("Scaler", &ArrowScript::Scaler);
}

Vec3 ArrowScript::pointAt(float fraction) const {
    std::vector<Vec3> points;
    points.reserve(Path.size());
    for (const Ref<Transform>& p : Path) {
        // Unset points are dropped, so the curve runs through those that remain.
        if (p) points.push_back(p->position());
    }
    return math::pointOnPath(points, fraction);
}

void ArrowScript::update() {
    Pos += Speed * runtime().clock().deltaTime();
    Transform& t = transform();
    t.setPosition(pointAt(Pos));
    const Vec3 ahead = pointAt(Pos + 0.01f);
    // When both points coincide there is no direction to look in, so the old heading stays.
    if (glm::length(ahead - t.position()) > 1e-6f) t.lookAt(ahead);
    // With ScaleFactor 3 the size is 1.5 at Pos 0.25, 3 at 0.5 and 1.5 again at 0.75.
    Scaler = ScaleFactor * 2 * (Pos <= 0.5f ? Pos : 1 - Pos);
    t.setLocalEulerAngles({0, t.localEulerAngles().y, 0});
    t.setLocalScale(Vec3{Scaler});
    if (Pos >= 1) runtime().destroy(gameObject());
}

}  // namespace offroad
