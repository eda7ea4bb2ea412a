#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace offroad {

// Position, rotation and scale of an object, and its place in the hierarchy. Every game object
// has exactly one, made with it.
class Transform final : public Component {
    OFFROAD_COMPONENT(Transform)
  public:
    bool isBehaviour() const override { return false; }
    // From a pool of blocks, as its object is.
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    // Keeps the world pose by default, like moving an object in an editor.
    void setParent(Transform* parent, bool keepWorldPose = true);
    void detachFromParent() { setParent(nullptr, true); }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    bool isChildOf(const Transform& other) const;
    // Finds a descendant by a path of names ("Panel/Bar"), including inactive ones.
    Transform* find(std::string_view path) const;

    // Local pose.
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        touch();
    }
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& r) {
        localRotation_ = glm::normalize(r);
        touch();
    }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        touch();
    }
    Vec3 localEulerAngles() const { return math::toEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(math::fromEuler(degrees)); }

    // World pose.
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& r);
    Vec3 eulerAngles() const { return math::toEuler(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(math::fromEuler(degrees)); }
    Vec3 lossyScale() const;
    void setPositionAndRotation(const Vec3& p, const Quat& r);

    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 right() const { return rotation() * math::kRight; }
    Vec3 up() const { return rotation() * math::kUp; }
    void lookAt(const Vec3& target, const Vec3& worldUp = math::kUp);
    void translate(const Vec3& delta, bool inWorldSpace = false);
    void rotate(const Vec3& eulerDegrees, bool inWorldSpace = false);

    glm::mat4 localToWorldMatrix() const;
    // The same, with the newest change stamp on the chain to the root, in one walk up it: for
    // state kept from a world pose, to tell whether it is still good.
    const glm::mat4& localToWorldMatrix(std::uint64_t& newestStamp) const {
        return world(newestStamp);
    }
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const {
        return glm::inverse(rotation()) * world;
    }

    // Every change to the local pose, the scale or the parent takes a new stamp, later than
    // any stamp before it in the program: whoever keeps state built from a transform (the
    // physics world) looks again only at what changed since it last looked.
    std::uint64_t changeStamp() const { return stamp_; }

  private:
    friend class GameObject;
    friend class Runtime;
    void unlinkFromParent();
    void touch();
    // Forgets the cached world matrix: for writes to the pose that take no new stamp.
    void forgetWorld() const { worldKey_ = kWorldUnknown; }
    // The world matrix, worked out again only when a stamp on the way to the root is newer
    // than the one it was worked out at; `key` is that newest stamp.
    const glm::mat4& world(std::uint64_t& key) const;

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    std::uint64_t stamp_ = 0;
    // Every stamp is taken once, so the newest stamp on the chain to the root changes whenever
    // anything on it does: world matrices, asked for many times a frame by physics, the camera
    // and the visibility pass, are multiplied out once per change.
    static constexpr std::uint64_t kWorldUnknown = ~std::uint64_t{0};
    mutable glm::mat4 world_{1.0f};
    mutable std::uint64_t worldKey_ = kWorldUnknown;
};

}  // namespace offroad
