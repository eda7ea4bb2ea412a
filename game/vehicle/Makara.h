#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class LineRenderer;
class VehicleController;

// The winch, on "TruckHookMsg" at the front of a vehicle. Its hook toggle ("StartSearch", the
// HUD hook button or the key "x") hooks the nearest tree ("Tree" tag) that stands in front of
// the vehicle, in plain sight, closer than 30 and within 50 degrees of straight ahead, or
// shows "AgacYok" when none does; pressed again it lets go. While hooked, throttle pulls:
// the tree's movable part (a rigid body on its child 1) with t × 750000 × Δt towards the
// vehicle, and a stuck vehicle (body drag above 2) with Δt × mass × drag × 100 × t towards the
// tree. The cable lets go by itself once the winch is within 7 of the point 6 above the tree.
//
// Children: 0 the cable end at the vehicle, 1 the cable end at the tree, each turned to face
// the other end so their forward directions are the pulls. A tree's child 0 is its normal
// look, child 1 its hooked look.
class Makara : public Component {
    OFFROAD_COMPONENT(Makara)
  public:
    bool baglan = false;  // the cable holds a tree
    Ref<VehicleController> myCar;

    void StartSearch();
    // The tree search: the accepted tree nearest the winch, or null.
    Transform* FindClosestEnemy();

    void awake() override;
    void update() override;

  private:
    bool treeInPlainSight(const Transform& tree);
    void pull();
    void release();
    void drawCable(const Vec3& from, const Vec3& to);

    Ref<LineRenderer> myLine;
    Ref<Transform> myTarget;
    Vec3 heading{0.0f};
    float dot = 0.0f;
};

}  // namespace offroad
