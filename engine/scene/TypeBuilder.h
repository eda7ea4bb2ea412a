#pragma once

// Included by component sources only: the machinery behind OFFROAD_REGISTER.

#include <nlohmann/json.hpp>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/EngineError.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/GameObject.h"

namespace offroad {

// How one field type is read from a scene file, written for inspection and copied into a
// template's copy. Specialise for a new field type.
template <class M, class Enable = void>
struct FieldCodec;

namespace detail {
[[noreturn]] inline void wrongType(const char* expected, const nlohmann::json& j) {
    throw FieldError{std::string("expected ") + expected + ", got " + j.type_name(), ""};
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static void read(bool& m, const nlohmann::json& j, FieldReadContext&) {
        if (!j.is_boolean()) detail::wrongType("a boolean", j);
        m = j.get<bool>();
    }
    static nlohmann::json write(bool m) { return m; }
    static void copy(const bool& src, bool& dst, const ObjectRemap&) { dst = src; }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
    static void read(M& m, const nlohmann::json& j, FieldReadContext&) {
        if (!j.is_number_integer()) detail::wrongType("an integer", j);
        m = j.get<M>();
    }
    static nlohmann::json write(M m) { return m; }
    static void copy(const M& src, M& dst, const ObjectRemap&) { dst = src; }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_floating_point_v<M>>> {
    static void read(M& m, const nlohmann::json& j, FieldReadContext&) {
        if (!j.is_number()) detail::wrongType("a number", j);
        m = j.get<M>();
    }
    static nlohmann::json write(M m) { return m; }
    static void copy(const M& src, M& dst, const ObjectRemap&) { dst = src; }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_enum_v<M>>> {
    static void read(M& m, const nlohmann::json& j, FieldReadContext&) {
        if (!j.is_number_integer()) detail::wrongType("an integer", j);
        m = static_cast<M>(j.get<int>());
    }
    static nlohmann::json write(M m) { return static_cast<int>(m); }
    static void copy(const M& src, M& dst, const ObjectRemap&) { dst = src; }
};

template <>
struct FieldCodec<std::string> {
    static void read(std::string& m, const nlohmann::json& j, FieldReadContext&) {
        if (!j.is_string()) detail::wrongType("a string", j);
        m = j.get<std::string>();
    }
    static nlohmann::json write(const std::string& m) { return m; }
    static void copy(const std::string& src, std::string& dst, const ObjectRemap&) { dst = src; }
};

// Vectors are arrays of numbers: [x, y], [x, y, z], [r, g, b, a] (alpha may be left out).
template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void read(V& m, const nlohmann::json& j, FieldReadContext&) {
        const bool colourWithoutAlpha = N == 4 && j.is_array() && j.size() == 3;
        if (!j.is_array() || (j.size() != N && !colourWithoutAlpha)) {
            throw FieldError{"expected an array of " + std::to_string(N) + " numbers", ""};
        }
        V v(1.0f);
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number())
                throw FieldError{std::string("expected a number, got ") + j[i].type_name(),
                                 "[" + std::to_string(i) + "]"};
            v[static_cast<int>(i)] = j[i].get<float>();
        }
        m = v;
    }
    static nlohmann::json write(const V& m) {
        nlohmann::json out = nlohmann::json::array();
        for (int i = 0; i < N; ++i)
            out.push_back(m[i]);
        return out;
    }
    static void copy(const V& src, V& dst, const ObjectRemap&) { dst = src; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static void read(Quat& m, const nlohmann::json& j, FieldReadContext& ctx) {
        Vec3 euler;
        FieldCodec<Vec3>::read(euler, j, ctx);
        m = math::fromEuler(euler);
    }
    static nlohmann::json write(const Quat& m) { return FieldCodec<Vec3>::write(math::toEuler(m)); }
    static void copy(const Quat& src, Quat& dst, const ObjectRemap&) { dst = src; }
};

namespace detail {
template <class T>
T* pick(GameObject& object) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return &object;
    } else {
        return object.getComponent<T>();
    }
}
template <class T>
const GameObject* ownerOf(const T* target) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return target;
    } else {
        return &target->gameObject();
    }
}
}  // namespace detail

// References are object paths from the scene root ("GameCanvas/Elementals"), "@Name" for a
// template, or null. A component reference takes the first component of its type there.
template <class T>
struct FieldCodec<Ref<T>> {
    static void read(Ref<T>& m, const nlohmann::json& j, FieldReadContext& ctx) {
        if (j.is_null()) {
            m.reset();
            return;
        }
        if (!j.is_string()) detail::wrongType("an object path", j);
        ctx.resolveLater(j.get<std::string>(), "", [&m](GameObject& target) -> std::string {
            T* picked = detail::pick<T>(target);
            if (!picked) return target.path() + " has no " + T::kKindName;
            m = Ref<T>(picked);
            return {};
        });
    }
    static nlohmann::json write(const Ref<T>& m) {
        const T* target = m.get();
        return target ? nlohmann::json(detail::ownerOf<T>(target)->path())
                      : nlohmann::json(nullptr);
    }
    static void copy(const Ref<T>& src, Ref<T>& dst, const ObjectRemap& remap) {
        dst = Ref<T>(static_cast<T*>(remap(src.get())));
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static void read(std::vector<E>& m, const nlohmann::json& j, FieldReadContext& ctx) {
        if (!j.is_array()) detail::wrongType("an array", j);
        m.clear();
        m.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<E>::read(m[i], j[i], ctx);
            } catch (FieldError& e) {
                e.path = "[" + std::to_string(i) + "]" + e.path;
                throw;
            }
        }
    }
    static nlohmann::json write(const std::vector<E>& m) {
        nlohmann::json out = nlohmann::json::array();
        for (const E& e : m)
            out.push_back(FieldCodec<E>::write(e));
        return out;
    }
    static void copy(const std::vector<E>& src, std::vector<E>& dst, const ObjectRemap& remap) {
        dst.resize(src.size());
        for (std::size_t i = 0; i < src.size(); ++i)
            FieldCodec<E>::copy(src[i], dst[i], remap);
    }
};

namespace detail {
template <class A>
A messageArgument(const Value& v, const std::string& message) {
    using Arg = std::remove_cvref_t<A>;
    auto mismatch = [&](const char* want) -> EngineError {
        return EngineError("message " + message + " wants " + want + ", got " + describe(v));
    };
    if constexpr (std::is_same_v<Arg, bool>) {
        if (auto* b = std::get_if<bool>(&v)) return *b;
        if (auto* i = std::get_if<int>(&v)) return *i != 0;
        throw mismatch("a bool");
    } else if constexpr (std::is_integral_v<Arg>) {
        if (auto* i = std::get_if<int>(&v)) return static_cast<Arg>(*i);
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
        if (std::holds_alternative<std::monostate>(v)) return nullptr;
        throw mismatch("an object");
    } else {
        static_assert(sizeof(Arg) == 0, "unsupported message argument type");
    }
}
}  // namespace detail

template <class T>
class TypeBuilder {
  public:
    static const ComponentType& build(const char* name, const ComponentType* base) {
        static ComponentType type;
        type.name = name;
        type.base = base;
        if (base) {
            type.fields = base->fields;
            type.handlers = base->handlers;
        }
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
        FieldInfo info{fieldName,
                       [member](Component& c, const nlohmann::json& j, FieldReadContext& ctx) {
                           FieldCodec<M>::read(static_cast<T&>(c).*member, j, ctx);
                       },
                       [member](const Component& c) {
                           return FieldCodec<M>::write(static_cast<const T&>(c).*member);
                       },
                       [member](const Component& src, Component& dst, const ObjectRemap& remap) {
                           FieldCodec<M>::copy(static_cast<const T&>(src).*member,
                                               static_cast<T&>(dst).*member, remap);
                       }};
        for (auto& existing : type_.fields) {
            if (existing.name == info.name) {
                existing = std::move(info);
                return *this;
            }
        }
        type_.fields.push_back(std::move(info));
        return *this;
    }

    // A field with its own accessors, for state that is not a plain member.
    template <class G, class S>
    TypeBuilder& property(const char* fieldName, G (T::*getter)() const, void (T::*setter)(S)) {
        using V = std::remove_cvref_t<G>;
        static_assert(std::is_same_v<V, std::remove_cvref_t<S>>,
                      "getter and setter disagree on the type");
        type_.fields.push_back(
            FieldInfo{fieldName,
                      [setter](Component& c, const nlohmann::json& j, FieldReadContext& ctx) {
                          V v{};
                          FieldCodec<V>::read(v, j, ctx);
                          (static_cast<T&>(c).*setter)(v);
                      },
                      [getter](const Component& c) {
                          return FieldCodec<V>::write((static_cast<const T&>(c).*getter)());
                      },
                      [getter, setter](const Component& src, Component& dst, const ObjectRemap&) {
                          (static_cast<T&>(dst).*setter)((static_cast<const T&>(src).*getter)());
                      }});
        return *this;
    }

    TypeBuilder& handler(const char* message, void (T::*method)()) {
        type_.handlers[message] = [method](Component& c, const Value&) {
            (static_cast<T&>(c).*method)();
        };
        return *this;
    }

    template <class A>
    TypeBuilder& handler(const char* message, void (T::*method)(A)) {
        std::string name = message;
        type_.handlers[name] = [method, name](Component& c, const Value& v) {
            (static_cast<T&>(c).*method)(detail::messageArgument<A>(v, name));
        };
        return *this;
    }

  private:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}
    ComponentType& type_;
};

}  // namespace offroad
