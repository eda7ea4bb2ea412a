#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"

namespace offroad::test {

// A runtime whose every frame is exactly one physics step, with helpers for the usual props.
class PhysicsTest : public ::testing::Test {
  protected:
    static constexpr float kStep = 0.02f;

    PhysicsTest() { rt.clock().setFixedDeltaTime(kStep); }

    PhysicsWorld& world() { return rt.service<PhysicsWorld>(); }
    void steps(int count) { rt.runFrames(count, kStep); }

    // A static slab whose top face is at `top`.
    GameObject& ground(float top = 0.0f, const std::string& name = "Ground") {
        GameObject& g = rt.createObject(name);
        g.transform().setPosition({0.0f, top - 0.5f, 0.0f});
        g.addComponent<BoxCollider>().setSize({200.0f, 1.0f, 200.0f});
        return g;
    }

    // A dynamic box of `size` at `position`.
    Rigidbody& box(const std::string& name, const Vec3& position, float mass = 1.0f,
                   Vec3 size = Vec3(1.0f)) {
        GameObject& o = rt.createObject(name);
        o.transform().setPosition(position);
        o.addComponent<BoxCollider>().setSize(size);
        Rigidbody& body = o.addComponent<Rigidbody>();
        body.setMass(mass);
        return body;
    }

    Runtime rt;
};

}  // namespace offroad::test
