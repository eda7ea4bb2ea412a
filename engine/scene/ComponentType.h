#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/scene/Value.h"

namespace offroad {

class Component;
class GameObject;
class Object;
class Runtime;

// A field that could not be read; `path` is the JSON path below the field ("[2].x").
struct FieldError : std::exception {
    FieldError(std::string why, std::string below = "")
        : reason(std::move(why)), path(std::move(below)) {}
    const char* what() const noexcept override { return reason.c_str(); }

    std::string reason;
    std::string path;
};

// What a field reader needs from the scene loader: object-path references are resolved once the
// whole scene exists, so a field may point at an object defined later in the file.
class FieldReadContext {
  public:
    virtual ~FieldReadContext() = default;
    // `assign` gets the target object and returns an empty string, or why it does not fit.
    virtual void resolveLater(std::string path, std::string subPath,
                              std::function<std::string(GameObject&)> assign) = 0;
    // The runtime being loaded into, for fields that name runtime-wide things (materials).
    virtual Runtime& runtime() = 0;
};

// Maps an object of a copied tree to its copy; objects outside the tree map to themselves.
using ObjectRemap = std::function<Object*(Object*)>;

class FieldKind;

// One field of a component type: where its value is and what kind of value it is. `view` and
// `update` hand the value's address to a callback; for a field with accessors, `update` passes
// a fresh value and stores it afterwards.
struct FieldInfo {
    using ValueView = std::function<void(const void*)>;
    using ValueUpdate = std::function<void(void*)>;

    std::string name;
    const FieldKind* kind = nullptr;
    std::function<void(const Component&, const ValueView&)> view;
    std::function<void(Component&, const ValueUpdate&)> update;

    // Throws FieldError for a value of the wrong shape.
    void read(Component& component, const nlohmann::json& j, FieldReadContext& ctx) const;
    nlohmann::json write(const Component& component) const;
    void copy(const Component& src, Component& dst, const ObjectRemap& remap) const;
};

using MessageHandler = std::function<void(Component&, const Value&)>;

// The lifecycle calls the runtime makes many times a frame. A component class that leaves one
// as Component's empty default is left out of that pass.
enum class Hook : std::uint8_t {
    kUpdate = 1,
    kFixedUpdate = 2,
    kLateUpdate = 4,
    kWillRender = 8,
};
inline constexpr std::uint8_t kEveryHook = 0xf;

// Everything the runtime knows of a component class: its name for scene files, how to make
// one, its fields and its message handlers (base classes' included).
struct ComponentType {
    std::string name;
    const ComponentType* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::unordered_map<std::string, MessageHandler> handlers;
    // The class described, and which of the frequent calls it has of its own (a bit per Hook).
    // A component of a class derived without a description of its own gets every call.
    const std::type_info* cppType = nullptr;
    std::uint8_t hooks = kEveryHook;

    const FieldInfo* field(std::string_view fieldName) const;
    const MessageHandler* handler(std::string_view message) const;
    bool isA(const ComponentType& other) const {
        for (const ComponentType* t = this; t; t = t->base) {
            if (t == &other) return true;
        }
        return false;
    }
};

class ComponentRegistry {
  public:
    static ComponentRegistry& instance();
    void add(const ComponentType& type);
    const ComponentType* find(std::string_view name) const;
    std::vector<const ComponentType*> all() const;

  private:
    std::unordered_map<std::string, const ComponentType*> types_;
};

template <class T>
class TypeBuilder;

}  // namespace offroad

// Declares the reflection hooks of a component class; put it in the class body.
#define OFFROAD_COMPONENT(Type)                                      \
  public:                                                            \
    [[maybe_unused]] static constexpr const char* kKindName = #Type; \
    static const ::offroad::ComponentType& staticType();             \
    const ::offroad::ComponentType& type() const override {          \
        return staticType();                                         \
    }                                                                \
    static void describeType(::offroad::TypeBuilder<Type>& t);       \
    friend class ::offroad::TypeBuilder<Type>;                       \
                                                                     \
  private:

// Registers a component class under its name; the block that follows lists its fields and
// handlers: OFFROAD_REGISTER(Makara, Component) { t.field("speed", &Makara::speed); }
#define OFFROAD_REGISTER(Type, Base)                                                       \
    static_assert(std::is_base_of_v<Base, Type>, #Type                                     \
                  " is described under a class it does "                                   \
                  "not derive from");                                                      \
    const ::offroad::ComponentType& Type::staticType() {                                   \
        static const ::offroad::ComponentType& type =                                      \
            ::offroad::TypeBuilder<Type>::build(#Type, &Base::staticType());               \
        return type;                                                                       \
    }                                                                                      \
    static const ::offroad::ComponentRegistrar offroadRegistrar_##Type{&Type::staticType}; \
    void Type::describeType([[maybe_unused]] ::offroad::TypeBuilder<Type>& t)

namespace offroad {
struct ComponentRegistrar {
    explicit ComponentRegistrar(const ComponentType& (*get)()) {
        ComponentRegistry::instance().add(get());
    }
};
}  // namespace offroad
