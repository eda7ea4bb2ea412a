#include "engine/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <exception>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CollisionRules.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace offroad {

using bullet::toVec3;

Vec3 ContactTracker::velocityBefore(const CollisionOwner& owner) {
    return owner.body ? owner.body->physicsRecord()->velocityBeforeStep : Vec3(0.0f);
}

namespace {

// A pair that turns from touching into overlapping (a collider made a trigger) is a new pair.
std::uint64_t keyOf(std::uint32_t a, std::uint32_t b, bool trigger) {
    return (static_cast<std::uint64_t>(trigger) << 63) | (static_cast<std::uint64_t>(a) << 32) | b;
}

}  // namespace

void ContactTracker::update(btCollisionDispatcher& dispatcher) {
    collect(dispatcher);
    // Callbacks may switch colliders off, which changes the pairs: tell from a list of its own.
    std::vector<Report> reports;
    reports.swap(pendingExits_);
    for (const Pair& p : previous_) {
        if (!currentIndex_.count(p.key)) reports.push_back({Event::Exit, p});
    }
    for (const Pair& p : current_) {
        if (!previousIndex_.count(p.key)) reports.push_back({Event::Enter, p});
    }
    // Beginnings and ends are told in the order the colliders were made, whatever order Bullet
    // found them in.
    std::stable_sort(reports.begin(), reports.end(), [](const Report& x, const Report& y) {
        return x.event != y.event ? x.event == Event::Exit : x.pair.key < y.pair.key;
    });
    for (const Pair& p : current_) {
        if (p.trigger && previousIndex_.count(p.key)) reports.push_back({Event::Stay, p});
    }
    previous_.swap(current_);
    previousIndex_.swap(currentIndex_);
    current_.clear();
    currentIndex_.clear();
    for (const Report& r : reports)
        dispatch(r);
}

// One pair per two colliders: a compound body meets another thing in one Bullet manifold per
// part, so two parts of a body in one trigger are two pairs.
void ContactTracker::collect(btCollisionDispatcher& dispatcher) {
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const CollisionOwner* oa = ownerOf(m->getBody0());
        const CollisionOwner* ob = ownerOf(m->getBody1());
        if (!oa || !ob) continue;
        const bool trigger = oa->isTrigger() || ob->isTrigger();
        // The deepest point; a trigger counts only what is really inside it.
        int deepest = -1;
        float depth = trigger ? 0.0f : std::numeric_limits<float>::infinity();
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const float d = m->getContactPoint(k).getDistance();
            if (d < depth || (trigger && d <= 0.0f && deepest < 0)) {
                deepest = k;
                depth = d;
            }
        }
        if (deepest < 0) continue;
        const btManifoldPoint& point = m->getContactPoint(deepest);
        Collider* ca = oa->colliderAt(point.m_index0);
        Collider* cb = ob->colliderAt(point.m_index1);
        if (!ca || !cb || ca == cb) continue;
        Pair pair;
        pair.trigger = trigger;
        pair.point = toVec3((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
        pair.normal = toVec3(point.m_normalWorldOnB);
        pair.relativeVelocity = velocityBefore(*ob) - velocityBefore(*oa);
        const std::uint32_t idA = ca->physicsRecord()->id;
        const std::uint32_t idB = cb->physicsRecord()->id;
        if (idA > idB) {
            std::swap(ca, cb);
            pair.normal = -pair.normal;
            pair.relativeVelocity = -pair.relativeVelocity;
        }
        pair.key = keyOf(std::min(idA, idB), std::max(idA, idB), trigger);
        if (currentIndex_.count(pair.key)) continue;
        pair.a = ca;
        pair.b = cb;
        currentIndex_.emplace(pair.key, current_.size());
        current_.push_back(std::move(pair));
    }
}

void ContactTracker::forget(const Collider& collider) {
    std::erase_if(previous_, [&](const Pair& p) {
        if (p.a.get() != &collider && p.b.get() != &collider) return false;
        pendingExits_.push_back({Event::Exit, p});
        return true;
    });
    previousIndex_.clear();
    for (std::size_t i = 0; i < previous_.size(); ++i)
        previousIndex_.emplace(previous_[i].key, i);
}

void ContactTracker::dispatch(const Report& report) {
    // A pair that ended while earlier reports were told has its exit queued instead.
    if (report.event != Event::Exit && !previousIndex_.count(report.pair.key)) return;
    Collider* a = report.pair.a.get();
    Collider* b = report.pair.b.get();
    if (!a || !b) return;
    tell(*a, *b, report, true);
    tell(*b, *a, report, false);
}

// The components on the receiver's object, and on its body's object when that is another one.
void ContactTracker::tell(Collider& receiver, Collider& other, const Report& report, bool sideA) {
    GameObject* targets[2] = {&receiver.gameObject(), nullptr};
    if (Rigidbody* body = receiver.attachedRigidbody()) {
        if (&body->gameObject() != targets[0]) targets[1] = &body->gameObject();
    }
    const char* hook = nullptr;
    switch (report.event) {
        case Event::Enter:
            hook = report.pair.trigger ? "onTriggerEnter" : "onCollisionEnter";
            break;
        case Event::Stay:
            hook = "onTriggerStay";
            break;
        case Event::Exit:
            hook = report.pair.trigger ? "onTriggerExit" : "onCollisionExit";
            break;
    }
    for (GameObject* target : targets) {
        if (!target || target->destroyed() || !target->activeInHierarchy()) continue;
        // Callbacks may add components; index so the list may grow under us.
        const auto& components = target->components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            Component& c = *components[i];
            if (c.isBehaviour() && c.isActiveAndEnabled() && !other.destroyed())
                call(c, hook, other, report, sideA, receiver);
        }
    }
}

void ContactTracker::call(Component& component, const char* hook, Collider& other,
                          const Report& report, bool sideA, Collider& receiver) {
    try {
        if (!report.pair.trigger) {
            Collision collision;
            collision.collider = &other;
            collision.thisCollider = &receiver;
            collision.rigidbody = other.attachedRigidbody();
            collision.point = report.pair.point;
            collision.normal = sideA ? report.pair.normal : -report.pair.normal;
            collision.relativeVelocity =
                sideA ? report.pair.relativeVelocity : -report.pair.relativeVelocity;
            if (report.event == Event::Enter) {
                component.onCollisionEnter(collision);
            } else {
                component.onCollisionExit(collision);
            }
        } else if (report.event == Event::Enter) {
            component.onTriggerEnter(other);
        } else if (report.event == Event::Stay) {
            component.onTriggerStay(other);
        } else {
            component.onTriggerExit(other);
        }
    } catch (const std::exception& e) {
        log_.write(LogLevel::Error, "error",
                   component.gameObject().path() + " (" + component.type().name + ") " + hook +
                       ": " + e.what());
    }
}

}  // namespace offroad
