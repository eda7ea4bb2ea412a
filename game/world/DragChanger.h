#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// A drag zone (mud, deep water): a vehicle that enters gets "DragHigher" with `MyDrag` as its
// extra drag, and "DragReduce" (its base drag back) when it leaves. Only a collider whose own
// object carries the vehicle controller counts; leaving one of two overlapping zones restores
// the base drag although the other still holds the vehicle.
class DragChanger : public Component {
    OFFROAD_COMPONENT(DragChanger)
  public:
    float MyDrag = 0;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

  private:
    void tell(Collider& other, const char* message);
};

}  // namespace offroad
