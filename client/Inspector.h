#pragma once

#include <deque>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Ref.h"

namespace offroad {

class GameObject;
class Runtime;
class Transform;

// The developer's panel (F1): the scene's object tree, the selected object's components with
// their fields as the runtime's field tables give them (editable, as a scene file sets them),
// the event log's tail, the frame and physics step times, and pause / single step.
class Inspector final : public LogSink {
  public:
    bool visible = false;
    // While paused the game stands still until a single step is asked for.
    bool paused = false;

    void write(const LogRecord& record) override;
    // Whether the game may play a frame now (not paused, or one step was asked for).
    bool takeFrame();
    void draw(Runtime& runtime, double frameSeconds, double physicsSeconds);

  private:
    void drawTree(Transform& t);
    void drawSelection(Runtime& runtime);

    std::deque<std::string> tail_;
    Ref<GameObject> selected_;
    bool stepOnce_ = false;
    std::string editing_;  // "component.field" being edited
    std::string editText_;
    std::string editProblem_;
};

}  // namespace offroad
