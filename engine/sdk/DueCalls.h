#pragma once

#include <functional>
#include <vector>

namespace offroad {

class Runtime;

// The answers an SDK stand-in owes, each due at a moment of real time. A platform SDK answers
// from its own threads some time after it was asked; the stand-in keeps the answer until it is
// due and then hands it to the runtime's main-thread queue, where a real SDK's callback lands
// too. Answers due at the same moment keep the order they were asked in.
class DueCalls {
  public:
    explicit DueCalls(Runtime& runtime) : runtime_(runtime) {}

    // `call` is posted to the main thread `delaySeconds` of real time from now.
    void after(double delaySeconds, std::function<void()> call);
    // Posts what is due; a stand-in calls it from its beginFrame hook, right before the queue
    // drains.
    void postDue();
    bool empty() const { return pending_.empty(); }

  private:
    struct Pending {
        double dueAt;
        std::function<void()> call;
    };
    Runtime& runtime_;
    std::vector<Pending> pending_;
};

}  // namespace offroad
