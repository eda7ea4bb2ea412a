/*
 * Ties a collider's life and settings to its record in the physics world. Enabling takes a record,
 * disabling or destroying gives it back, and in between the setters here report changes through
 * shapeChanged. The world and record pointers are set and cleared together, so either one tells
 * whether the collider is in the world.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/PhysicsRecords.h"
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
    t.property("material", &Collider::material, &Collider::setMaterial);
}

Collider::Collider() = default;

Collider::~Collider() {
    leaveWorld();
}

void Collider::onEnable() {
    world_ = &runtime().service<PhysicsWorld>();
    record_ = &world_->add(*this);
}

void Collider::onDisable() {
    leaveWorld();
}

void Collider::leaveWorld() {
    // Both onDisable and the destructor come here; the cleared pointer makes a second call do
    // nothing.
    if (!world_) return;
    world_->remove(*record_);
    world_ = nullptr;
    record_ = nullptr;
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
    // With no record there is nothing to rebuild, and the setter has already stored its value.
    if (record_) world_->reshape(*record_);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!record_) return nullptr;
    // While the flag is clear the record's body is up to date, and a null one means static.
    if (!record_->attachDirty) return record_->body ? &record_->body->component : nullptr;
    // Not laid out since it or a body came or went: look now, as the next step will.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        Rigidbody* body = t->gameObject().getComponent<Rigidbody>();
        // A body without a record is passed over, and the search goes on upwards.
        if (body && body->physicsRecord()) return body;
    }
    return nullptr;
}

}  // namespace offroad
