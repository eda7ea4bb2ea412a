// What each vehicle looks like is built of mesh renderers alone, so it cannot change how the
// vehicle drives, and it leaves the view from the driver's seat open.

#include <gtest/gtest.h>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Transform.h"

namespace offroad {
namespace {

const char* const kVehicles[] = {"Truck", "Jeep", "Military", "ATV"};

class VehicleLooks : public ::testing::TestWithParam<const char*> {
  protected:
    GameObject& load() {
        rt.layers().setName(8, "Vehicle");
        SceneLoader(rt, OFFROAD_CONTENT_DIR)
            .loadText(std::string(R"({"objects": [{"include": "prefabs/vehicles/)") + GetParam() +
                          R"(.json"}]})",
                      "vehicle.json");
        return rt.require(GetParam());
    }
    Runtime rt;
};

// Every object below `o` with what it carries, for walking a look's parts.
void eachObject(GameObject& o, const std::function<void(GameObject&)>& visit) {
    visit(o);
    for (Transform* child : o.transform().children())
        eachObject(child->gameObject(), visit);
}

TEST_P(VehicleLooks, AreMeshesOnly) {
    GameObject& vehicle = load();
    GameObject* looks = rt.find(std::string(GetParam()) + "/Looks");
    ASSERT_NE(looks, nullptr) << "no Looks on the vehicle";
    int parts = 0;
    eachObject(*looks, [&](GameObject& part) {
        for (const auto& component : part.components()) {
            const Component* c = component.get();
            EXPECT_TRUE(dynamic_cast<const Transform*>(c) || dynamic_cast<const MeshFilter*>(c) ||
                        dynamic_cast<const MeshRenderer*>(c))
                << part.path() << " carries more than a mesh";
        }
        parts += part.getComponent<MeshRenderer>() != nullptr;
    });
    EXPECT_GT(parts, 8) << "a box is not a " << vehicle.name();
}

// Whether the ray from `from` along `dir` meets the box of `part`'s mesh within `reach` metres.
bool meets(const GameObject& part, const Vec3& from, const Vec3& dir, float reach) {
    const MeshFilter* filter = part.getComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return false;
    const Bounds box = filter->sharedMesh()->bounds;
    const glm::mat4 toLocal = glm::inverse(part.transform().localToWorldMatrix());
    const Vec3 o = Vec3(toLocal * glm::vec4(from, 1.0f));
    const Vec3 d = Vec3(toLocal * glm::vec4(dir * reach, 0.0f));
    // The slab test over the part's own unit box, for the segment from o to o + d.
    float enter = 0.0f, leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = box.min()[axis], hi = box.max()[axis];
        if (std::abs(d[axis]) < 1e-6f) {
            if (o[axis] < lo || o[axis] > hi) return false;
            continue;
        }
        float t0 = (lo - o[axis]) / d[axis], t1 = (hi - o[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

TEST_P(VehicleLooks, LeaveTheDriversViewOpen) {
    GameObject& vehicle = load();
    const Transform& seat = rt.require(std::string(GetParam()) + "/CamInObject").transform();
    const Vec3 eye = seat.position();
    // Straight ahead, down to the road some fifteen metres off, and ahead to either side.
    const Vec3 forward = vehicle.transform().forward(), right = vehicle.transform().right(),
               up = vehicle.transform().up();
    const struct {
        const char* name;
        Vec3 dir;
    } rays[] = {{"ahead", forward},
                {"to the road", glm::normalize(forward - up * 0.09f)},
                {"ahead left", glm::normalize(forward - right * 0.4f)},
                {"ahead right", glm::normalize(forward + right * 0.4f)}};
    for (const auto& ray : rays) {
        eachObject(vehicle, [&](GameObject& part) {
            if (!part.activeInHierarchy() || !part.getComponent<MeshRenderer>()) return;
            EXPECT_FALSE(meets(part, eye, ray.dir, 6.0f))
                << part.path() << " blocks the view " << ray.name;
        });
    }
}

INSTANTIATE_TEST_SUITE_P(EveryVehicle, VehicleLooks, ::testing::ValuesIn(kVehicles),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace offroad
