/*
 * Turns a component class into a ComponentType record that the engine can use without knowing the
 * C++ type. TypeBuilder::build() starts from a copy of the base's fields and handlers, then runs
 * the class's describeType(), which adds to them or replaces them through field(), property() and
 * handler(). Each entry stores a callback that casts the Component back to T, so it must be called
 * only on an object that is a T. Message handlers with a parameter pass the incoming Value through
 * messageArgument(), which converts it or throws EngineError.
 */
#pragma once

// Included by component sources: the machinery behind OFFROAD_REGISTER, without the JSON
// library (see FieldKind.h).

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/EngineError.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/FieldKind.h"
#include "engine/scene/GameObject.h"

namespace offroad {

namespace detail {
// The branch is chosen at compile time from A without its const and reference. For a const
// std::string& parameter the result refers to the text inside `v` and is good only while `v`
// lives.
template <class A>
A messageArgument(const Value& v, const std::string& message) {
    using Arg = std::remove_cvref_t<A>;
    // Builds the error without throwing it, so the text is put together only on failure and each
    // branch visibly ends in a throw.
    auto mismatch = [&](const char* want) -> EngineError {
        return EngineError("message " + message + " wants " + want + ", got " + describe(v));
    };
    // Has to come before the integral branch, because bool counts as an integral type too. An int
    // is accepted as well: 0 is false, 3 is true.
    if constexpr (std::is_same_v<Arg, bool>) {
        if (auto* b = std::get_if<bool>(&v)) return *b;
        if (auto* i = std::get_if<int>(&v)) return *i != 0;
        throw mismatch("a bool");
    } else if constexpr (std::is_integral_v<Arg>) {
        if (auto* i = std::get_if<int>(&v)) return static_cast<Arg>(*i);
        // Drops the fraction, so 2.9 arrives as 2 and -2.9 as -2.
        if (auto* f = std::get_if<float>(&v)) return static_cast<Arg>(*f);
        throw mismatch("an int");
    } else if constexpr (std::is_floating_point_v<Arg>) {
        if (auto* f = std::get_if<float>(&v)) return static_cast<Arg>(*f);
        if (auto* i = std::get_if<int>(&v)) return static_cast<Arg>(*i);
        throw mismatch("a float");
    } else if constexpr (std::is_same_v<Arg, std::string>) {
        if (auto* s = std::get_if<std::string>(&v)) return *s;
        throw mismatch("a text");
    } else if constexpr (std::is_same_v<Arg, Vec3>) {
        if (auto* p = std::get_if<Vec3>(&v)) return *p;
        throw mismatch("a vector");
    } else if constexpr (std::is_same_v<Arg, GameObject*>) {
        if (auto* o = std::get_if<Ref<GameObject>>(&v)) return o->get();
        // A message sent without an argument means no object here; the other branches reject it as
        // a mismatch.
        if (std::holds_alternative<std::monostate>(v)) return nullptr;
        throw mismatch("an object");
    } else {
        // The condition depends on Arg, so it fails only when a handler really uses an unsupported
        // type, not whenever the header is included.
        static_assert(sizeof(Arg) == 0, "unsupported message argument type");
    }
}
}  // namespace detail

// Lives only while build() runs and writes straight into the record that build() returns.
template <class T>
class TypeBuilder {
  public:
    using Type = T;

    static const ComponentType& build(const char* name, const ComponentType* base) {
        // One record per T that lasts to the end of the program, so the returned reference stays
        // good.
        static ComponentType type;
        type.name = name;
        type.base = base;
        if (base) {
            // Copied, not linked: the base must be fully described by now, as anything added to it
            // later does not reach this type.
            type.fields = base->fields;
            type.handlers = base->handlers;
        }
        type.cppType = &typeid(T);
        // Not merged with the base's hooks: an override inherited from a class in between already
        // shows in T's own member pointers.
        type.hooks = ownHooks();
        // An abstract class, or one without a public default constructor, gets no `create` but can
        // still serve as a base. The plain `new T()` also picks up an operator new that T defines
        // itself.
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            type.create = [] { return std::unique_ptr<Component>(new T()); };
        }
        TypeBuilder builder(type);
        T::describeType(builder);
        return type;
    }

    // A field the scene file can set, a copy carries over and a script can read.
    template <class M>
    TypeBuilder& field(const char* fieldName, M T::*member) {
        // Both callbacks pass the address of the member itself, so an update changes the object in
        // place and no setter runs. The field kind for M tells the receiver what type is behind
        // the pointer.
        return add(FieldInfo{fieldName, &fieldKind<M>(),
                             [member](const Component& c, const FieldInfo::ValueView& use) {
                                 use(&(static_cast<const T&>(c).*member));
                             },
                             [member](Component& c, const FieldInfo::ValueUpdate& use) {
                                 use(&(static_cast<T&>(c).*member));
                             }});
    }

    // A field with its own accessors, for state that is not a plain member.
    template <class G, class S>
    TypeBuilder& property(const char* fieldName, G (T::*getter)() const, void (T::*setter)(S)) {
        using V = std::remove_cvref_t<G>;
        // References and const are stripped first, so a getter returning const Vec3& agrees with a
        // setter taking Vec3.
        static_assert(std::is_same_v<V, std::remove_cvref_t<S>>,
                      "getter and setter disagree on the type");
        return add(FieldInfo{fieldName, &fieldKind<V>(),
                             [getter](const Component& c, const FieldInfo::ValueView& use) {
                                 // A local holds the getter's result, so the pointer is good only
                                 // during `use` and must not be kept.
                                 const V value = (static_cast<const T&>(c).*getter)();
                                 use(&value);
                             },
                             [setter](Component& c, const FieldInfo::ValueUpdate& use) {
                                 // Starts from a default value, not the current one: whatever
                                 // `use` leaves unset reaches the setter as the default.
                                 V value{};
                                 use(&value);
                                 (static_cast<T&>(c).*setter)(std::move(value));
                             }});
    }

    TypeBuilder& handler(const char* message, void (T::*method)()) {
        // Ignores whatever argument was sent. Assigning by name replaces a handler copied from the
        // base for the same message.
        type_.handlers[message] = [method](Component& c, const Value&) {
            (static_cast<T&>(c).*method)();
        };
        return *this;
    }

    template <class A>
    TypeBuilder& handler(const char* message, void (T::*method)(A)) {
        std::string name = message;
        // The argument is converted before the method is entered, so a mismatch throws without the
        // method having run. The captured name is there for that error's text.
        type_.handlers[name] = [method, name](Component& c, const Value& v) {
            (static_cast<T&>(c).*method)(detail::messageArgument<A>(v, name));
        };
        return *this;
    }

  private:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    // A call the class (or a class between it and Component) overrides names that class in
    // its member pointer's type; one left alone still names Component.
    static std::uint8_t ownHooks() {
        using Call = void (Component::*)();
        auto bit = [](bool overridden, Hook hook) {
            return overridden ? static_cast<std::uint8_t>(hook) : std::uint8_t{0};
        };
        // If T and the classes between leave update() alone, &T::update has type void
        // (Component::*)() and its bit stays 0; an override in a class Mid makes it void
        // (Mid::*)() and sets the bit.
        return bit(!std::is_same_v<decltype(&T::update), Call>, Hook::kUpdate) |
               bit(!std::is_same_v<decltype(&T::fixedUpdate), Call>, Hook::kFixedUpdate) |
               bit(!std::is_same_v<decltype(&T::lateUpdate), Call>, Hook::kLateUpdate) |
               bit(!std::is_same_v<decltype(&T::onWillRenderObject), Call>, Hook::kWillRender);
    }

    // A field of a derived class replaces its base's field of the same name.
    TypeBuilder& add(FieldInfo info) {
        for (auto& existing : type_.fields) {
            if (existing.name == info.name) {
                // Replaced in place, so the order holds: if the base lists speed and mass, a new
                // speed is still first.
                existing = std::move(info);
                return *this;
            }
        }
        type_.fields.push_back(std::move(info));
        return *this;
    }

    ComponentType& type_;
};

}  // namespace offroad

// A field named as its member, in an OFFROAD_REGISTER block: OFFROAD_FIELD(speed) is
// t.field("speed", &Type::speed). Where the scene name differs, t.field names it.
#define OFFROAD_FIELD(member) t.field(#member, &std::remove_reference_t<decltype(t)>::Type::member)
