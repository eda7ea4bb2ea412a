#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Value.h"

namespace offroad::test {

// Receives the messages UI bindings send and keeps what arrived, in order.
class UiProbe : public Component {
    OFFROAD_COMPONENT(UiProbe)
  public:
    std::vector<std::string> received;  // "Hit", "Took 0.5", "Flag 1", "Named x"...

    void Hit() { received.push_back("Hit"); }
    void Took(float v);
    void Flag(bool on) { received.push_back(on ? "Flag 1" : "Flag 0"); }
    void Named(std::string s) { received.push_back("Named " + s); }
    void Aim(GameObject* target);
    void Fail();
};

}  // namespace offroad::test
