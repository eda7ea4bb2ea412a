#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Collider, Component) {
    t.property("isTrigger", &Collider::isTrigger, &Collider::setTrigger);
    t.property("center", &Collider::center, &Collider::setCenter);
    t.property("friction", &Collider::friction, &Collider::setFriction);
    t.property("bounciness", &Collider::bounciness, &Collider::setBounciness);
}

Collider::Collider() = default;

Collider::~Collider() {
    leaveWorld();
}

void Collider::onEnable() {
    runtime().service<PhysicsWorld>().add(*this);
}

void Collider::onDisable() {
    leaveWorld();
}

void Collider::leaveWorld() {
    if (world_) world_->remove(*this);
}

void Collider::setTrigger(bool trigger) {
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(Vec3 center) {
    center_ = center;
    shapeChanged();
}

void Collider::setFriction(float friction) {
    friction_ = std::max(friction, 0.0f);
    shapeChanged();
}

void Collider::setBounciness(float bounciness) {
    bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
    shapeChanged();
}

void Collider::shapeChanged() {
    shapeDirty_ = true;
    if (world_) world_->invalidate();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!world_) return nullptr;
    if (!attachDirty_) return body_;
    // Not laid out since it or a body came or went: look now, as the next step will.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        Rigidbody* body = t->gameObject().getComponent<Rigidbody>();
        if (body && body->inWorld()) return body;
    }
    return nullptr;
}

std::pair<Vec3, Quat> Collider::shapePose() const {
    const Transform& t = transform();
    const Quat rotation = t.rotation();
    return {t.position() + rotation * shapeOrigin(glm::abs(t.lossyScale())), rotation};
}

}  // namespace offroad
