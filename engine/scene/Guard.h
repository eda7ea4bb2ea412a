#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace offroad {

class Component;

// "Player/Truck (Winch) fixedUpdate": where a call into a component went wrong.
std::string describeCall(const Component& component, std::string_view phase);

void logFailure(Log& log, const std::string& where, const char* what);

// Runs `step`; whatever it throws is logged as an error under `where()` and goes no further, so
// a fault in one callback, routine step or load costs that step and never the game. `where` is
// only called on failure: describing a call costs more than making it.
template <class Where, class Step>
bool guard(Log& log, Where&& where, Step&& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        logFailure(log, where(), e.what());
    } catch (...) {
        logFailure(log, where(), "an exception of an unknown type");
    }
    return false;
}

}  // namespace offroad
