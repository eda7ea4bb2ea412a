#pragma once

#include <string>
#include <vector>

#include "engine/scene/Service.h"

namespace offroad {

class Runtime;

// The rendering quality levels, lowest first, and the one in use. Changes are logged under
// "quality".
class QualitySettings : public Service {
  public:
    explicit QualitySettings(Runtime& runtime);

    const std::vector<std::string>& names() const { return names_; }
    // Replaces the level list (at least one level); the current level is kept within it.
    void setNames(std::vector<std::string> names);

    int qualityLevel() const { return level_; }
    // A level outside the list is clamped into it, with a warning.
    void setQualityLevel(int level);

  private:
    Runtime& runtime_;
    std::vector<std::string> names_;
    int level_;
};

}  // namespace offroad
