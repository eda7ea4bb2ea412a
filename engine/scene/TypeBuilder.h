#pragma once

// The registration machinery with the whole JSON library, for sources whose field codecs read
// and write JSON themselves. A component with only built-in field types includes
// "engine/scene/TypeRegistration.h" instead and builds faster.

#include <nlohmann/json.hpp>

#include "engine/scene/TypeRegistration.h"
