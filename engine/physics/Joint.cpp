/*
 * Ties the Rigidbody on the component's object to another body, or to the world, through a Bullet
 * constraint. Enabling only registers the joint with PhysicsWorld; prepareStep() builds the
 * constraint once the bodies exist, rebuilds it when the fields or Bullet bodies differ from the
 * built copies, and otherwise just refreshes its settings. checkBreak() reads the force the step
 * left in the feedback. removeConstraint() drops the constraint but keeps the rest pose, so a
 * rebuilt one still measures from the same zero.
 */
#include "engine/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include <fmt/format.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Joint, Component) {
    t.field("connectedBody", &Joint::connectedBody);
    t.field("anchor", &Joint::anchor);
    t.field("axis", &Joint::axis);
    t.field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor);
    t.field("connectedAnchor", &Joint::connectedAnchor);
    t.field("breakForce", &Joint::breakForce);
}

namespace {
// The sign of the dot product is dropped because q and -q are the same rotation.
bool sameRotation(const Quat& a, const Quat& b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-7f;
}
}  // namespace

Joint::Joint() = default;

Joint::~Joint() {
    // Inside the destructor this runs Joint's own onDisable(), not an override, and does nothing
    // after an earlier disable.
    onDisable();
}

void Joint::onEnable() {
    world_ = &runtime().service<PhysicsWorld>();
    world_->add(static_cast<physics::JointLink&>(*this));
}

void Joint::onDisable() {
    if (!world_) return;
    // world_ is cleared only afterwards, since removeConstraint() needs it to take the constraint
    // out of Bullet.
    world_->remove(static_cast<physics::JointLink&>(*this));
    world_ = nullptr;
}

Rigidbody* Joint::body() const {
    return getComponent<Rigidbody>();
}

// connectedAnchor counts only while it is an input; in automatic mode captureRestPose() writes it,
// so a differing value triggers nothing.
bool Joint::restPoseChanged() const {
    return !captured_ || connectedBody.get() != builtConnected_ || anchor != builtAnchor_ ||
           !sameRotation(frameRotation(), builtRotation_) ||
           autoConfigureConnectedAnchor != builtAuto_ ||
           (!autoConfigureConnectedAnchor && connectedAnchor != builtConnectedAnchor_);
}

// The joint's frame as the bodies stand now becomes its rest pose, kept in each object's own
// space so that a body whose centre of mass moves keeps the same rest pose.
void Joint::captureRestPose() {
    const Transform& own = transform();
    // The scale goes in here because the stored frames carry only position and rotation: an anchor
    // of (0.5, 0, 0) at scale 2 lies 1 unit out.
    frameAPosition_ = anchor * own.lossyScale();
    frameARotation_ = frameRotation();
    const Vec3 worldAnchor = own.position() + own.rotation() * frameAPosition_;
    const Quat worldRotation = own.rotation() * frameARotation_;
    if (const Rigidbody* other = connectedBody.get()) {
        const Transform& to = other->transform();
        if (autoConfigureConnectedAnchor) connectedAnchor = to.inverseTransformPoint(worldAnchor);
        frameBPosition_ = connectedAnchor * to.lossyScale();
        frameBRotation_ = glm::inverse(to.rotation()) * worldRotation;
    } else {
        if (autoConfigureConnectedAnchor) connectedAnchor = worldAnchor;
        frameBPosition_ = connectedAnchor;
        frameBRotation_ = worldRotation;
    }
    captured_ = true;
    builtConnected_ = connectedBody.get();
    builtAnchor_ = anchor;
    builtRotation_ = frameARotation_;
    builtAuto_ = autoConfigureConnectedAnchor;
    builtConnectedAnchor_ = connectedAnchor;
}

void Joint::prepareStep() {
    if (broken_ || destroyed()) {
        removeConstraint();
        return;
    }
    Rigidbody* a = body();
    Rigidbody* b = connectedBody.get();
    if (!a || a == b) {
        removeConstraint();
        if (!missingBodyLogged_) {
            missingBodyLogged_ = true;
            runtime().log().error(
                gameObject().path() + " (" + type().name +
                "): " + (a ? "is connected to its own body" : "has no Rigidbody to hold"));
        }
        return;
    }
    // Until both bodies are in the world the joint waits.
    const physics::BodyRecord* ra = a->physicsRecord();
    const physics::BodyRecord* rb = b ? b->physicsRecord() : nullptr;
    if (!ra || !ra->body || (b && (!rb || !rb->body))) {
        removeConstraint();
        return;
    }
    // Dropping the constraint also forces the build below, as a null constraint_ fails the reuse
    // test.
    if (restPoseChanged()) {
        removeConstraint();
        captureRestPose();
    }
    btRigidBody& rbA = *ra->body;
    btRigidBody& rbB = rb ? *rb->body : btTypedConstraint::getFixedBody();
    const std::uint32_t generationB = rb ? rb->generation : 0;
    // A rebuilt body may land at the old address, so the generations are compared as well as the
    // pointers.
    if (constraint_ && builtBodyA_ == &rbA && builtBodyB_ == &rbB &&
        builtGenerationA_ == ra->generation && builtGenerationB_ == generationB) {
        applySettings(*constraint_);
        return;
    }
    removeConstraint();
    // Bullet measures frames from the centre of mass: with that at (0, 1, 0), unrotated, an anchor
    // at (0, 3, 0) becomes (0, 2, 0). Against the fixed body, frameB stays in world space.
    const btTransform frameA = bullet::pose(ra->comPosition, ra->comRotation).inverse() *
                               bullet::pose(frameAPosition_, frameARotation_);
    btTransform frameB = bullet::pose(frameBPosition_, frameBRotation_);
    if (rb) frameB = bullet::pose(rb->comPosition, rb->comRotation).inverse() * frameB;
    constraint_ = makeConstraint(rbA, rbB, frameA, frameB);
    feedback_ = std::make_unique<btJointFeedback>();
    constraint_->setJointFeedback(feedback_.get());
    constraint_->enableFeedback(true);
    applySettings(*constraint_);
    // Jointed bodies pass through each other, as a door passes through its frame.
    world_->dynamics().addConstraint(constraint_.get(), true);
    rbA.activate(true);
    if (b) rbB.activate(true);
    builtBodyA_ = &rbA;
    builtBodyB_ = &rbB;
    builtGenerationA_ = ra->generation;
    builtGenerationB_ = generationB;
}

void Joint::removeConstraint() {
    if (constraint_ && world_) world_->dynamics().removeConstraint(constraint_.get());
    // The constraint holds a raw pointer to the feedback, so it is freed first.
    constraint_.reset();
    feedback_.reset();
    builtBodyA_ = builtBodyB_ = nullptr;
}

bool Joint::holds(const btRigidBody& body) const {
    return constraint_ && (builtBodyA_ == &body || builtBodyB_ == &body);
}

void Joint::checkBreak() {
    if (!constraint_) return;
    currentForce_ = feedback_->m_appliedForceBodyA.length();
    // A force equal to breakForce still holds, and the default of infinity is never exceeded.
    if (currentForce_ <= breakForce) return;
    // Keeps prepareStep() from building the constraint again should another step come before the
    // joint is gone.
    broken_ = true;
    removeConstraint();
    runtime().log().event(
        "physics", fmt::format("{} ({}) broke under {:.0f} N, over its break force of {:.0f} N",
                               gameObject().path(), type().name, currentForce_, breakForce));
    runtime().destroy(*this);
}

}  // namespace offroad
