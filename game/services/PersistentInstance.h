#pragma once

#include "engine/scene/Runtime.h"

namespace offroad {

// The class-wide instance of a persistent service component: the first one claims it and its
// object survives scene loads; a later one (a copy in a scene visited again) destroys itself,
// the component only, and the live one carries on.
template <class T>
bool claimInstance(T*& instance, T& self) {
    if (instance) {
        self.runtime().destroy(self);
        return false;
    }
    instance = &self;
    self.runtime().dontDestroyOnLoad(self.gameObject());
    return true;
}

template <class T>
void releaseInstance(T*& instance, T& self) {
    if (instance == &self) instance = nullptr;
}

}  // namespace offroad
