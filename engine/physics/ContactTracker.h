#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

class btCollisionDispatcher;

namespace offroad {

class Collider;
class Component;
struct CollisionOwner;
class Log;

// Keeps the pairs of colliders that touch (or overlap, for triggers) from one physics step to
// the next and tells their components when a pair begins, goes on and ends.
class ContactTracker {
  public:
    explicit ContactTracker(Log& log) : log_(log) {}

    // Reads the contacts Bullet found in the step just taken and reports what changed.
    void update(btCollisionDispatcher& dispatcher);
    // A collider left the world: its pairs end, reported at the next update.
    void forget(const Collider& collider);

  private:
    struct Pair {
        std::uint64_t key = 0;
        Ref<Collider> a;  // the one with the lower id
        Ref<Collider> b;
        bool trigger = false;
        Vec3 point{0.0f};
        Vec3 normal{0.0f};            // from b towards a
        Vec3 relativeVelocity{0.0f};  // b's velocity minus a's
    };
    enum class Event { Enter, Stay, Exit };
    struct Report {
        Event event;
        Pair pair;
    };

    static Vec3 velocityBefore(const CollisionOwner& owner);
    void collect(btCollisionDispatcher& dispatcher);
    void dispatch(const Report& report);
    void tell(Collider& receiver, Collider& other, const Report& report, bool sideA);
    void call(Component& component, const char* hook, Collider& other, const Report& report,
              bool sideA, Collider& receiver);

    Log& log_;
    std::vector<Pair> current_;
    std::unordered_map<std::uint64_t, std::size_t> currentIndex_;
    std::vector<Pair> previous_;
    std::unordered_map<std::uint64_t, std::size_t> previousIndex_;
    std::vector<Report> pendingExits_;
};

}  // namespace offroad
