#include "game/missions/Bullet.h"

#include "engine/core/EngineError.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Bullet, Component) {
    t.field("Holes", &Bullet::Holes);
    t.field("Force", &Bullet::Force);
}

namespace {
constexpr float kScatterDegrees = 8;
constexpr float kPush = 5000;  // × frame time, along the bullet's flight
}  // namespace

void Bullet::awake() {
    Runtime& rt = runtime();
    Transform& t = transform();
    Vec3 angles = t.localEulerAngles();
    angles.x += rt.random().range(-kScatterDegrees, kScatterDegrees);
    angles.z += rt.random().range(-kScatterDegrees, kScatterDegrees);
    t.setLocalEulerAngles(angles);
    gameObject().requireComponent<Rigidbody>().addForce(t.forward() *
                                                        (Force * rt.clock().deltaTime()));
    rt.destroy(gameObject(), kLifeSeconds);
}

// A mark faces back out of the surface the bullet flew into.
GameObject& Bullet::leaveMark(int hole) {
    if (hole >= static_cast<int>(Holes.size()))
        throw EngineError(gameObject().path() + " has no mark " + std::to_string(hole));
    GameObject& mark = runtime().instantiate(Holes[hole].require(), transform().position(),
                                             transform().rotation());
    mark.transform().rotate({0, 180, 0});
    return mark;
}

void Bullet::onCollisionEnter(const Collision& collision) {
    if (collision.root().gameObject().compareTag("Player"))
        hitVehicle(collision);
    else
        leaveMark(runtime().random().range(1, 3));
    runtime().destroy(gameObject());
}

// The tag and the body are the vehicle's root's, so a hit on a wheel or a door still pushes the
// whole vehicle and costs a point; the mark stays on the part that was hit.
void Bullet::hitVehicle(const Collision& collision) {
    Runtime& rt = runtime();
    GameObject& part = collision.gameObject();
    if (part.name().find("charrig") != std::string::npos)
        rt.sendMessage(rt.require("charrig:Hips"), "KillMe");
    leaveMark(0).transform().setParent(&part.transform());
    if (Rigidbody* body = collision.root().gameObject().getComponent<Rigidbody>())
        body->addForce(transform().forward() * (kPush * rt.clock().deltaTime()));
    rt.sendMessage(rt.require("CarDamage"), "BulletTime");
}

}  // namespace offroad
