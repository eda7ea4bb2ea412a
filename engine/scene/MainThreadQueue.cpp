/*
 * Appends work under the mutex that drain() also takes to swap the queue out.
 */
#include "engine/scene/MainThreadQueue.h"

namespace offroad {

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
}

}  // namespace offroad
