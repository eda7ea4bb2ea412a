/*
 * Keeps delayed calls in a list and, at each postDue, moves those whose time has come to the
 * main-thread queue, earliest first.
 */
#include "engine/sdk/DueCalls.h"

#include <algorithm>

#include "engine/scene/Runtime.h"

namespace offroad {

void DueCalls::after(double delaySeconds, std::function<void()> call) {
    pending_.push_back(
        {runtime_.clock().preciseUnscaledTime() + std::max(0.0, delaySeconds), std::move(call)});
}

void DueCalls::postDue() {
    const double now = runtime_.clock().preciseUnscaledTime();
    // A posted call may ask the stand-in again; take the due ones out first.
    std::vector<Pending> due;
    // At time 10, calls due at 12, 9 and 8 split into 12, which stays pending, and 9 and 8, which
    // are sorted below and posted as 8, 9.
    auto firstDue = std::stable_partition(pending_.begin(), pending_.end(),
                                          [now](const Pending& p) { return p.dueAt > now; });
    std::move(firstDue, pending_.end(), std::back_inserter(due));
    pending_.erase(firstDue, pending_.end());
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.dueAt < b.dueAt; });
    for (Pending& p : due)
        runtime_.mainThread().post(std::move(p.call));
}

}  // namespace offroad
