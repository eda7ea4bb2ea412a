#include "game/vehicle/TekerScripti.h"

#include "engine/core/Path.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/vehicle/KucukTaslar.h"

namespace offroad {

OFFROAD_REGISTER(TekerScripti, Component) {
    t.field("Cizgi", &TekerScripti::Cizgi);
    t.field("MyCamur", &TekerScripti::MyCamur);
    t.field("myWheel", &TekerScripti::myWheel);
    t.field("inMud", &TekerScripti::inMud);
    t.field("Offset", &TekerScripti::Offset);
    t.field("myMeshf", &TekerScripti::myMeshf);
    t.field("Farest", &TekerScripti::Farest);
    t.field("Starts", &TekerScripti::Starts);
    t.field("Uret", &TekerScripti::Uret);
    t.handler("Uretim", &TekerScripti::Uretim);
}

void TekerScripti::awake() {
    if (myMeshf) {
        myMesh = myMeshf->mesh();
        vertexs = myMesh->vertices;
        const Transform& meshSpace = myMeshf->transform();
        const float centre = transform().position().y;
        for (const Vec3& v : vertexs)
            Farest = std::max(Farest, centre - meshSpace.transformPoint(v).y);
    }
    Uret = true;
}

void TekerScripti::update() {
    if (myMeshf && Starts) deform();
    if (spinsInMud()) {
        Uret = false;
        makeLump();
    }
}

void TekerScripti::deform() {
    if (vertexs.size() <= kPulledVertex) {
        if (!tooFewVerticesLogged_) {
            runtime().log().warning(gameObject().path() + ": the tyre mesh has " +
                                    std::to_string(vertexs.size()) +
                                    " vertices, too few to pull vertex 10; left as it is");
            tooFewVerticesLogged_ = true;
        }
        return;
    }
    vertexs[kPulledVertex] = transform().inverseTransformPoint({0, Farest, 0});
    myMesh->vertices = vertexs;
    myMesh->recalculateBounds();
}

// A wheel turning backwards makes no mud, nor one in the air.
bool TekerScripti::spinsInMud() const {
    return inMud && Uret && myWheel && myWheel->rpm() > kMinRpm && myWheel->isGrounded() &&
           lumpCount() < kMaxLumps;
}

// A lump that drops its stones leaves them under the same holder; counting every child there
// would keep the count at 20 for good once a tyre was full, and the tyre would never gather mud
// again. Only the lumps themselves count.
int TekerScripti::lumpCount() const {
    if (transform().childCount() == 0) return 0;
    int lumps = 0;
    for (const Transform* child : transform().child(0).children()) {
        if (!child->gameObject().destroyed() && child->gameObject().getComponent<KucukTaslar>())
            ++lumps;
    }
    return lumps;
}

void TekerScripti::Uretim() {
    Uret = false;
    makeLump();
}

void TekerScripti::makeLump() {
    Transform& holder = transform().child(0);
    std::vector<Vec3> path;
    path.reserve(Cizgi.size());
    for (const Ref<Transform>& point : Cizgi) {
        if (point) path.push_back(point->position());
    }
    Random& random = runtime().random();
    const Vec3 at = math::pointOnPath(path, random.value());
    GameObject& lump = runtime().instantiate(MyCamur.require(), at, Quat{1, 0, 0, 0}, &holder);
    lump.setActive(true);  // the original may be parked, inactive, inside the vehicle
    Vec3 local = lump.transform().localPosition();
    local.z += random.range(-Offset, Offset);
    lump.transform().setLocalPosition(local);
    startRoutine(readyLater());
}

Routine TekerScripti::readyLater() {
    co_await waitSeconds(kLumpPause);
    Uret = true;
}

}  // namespace offroad
