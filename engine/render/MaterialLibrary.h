#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/Material.h"
#include "engine/scene/Service.h"

namespace offroad {

class Runtime;

// The materials of a runtime by name, so that every scene object naming one shares it.
class MaterialLibrary : public Service {
  public:
    explicit MaterialLibrary(Runtime&) {}

    // The material of that name, made with the default look on first mention.
    MaterialPtr get(std::string_view name);
    MaterialPtr find(std::string_view name) const;

  private:
    std::unordered_map<std::string, MaterialPtr> byName_;
};

}  // namespace offroad
