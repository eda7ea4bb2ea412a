/*
 * Collects the lifecycle calls of the recorders in one shared CallLog, so a test can compare their
 * order across objects by index. Queries match the whole "<object>.<hook>" string.
 */
#include "support/Recorder.h"

#include <algorithm>

#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad::test {

// While this is null nothing is noted; a log set here must outlive its recorders, since onDestroy
// writes too.
CallLog* Recorder::log = nullptr;

bool CallLog::has(const std::string& call) const {
    return indexOf(call) >= 0;
}

int CallLog::indexOf(const std::string& call) const {
    auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
}

int CallLog::count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void Recorder::awake() {
    positionAtAwake = transform().position();
    note("awake");
}

OFFROAD_REGISTER(Recorder, Component) {
    OFFROAD_FIELD(pings);
    OFFROAD_FIELD(target);
    OFFROAD_FIELD(peer);
    OFFROAD_FIELD(throwInUpdate);
    t.handler("Ping", &Recorder::Ping);
    t.handler("PingWith", &Recorder::PingWith);
}

void Recorder::update() {
    // Noted before the throw, so a failing update still shows in the log.
    note("update");
    if (throwInUpdate) throw EngineError("deliberate failure");
}

void Recorder::note(const char* hook) {
    if (log) log->calls.push_back(gameObject().name() + "." + hook);
}

}  // namespace offroad::test
