/*
 * Turns a wheel's rpm into splash and sound while it is in water. The trigger callbacks only flip
 * `GetIn`; `update` reads that flag, works out speed, size and volume together, and writes them
 * out each frame. The particle system and audio source come from `awake`, and either output is
 * skipped when its reference is empty.
 */
#include "game/vehicle/TekerFosu.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/vehicle/EngineHeat.h"

namespace offroad {

OFFROAD_REGISTER(TekerFosu, Component) {
    t.field("myWheel", &TekerFosu::myWheel);
    t.field("myPart", &TekerFosu::myPart);
    t.field("GetIn", &TekerFosu::GetIn);
}

void TekerFosu::awake() {
    myWheel = Ref<WheelCollider>(getComponent<WheelCollider>());
    if (transform().childCount() > 0)
        myPart =
            Ref<ParticleSystem>(transform().child(0).gameObject().getComponent<ParticleSystem>());
    startSwish();
}

// A silent loop is started at once and only its volume changes, so leaving the water silences
// the wheel in the same frame.
void TekerFosu::startSwish() {
    auto& source = gameObject().addComponent<AudioSource>();
    AS = Ref<AudioSource>(&source);
    source.spatialBlend = 1;
    source.minDistance = 2;
    source.maxDistance = 15;
    source.setVolume(0);
    source.loop = true;
    GameObject* gui = runtime().find("GUIEngine");
    auto* heat = gui ? gui->getComponent<EngineHeat>() : nullptr;
    if (!heat) {
        runtime().log().warning(gameObject().path() +
                                ": no GUIEngine with EngineHeat to take the wheel sound from");
    } else {
        source.clip = heat->TekerSesi;
    }
    // The toggle comes after clip, loop and zero volume are set, so the source is enabled with all
    // of them in place.
    source.setEnabled(false);
    source.setEnabled(true);
}

void TekerFosu::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Water")) GetIn = true;
}

void TekerFosu::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag("Water")) GetIn = false;
}

void TekerFosu::update() {
    // A missing wheel reads as standing still, and the absolute value makes reversing splash like
    // driving forwards.
    const float r = myWheel ? std::abs(myWheel->rpm()) : 0.0f;
    float speed = 0, size = 0, volume = 0;
    // At 20 rpm this gives speed 1.25 and size and volume 0.5. Out of water neither branch runs,
    // and the zeros above are what gets written.
    if (GetIn && r < kFullRpm) {
        speed = r / kFullRpm * 5;
        size = r / 40;
        volume = r / 40;
    } else if (GetIn) {
        speed = 5;
        size = 1;
        volume = 1;
        if (AS) AS->pitch = 1;
    }
    if (myPart) {
        myPart->startSpeed = speed;
        myPart->startSize = size;
    }
    if (AS) AS->setVolume(volume);
}

}  // namespace offroad
