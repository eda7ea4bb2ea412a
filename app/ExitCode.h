#pragma once

namespace offroad {

// What the process tells its caller; `offroad --help` lists them.
enum class ExitCode {
    Ok = 0,
    Failed = 1,   // a playtest expectation failed or a wait timed out; check found problems
    Usage = 2,    // a bad flag, a bad script file, a bad value on the command line
    Content = 3,  // the build list or the first scene failed to load
    Store = 4,    // the preferences store could not be reached, or a change to it was lost
    NoWindow = 5,  // play: no display, no OpenGL 3.3, or a build without the window
};

inline int toInt(ExitCode code) {
    return static_cast<int>(code);
}

}  // namespace offroad
