#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Service.h"

namespace offroad {

class GameObject;
class Renderer;
class Runtime;

// The frame's visibility pass: which renderers the main camera would draw. Every component of
// an object with an enabled renderer in view is told it is about to be drawn (once per frame,
// however many of its renderers are in view); disabled renderers and inactive objects never
// are, and with no main camera nothing is.
class Visibility : public Service {
  public:
    explicit Visibility(Runtime& runtime) : runtime_(runtime) {}

    // A renderer takes its place in the pass's order when it wakes; it is looked at while it
    // is enabled on an active object, from its onEnable to its onDisable.
    void add(Renderer& renderer);
    void enable(Renderer& renderer);
    void disable(Renderer& renderer);

    void visibilityPass() override;

  private:
    // Which objects the pass has seen already: open addressing over a table kept from pass to
    // pass and emptied by moving on to a new mark, so a pass allocates nothing.
    class SeenObjects {
      public:
        void reset(std::size_t atMost);
        bool insert(const GameObject* object);

      private:
        struct Slot {
            const GameObject* object = nullptr;
            std::uint32_t mark = 0;
        };
        std::vector<Slot> slots_;
        std::uint32_t mark_ = 0;
    };

    void tidy();
    void tellComponents(GameObject& object);

    Runtime& runtime_;
    // The renderers enabled on active objects, in the order they woke; one that leaves makes a
    // hole, and the list is made whole again at the next pass.
    std::vector<Renderer*> live_;
    std::size_t holes_ = 0;
    bool unsorted_ = false;
    std::uint64_t newestLive_ = 0;  // the latest in the order that joined the list
    // Renderers that left since the last pass: they read as seen until it runs.
    std::vector<Ref<Renderer>> left_;
    std::uint64_t nextOrder_ = 0;
    std::vector<Ref<GameObject>> seen_;
    SeenObjects known_;
};

}  // namespace offroad
