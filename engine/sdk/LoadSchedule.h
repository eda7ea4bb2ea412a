#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace offroad {

// Whether successive ad loads of a stand-in succeed: entry i answers load i, and the last entry
// answers every load after the list, so {false} is an outage for good, {false, false, true} two
// failures and then fill for the rest of the run.
struct LoadSchedule {
    std::vector<bool> outcomes{true};
    std::size_t taken = 0;

    bool next() {
        if (outcomes.empty()) return true;
        const bool outcome = outcomes[std::min(taken, outcomes.size() - 1)];
        ++taken;
        return outcome;
    }
};

}  // namespace offroad
