/*
 * Makes a material on the first get of a name and returns that same object afterwards, while find
 * never adds an entry.
 */
#include "engine/render/MaterialLibrary.h"

namespace offroad {

MaterialPtr MaterialLibrary::get(std::string_view name) {
    auto [it, added] = byName_.try_emplace(std::string(name));
    // A new entry starts as a null pointer and is filled here.
    if (added) it->second = std::make_shared<Material>(std::string(name));
    return it->second;
}

MaterialPtr MaterialLibrary::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

}  // namespace offroad
