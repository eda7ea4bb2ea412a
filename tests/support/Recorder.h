#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace offroad::test {

// The lifecycle calls a component got, in order, shared by every recorder of a test.
struct CallLog {
    std::vector<std::string> calls;
    bool has(const std::string& call) const;
    int indexOf(const std::string& call) const;
    int count(const std::string& call) const;
};

// Writes "<object>.<hook>" to its log for every lifecycle call and handles the message "Ping".
class Recorder : public Component {
    OFFROAD_COMPONENT(Recorder)
  public:
    static CallLog* log;

    int pings = 0;
    int lastArg = 0;
    Ref<GameObject> target;
    Ref<Recorder> peer;
    bool throwInUpdate = false;
    Vec3 positionAtAwake{0.0f};

    void awake() override;
    void onEnable() override { note("onEnable"); }
    void onDisable() override { note("onDisable"); }
    void start() override { note("start"); }
    void update() override;
    void fixedUpdate() override { note("fixedUpdate"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onWillRenderObject() override { note("onWillRenderObject"); }
    void onDestroy() override { note("onDestroy"); }

    void Ping() { ++pings; }
    void PingWith(int value) {
        ++pings;
        lastArg = value;
    }

  private:
    void note(const char* hook);
};

}  // namespace offroad::test
