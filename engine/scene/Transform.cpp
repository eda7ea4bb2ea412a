/*
 * Keeps each object's local pose and its place in the hierarchy, and works out the world pose from
 * them on request. Setters that take a world pose convert it through the parent into local values,
 * then call touch(), which draws a stamp from one counter shared by the whole program. world()
 * recurses to the root and multiplies matrices again only if the newest stamp on that chain
 * differs from the one its cache was made at. Hierarchy changes keep the child lists and the
 * runtime's list of root objects in step, so a transform without a parent is found among the
 * roots.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/BlockPool.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

// The class is final: every request is for one of its own size.
void* Transform::operator new([[maybe_unused]] std::size_t size) {
    return BlockPool<sizeof(Transform)>::allocate();
}

void Transform::operator delete(void* p) noexcept {
    BlockPool<sizeof(Transform)>::release(p);
}

OFFROAD_REGISTER(Transform, Component) {}

namespace {
// Shared by every transform, so stamps from different objects can be compared. The first one
// handed out is 1; a stamp of 0 means touch() has not yet run on that transform.
std::atomic<std::uint64_t> lastStamp{0};
}  // namespace

void Transform::touch() {
    // Relaxed order is enough: only the uniqueness and rising order of this one counter matter,
    // and it publishes no other data.
    stamp_ = lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

// Leaves the transform in neither a child list nor the root list, and takes no stamp. The caller
// has to link it again and call touch(), as setParent() does.
void Transform::unlinkFromParent() {
    if (parent_) {
        std::erase(parent_->children_, this);
    } else {
        gameObject().runtime().removeRoot(gameObject());
    }
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // A cycle would make root() loop and world() recurse without end. The check comes before any
    // change, so a refused call leaves the hierarchy as it was.
    if (parent && (parent == this || parent->isChildOf(*this))) {
        throw EngineError("cannot parent " + gameObject().path() + " under its own descendant");
    }
    // The world pose has to be read while the old parent is still linked; after unlinking, the
    // same calls would answer without it.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    unlinkFromParent();
    parent_ = parent;
    // Needed even when the world pose is not kept: the local values stay the same, but under
    // another parent they give another world matrix.
    touch();
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        gameObject().runtime().addRoot(gameObject());
    }
    if (keepWorldPose) {
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        // World scale 6 under a parent of scale 2 gives local scale 3. The lower bound makes a
        // parent scaled to zero divide by 1e-6 instead of zero.
        localScale_ = worldScale / glm::max(parentScale, Vec3(1e-6f));
        // The scale is written directly, after setRotation() took the last stamp, so the cached
        // matrix is dropped by hand.
        forgetWorld();
    }
    gameObject().refreshActiveInHierarchy(true);
}

Transform& Transform::child(int index) const {
    if (index < 0 || index >= childCount()) {
        throw EngineError(gameObject().path() + " has no child " + std::to_string(index) +
                          " (it has " + std::to_string(childCount()) + ")");
    }
    return *children_[static_cast<std::size_t>(index)];
}

int Transform::siblingIndex() const {
    if (!parent_) {
        // Roots have no parent list to search, so their order comes from the runtime. Both
        // iterators must come from this one result.
        const auto roots = gameObject().runtime().rootObjects();
        return static_cast<int>(std::find(roots.begin(), roots.end(), &gameObject()) -
                                roots.begin());
    }
    return static_cast<int>(std::find(parent_->children_.begin(), parent_->children_.end(), this) -
                            parent_->children_.begin());
}

void Transform::setSiblingIndex(int index) {
    Runtime& runtime = gameObject().runtime();
    if (!parent_) runtime.compactRoots();
    std::vector<Transform*>& list = parent_ ? parent_->children_ : runtime.roots_;
    std::erase(list, this);
    // Clamped after the object is taken out, so the index is its final place: in a list of four,
    // index 10 becomes 3, the end, and a negative index becomes 0. No stamp is taken, because
    // order among siblings does not affect a pose.
    const auto at =
        static_cast<std::size_t>(std::clamp<int>(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
    if (!parent_) runtime.compactRoots();  // the slots behind `at` moved
}

void Transform::setAsLastSibling() {
    // Larger than any real list, so the clamp turns it into the end.
    setSiblingIndex(1 << 30);
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = parent_; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

// Takes one name per pass: "Panel/Bar" looks for "Panel" here, then for "Bar" in what it found. An
// empty path gives this transform itself.
Transform* Transform::find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* c : current->children_) {
            // The first live match wins and there is no going back: if two children are called
            // "Panel", only the first is searched for "Bar". Skipping destroyed objects lets a
            // replacement of the same name be found.
            if (c->gameObject().name() == name && !c->gameObject().destroyed()) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

glm::mat4 Transform::localToWorldMatrix() const {
    std::uint64_t key = 0;
    return world(key);
}

const glm::mat4& Transform::world(std::uint64_t& key) const {
    std::uint64_t parentKey = 0;
    const glm::mat4* parentWorld = parent_ ? &parent_->world(parentKey) : nullptr;
    // With a parent key of 5 and an own stamp of 3 the key is 5; moving this transform might then
    // take stamp 9, which makes the key 9 and the cache stale.
    key = std::max(parentKey, stamp_);
    if (key == worldKey_) return world_;
    // Translation × rotation × scale, written out: the rotation's columns scaled, the position
    // beside them, without the two full products.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0.0f),
                          glm::vec4(r[1] * localScale_.y, 0.0f),
                          glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f));
    world_ = parentWorld ? *parentWorld * local : local;
    worldKey_ = key;
    return world_;
}

Vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touch();
}

Quat Transform::rotation() const {
    // Multiplied up the chain rather than read from the world matrix, whose columns carry scale as
    // well.
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const Quat& r) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * r : r);
    touch();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& r) {
    setPosition(p);
    setRotation(r);
}

Vec3 Transform::lossyScale() const {
    // A product per axis that ignores rotation, so it is only approximate for a rotated child
    // under a parent scaled unevenly.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 dir = target - position();
    // A target at the object's own position gives no direction to face, so the rotation stays as
    // it is.
    if (glm::length(dir) < 1e-6f) return;
    setRotation(math::lookRotation(dir, worldUp));
}

void Transform::translate(const Vec3& delta, bool inWorldSpace) {
    // A local delta is turned by the rotation but not scaled: after a half turn about the up axis,
    // (1, 0, 0) moves the object by (-1, 0, 0) in the world.
    setPosition(position() + (inWorldSpace ? delta : rotation() * delta));
}

void Transform::rotate(const Vec3& eulerDegrees, bool inWorldSpace) {
    const Quat q = math::fromEuler(eulerDegrees);
    if (inWorldSpace) {
        // Multiplying on the left turns about the world's axes, on the right about the object's
        // own.
        setRotation(q * rotation());
    } else {
        setLocalRotation(localRotation_ * q);
    }
}

}  // namespace offroad
