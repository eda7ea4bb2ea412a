#pragma once

namespace offroad::test {

// How many frames of `frameTime` make `seconds`, rounded to the nearest whole frame, so that a
// test's "play 2 s" at 0.02 s a frame is 100 frames, not 99 from float rounding.
inline int framesFor(float seconds, float frameTime) {
    return static_cast<int>(seconds / frameTime + 0.5f);
}

}  // namespace offroad::test
