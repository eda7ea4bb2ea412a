#pragma once

#include <string>

namespace CLI {
class Validator;
}

namespace offroad {

// The limits within which a headless run finishes in a time a tester waits for.
struct RunLimits {
    static constexpr double kMinFrameTime = 0.0001;  // s; 10,000 frames a second of real time
    static constexpr double kMaxFrameTime = 1.0;     // s
    static constexpr double kMinSeconds = 0.001;
    static constexpr double kMaxSeconds = 86400.0;  // a day of real time
    static constexpr long kMaxFrames = 10'000'000;
};

// Checks that an option's whole text is a finite number from `min` to `max`, a whole one when
// `whole`; its message names the range in plain numbers: "expected seconds from 0.001 to 86400,
// got "1e30"". `what` says what the number counts.
CLI::Validator numberIn(double min, double max, const std::string& what, bool whole = false);

}  // namespace offroad
