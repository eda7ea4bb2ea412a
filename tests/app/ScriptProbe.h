#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace offroad::test {

// A component for playtest-script tests: fields of the kinds scripts read, handlers of the kinds
// scripts send, and a scene change after a delay.
class ScriptProbe : public Component {
    OFFROAD_COMPONENT(ScriptProbe)
  public:
    bool Done = false;
    int Count = 0;
    float Level = 0.1f;
    std::string Label = "idle";
    std::vector<int> Marks{4, 5};
    Ref<GameObject> Target;
    // Loads this scene once this much game time has passed (none when empty).
    std::string LoadScene;
    float LoadAfter = 0;
    // Logs an engine error as it wakes, or on its first frame.
    bool FailOnAwake = false;
    bool FailOnStart = false;
    // Writes "ProbeGone" = 1 to the preferences as it is destroyed.
    bool SaveOnDestroy = false;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void Finish() { Done = true; }
    void Add(int n) { Count += n; }
    void SetLevel(float level) { Level = level; }
    void SetLabel(const std::string& label) { Label = label; }
    void Point(GameObject* target) { Target = target; }
};

}  // namespace offroad::test
