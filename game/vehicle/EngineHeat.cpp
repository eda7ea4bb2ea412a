#include "game/vehicle/EngineHeat.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Path.h"
#include "engine/physics/HingeJoint.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/vehicle/VehicleController.h"
#include "game/flow/PauseResumeMenu.h"

namespace offroad {

OFFROAD_REGISTER(EngineHeat, Component) {
    t.field("Heat", &EngineHeat::Heat);
    t.field("Mist", &EngineHeat::Mist);
    t.field("Fiss", &EngineHeat::Fiss);
    t.field("HeatMeter", &EngineHeat::HeatMeter);
    t.field("HeatFiller", &EngineHeat::HeatFiller);
    t.field("HeatIc", &EngineHeat::HeatIc);
    t.field("TissSound", &EngineHeat::TissSound);
    t.field("TekerSesi", &EngineHeat::TekerSesi);
    t.field("water", &EngineHeat::water);
    t.field("down", &EngineHeat::down);
    t.field("HeatLimit", &EngineHeat::HeatLimit);
    t.field("MsgOnce", &EngineHeat::MsgOnce);
    t.field("Dus", &EngineHeat::Dus);
    t.field("BirKereci", &EngineHeat::BirKereci);
    t.handler("GetinWater", &EngineHeat::GetinWater);
    t.handler("GetoutWater", &EngineHeat::GetoutWater);
    t.handler("Dusur", &EngineHeat::Dusur);
}

namespace {
const Vec3 kIconScale{0.37f, 0.85f, 0.85f};
constexpr float kPulse = 0.1f;  // the icon grows by up to this, 0.2 s a beat
const Color kCold{1, 1, 1, 1};
const Color kHot{1, 0, 0, 1};
}  // namespace

// Mist and Fiss may be templates or originals parked inactive in the HUD; their copies show.
//
// The level's vehicle is chosen when the level starts, so it is looked up then, not at creation.
void EngineHeat::start() {
    car();
    myKapot = Ref<GameObject>(runtime().find("kapot"));
    if (!HeatMeter || !HeatFiller || !HeatIc) {
        runtime().log().warning(gameObject().path() +
                                ": the heat gauge is missing a part (HeatMeter, HeatFiller or "
                                "HeatIc); the heat is kept but not all of it shown");
    }
}

// A level holds a vehicle for every mission and chooses one as it starts, possibly after this
// component has started; a vehicle put away since it was found gives way to the one in play.
VehicleController* EngineHeat::car() {
    if (myCar && myCar->gameObject().activeInHierarchy()) return myCar.get();
    myCar.reset();
    GameObject* player = runtime().findWithTag("Player");
    VehicleController* found = player ? player->getComponent<VehicleController>() : nullptr;
    if (!found) {
        if (!missingCarLogged_) {
            runtime().log().warning(gameObject().path() +
                                    ": no vehicle tagged Player with a vehicle controller; the "
                                    "engine heat waits for one");
            missingCarLogged_ = true;
        }
        return nullptr;
    }
    myCar = Ref<VehicleController>(found);
    HeatLimit = found->heatLimit;
    if (Transform* bonnet = player->transform().find("kapot"))
        myKapot = Ref<GameObject>(&bonnet->gameObject());
    if (HeatLimit <= 0) {
        runtime().log().warning(player->path() + ": heat limit " + std::to_string(HeatLimit) +
                                " is not positive; the engine never overheats");
    }
    return found;
}

void EngineHeat::update() {
    VehicleController* c = car();
    if (!c) return;
    heatStep(*c, runtime().clock().deltaTime());
    showGauge();
    if (heatRatio() > kWarningRatio) warn();
}

void EngineHeat::heatStep(VehicleController& c, float dt) {
    // Braking reads as a negative throttle on this controller; only gas heats the engine.
    const float t = std::max(c.throttleInput, 0.0f);
    const float r = c.maxEngineRpm > 0 ? c.engineRpm / c.maxEngineRpm : 0.0f;
    if (c.frontWheelDrive) {
        Heat += dt * t * r * 0.25f;
    } else if (c.rearWheelDrive) {
        Heat += dt * t * r * 0.5f;
    }
    if (t != 0) {
        Dus = false;
    } else if (!BirKereci) {
        Dusur();
    }
    // The first term is Δt², not Δt: the in-water cooling a second grows with the frame time.
    // Kept as the game has always cooled.
    if (water > 1) {
        Heat -= water * dt * dt + 0.25f * dt * (1 - t);
    } else if (water == 1 && Dus) {
        Heat -= dt * dt + 0.25f * dt * (1 - t);
    }
    if (Heat < 0) Heat = 0;
    if (HeatLimit > 0 && Heat > HeatLimit && !down) EngineDown(c);
}

void EngineHeat::showGauge() {
    const float ratio = heatRatio();
    const Color colour = glm::mix(kCold, kHot, math::clamp01(ratio));
    if (HeatIc) HeatIc->color = colour;
    if (HeatMeter) HeatMeter->setLocalScale({ratio, 1, 1});
    if (HeatFiller) HeatFiller->color = colour;
    if (!HeatIc) return;
    Transform& icon = HeatIc->transform();
    if (ratio > kWarningRatio) {
        const float p = math::pingPong(runtime().clock().time(), kPulse);
        icon.setLocalScale({kIconScale.x + p, kIconScale.y + p, kIconScale.z});
    } else {
        icon.setLocalScale(kIconScale);
    }
}

void EngineHeat::warn() {
    if (MsgOnce) return;
    MsgOnce = true;
    runtime().sendMessage(runtime().require("InfoText"), "LangThis", std::string("HeatHigh"));
    startRoutine(holdWarning());
}

Routine EngineHeat::holdWarning() {
    co_await waitSeconds(kWarningHold);
    MsgOnce = false;
}

// A throttle press does not cancel a running timer: cooling may start sooner than five seconds
// after the latest release.
void EngineHeat::Dusur() {
    BirKereci = true;
    startRoutine(coolLater());
}

Routine EngineHeat::coolLater() {
    co_await waitSeconds(kCoolingDelay);
    if (BirKereci) {
        Dus = true;
        BirKereci = false;
    }
}

void EngineHeat::GetinWater() {
    water = kWaterCooling;
    VehicleController* c = car();
    if (!c || heatRatio() <= kSteamRatio) return;
    if (Fiss) runtime().instantiate(*Fiss, bonnetPosition(*c), Quat{1, 0, 0, 0}).setActive(true);
    if (auto* hiss = getComponent<AudioSource>()) hiss->playOneShot(TissSound);
}

void EngineHeat::GetoutWater() {
    water = 1;
}

Vec3 EngineHeat::bonnetPosition(const VehicleController& c) const {
    return myKapot ? myKapot->transform().position() : c.transform().position();
}

void EngineHeat::EngineDown(VehicleController& c) {
    down = true;
    c.driverControl = false;
    c.engineRpm = 0;
    if (GameObject* rig = runtime().findWithTag("CamObject")) {
        runtime().sendMessage(*rig, "GetPos", Vec3{0, 1, 4});
        runtime().sendMessage(*rig, "GetRot", Vec3{0, 180, 4});
    }
    if (Mist) {
        runtime()
            .instantiate(*Mist, bonnetPosition(c), Quat{1, 0, 0, 0}, &c.transform())
            .setActive(true);
    }
    // The bonnet swings open and stays between 70 and 90 degrees.
    if (myKapot) {
        if (auto* hinge = myKapot->getComponent<HingeJoint>()) {
            hinge->useLimits = true;
            hinge->limits = JointLimits{70, 90, 0, 0};
        }
    }
    startRoutine(failLater());
}

Routine EngineHeat::failLater() {
    co_await waitSeconds(kFailureDelay);
    GameObject* controller = runtime().findWithTag("GameController");
    if (!controller) throw EngineError("no object tagged GameController to fail the mission");
    controller->requireComponent<PauseResumeMenu>().GameFailed = true;
}

}  // namespace offroad
