/*
 * Looks up fields, handlers and component types by name, giving null for an unknown one.
 */
#include "engine/scene/ComponentType.h"

#include <algorithm>

namespace offroad {

const FieldInfo* ComponentType::field(std::string_view fieldName) const {
    for (const auto& f : fields) {
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

const MessageHandler* ComponentType::handler(std::string_view message) const {
    auto it = handlers.find(std::string(message));
    return it == handlers.end() ? nullptr : &it->second;
}

ComponentRegistry& ComponentRegistry::instance() {
    // Built on first use, since registrars in other source files call this during static
    // initialisation.
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::add(const ComponentType& type) {
    // Holds only the address, so the type must outlive its use here; a repeated name replaces the
    // earlier entry.
    types_[type.name] = &type;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto it = types_.find(std::string(name));
    return it == types_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::all() const {
    std::vector<const ComponentType*> out;
    for (const auto& [name, type] : types_)
        out.push_back(type);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

}  // namespace offroad
