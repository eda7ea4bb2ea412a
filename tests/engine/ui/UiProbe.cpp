/*
 * Binds each message name to the probe method that records it, so scene text can reach the probe
 * by name.
 */
#include "UiProbe.h"

#include <fmt/format.h>

#include "engine/scene/TypeRegistration.h"

namespace offroad::test {

OFFROAD_REGISTER(UiProbe, Component) {
    t.handler("Hit", &UiProbe::Hit);
    t.handler("Took", &UiProbe::Took);
    t.handler("Flag", &UiProbe::Flag);
    t.handler("Named", &UiProbe::Named);
    t.handler("Aim", &UiProbe::Aim);
    t.handler("Fail", &UiProbe::Fail);
}

void UiProbe::Took(float v) {
    received.push_back(fmt::format("Took {}", v));
}

void UiProbe::Aim(GameObject* target) {
    received.push_back("Aim " + (target ? target->path() : std::string("none")));
}

void UiProbe::Fail() {
    // Recorded before the throw, so a test can see that the message arrived.
    received.push_back("Fail");
    throw EngineError("deliberate failure");
}

}  // namespace offroad::test
