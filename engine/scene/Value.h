#pragma once

#include <string>
#include <variant>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace offroad {

class GameObject;

// The one optional argument of a named message.
using Value = std::variant<std::monostate, bool, int, float, std::string, Vec3, Ref<GameObject>>;

std::string describe(const Value& value);

}  // namespace offroad
