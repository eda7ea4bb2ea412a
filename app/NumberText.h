#pragma once

#include <string>

namespace offroad {

// Numbers typed on the command line or in a script: the whole text must be the number.
// Each throws std::invalid_argument saying what was expected and what it got.
int parseWholeNumber(const std::string& text);
float parseNumber(const std::string& text);  // finite only

}  // namespace offroad
