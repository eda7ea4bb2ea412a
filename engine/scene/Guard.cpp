/*
 * Builds the text that guard() logs when a callback throws: the component's path, type and phase,
 * then the exception's own message.
 */
#include "engine/scene/Guard.h"

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace offroad {

std::string describeCall(const Component& component, std::string_view phase) {
    return component.gameObject().path() + " (" + component.type().name + ") " + std::string(phase);
}

void logFailure(Log& log, const std::string& where, const char* what) {
    log.write(LogLevel::Error, "error", where + ": " + what);
}

}  // namespace offroad
