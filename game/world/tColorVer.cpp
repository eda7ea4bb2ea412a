#include "game/world/tColorVer.h"

#include "engine/render/MeshFilter.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(tColorVer, Component) {
    t.field("startColor", &tColorVer::startColor);
    t.field("endColor", &tColorVer::endColor);
}

// A mesh with fewer than four vertices gets what it has room for.
void tColorVer::awake() {
    MeshPtr mesh = gameObject().requireComponent<MeshFilter>().mesh();
    std::vector<Color> colours(mesh->vertices.size(), Color{0.0f});
    for (std::size_t i = 0; i < colours.size() && i < 4; ++i)
        colours[i] = i % 2 == 0 ? startColor : endColor;
    mesh->colors = std::move(colours);
}

}  // namespace offroad
