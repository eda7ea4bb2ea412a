#pragma once

#include <string>

namespace offroad {

// The numeric pattern ".0" of the game's texts: one decimal, and no zero before the point, so
// 50 shows "50.0", 0.26 shows ".3" and 0 shows ".0".
std::string oneDecimal(float value);

}  // namespace offroad
