#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace offroad {

class Clock;
class Component;
class GameObject;
class Log;

// Runs routines in the order they were started, each when its wait is over.
class RoutineScheduler {
  public:
    ~RoutineScheduler();

    void start(Component& owner, Routine routine, const Clock& clock, Log& log);
    void resumeDue(const Clock& clock, Log& log);
    void stopOwnedBy(const Component& owner);
    void stopOwnedBy(const GameObject& object);
    std::size_t running() const;
    // Ends every routine at once (the runtime is going away).
    void clear();

  private:
    struct Entry {
        Routine::Handle handle;
        Component* owner;
        std::shared_ptr<LifeHandle> ownerLife;
        double wakeScaled = 0.0;
        double wakeReal = 0.0;
        long wakeFrame = 0;
        bool finished = false;
    };
    // Resumes one routine; returns false once it has ended.
    bool step(Entry& entry, const Clock& clock, Log& log);
    bool due(const Entry& entry, const Clock& clock) const;
    static std::string describeRoutine(const Entry& entry);
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    Entry* running_ = nullptr;
};

}  // namespace offroad
