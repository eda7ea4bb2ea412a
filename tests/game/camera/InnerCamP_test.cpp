/*
 * Checks a pivot that eases its local yaw towards the target angle in Roty and pulls that target
 * back when it goes too far.
 */
#include "game/camera/InnerCamP.h"

#include <gtest/gtest.h>

#include "engine/scene/Runtime.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Exactly 90 is allowed, but a target past it drops to 89, not 90: 90.5 and 400 both become 89,
// and -91 becomes -89. The clamp rewrites Roty itself.
TEST(InnerCamP, ClampsTheTargetOnlyOncePastAQuarterTurn) {
    struct Case {
        float target;
        float clamped;
    };
    for (const Case c :
         {Case{90, 90}, Case{90.5f, 89}, Case{400, 89}, Case{-90, -90}, Case{-91, -89}}) {
        SCOPED_TRACE(c.target);
        Runtime rt;
        auto& pivot = rt.createObject("CamInObject").addComponent<InnerCamP>();
        pivot.Roty = c.target;
        rt.frame(kFrame);
        EXPECT_EQ(pivot.Roty, c.clamped);
    }
}

TEST(InnerCamP, EasesItsYawAndKeepsPitchAndRoll) {
    Runtime rt;
    GameObject& o = rt.createObject("CamInObject");
    o.transform().setLocalEulerAngles({15, 0, 5});
    auto& pivot = o.addComponent<InnerCamP>();
    pivot.Roty = 60;
    rt.frame(kFrame);
    EXPECT_NEAR(o.transform().localEulerAngles().y, 2, 1e-3);  // 60 × 2/60
    // Ten seconds, enough for the yaw to settle.
    rt.runFrames(600, kFrame);
    const Vec3 euler = o.transform().localEulerAngles();
    EXPECT_NEAR(euler.x, 15, 1e-2);
    EXPECT_NEAR(euler.y, 60, 1e-2);
    EXPECT_NEAR(euler.z, 5, 1e-2);
}

}  // namespace
}  // namespace offroad
