#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace offroad {

// Work handed to the main thread from anywhere (SDK stand-ins answer through it); drained at
// the start of each frame, in the order it was posted.
class MainThreadQueue {
  public:
    void post(std::function<void()> work);
    // Runs what was queued before the call; work posted while draining waits for the next frame.
    template <class Guard>
    void drain(Guard&& guard) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(queue_);
        }
        for (auto& work : batch)
            guard(work);
    }
    bool empty() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace offroad
