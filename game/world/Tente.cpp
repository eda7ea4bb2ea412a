/*
 * Two trigger callbacks set a wet flag; the frame update blends the stored tint towards the colour
 * that flag selects and hands it to the material.
 */
#include "game/world/Tente.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Tente, Component) {
    t.field("Islak", &Tente::Islak);
    t.field("MyMat", &Tente::MyMat);
    t.field("MyColor", &Tente::MyColor);
}

namespace {
const Color kWet{0, 0, 0, 1};
const Color kDry{1, 1, 1, 1};
}  // namespace

void Tente::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Water")) Islak = true;
}

void Tente::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag("Water")) Islak = false;
}

void Tente::update() {
    const float dt = runtime().clock().deltaTime();
    // A 0.02 s frame gives k = 0.02 when wet and about 0.00067 when dry. The clamp keeps a frame
    // longer than a second from overshooting black.
    const float k = math::clamp01(Islak ? dt : dt / kDrying);
    MyColor = glm::mix(MyColor, Islak ? kWet : kDry, k);
    if (MyMat) MyMat->setColor(MyColor);
}

}  // namespace offroad
