#pragma once

#include <stdexcept>
#include <string>

namespace offroad {

// Thrown when a step needs an object, component or reference that is not there. The runtime
// catches it around every callback and routine step, logs it and carries on, so a broken scene
// costs one step, never the process.
class EngineError : public std::runtime_error {
  public:
    explicit EngineError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace offroad
