#pragma once

// How the value of one field type is read from a scene file, written for inspection and copied
// into a template's copy, without the JSON library: components name their fields through this
// header, and only the loader's own sources (and a codec that reads JSON itself) compile the
// parser. A component source that includes the full library pays for it in every build.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace offroad {

// One field type's reader, writer and copier, on a value given by address. `read` throws
// FieldError for a value of the wrong shape.
class FieldKind {
  public:
    virtual ~FieldKind() = default;
    virtual void read(void* value, const nlohmann::json& j, FieldReadContext& ctx) const = 0;
    virtual void write(const void* value, nlohmann::json& out) const = 0;
    virtual void copy(const void* src, void* dst, const ObjectRemap& remap) const = 0;
};

// The built-in kinds; their JSON side lives in FieldKind.cpp.
namespace fieldkinds {
const FieldKind& boolean();
const FieldKind& integer(std::size_t size, bool isSigned);
const FieldKind& number(std::size_t size);
const FieldKind& text();
const FieldKind& vector(int size);  // float vectors of 2, 3 or 4
const FieldKind& rotation();
}  // namespace fieldkinds

// A reference field: paths from the scene root ("GameCanvas/Elementals"), "@Name" for a
// template, or null. A component reference takes the first component of its type there.
class RefKind final : public FieldKind {
  public:
    struct Access {
        const char* targetName;
        Object* (*get)(const void* ref);
        void (*set)(void* ref, Object* target);
        // The object or component a reference at `target` points at, or null if it has none.
        Object* (*pick)(GameObject& target);
    };
    explicit RefKind(Access access) : access_(access) {}
    void read(void* value, const nlohmann::json& j, FieldReadContext& ctx) const override;
    void write(const void* value, nlohmann::json& out) const override;
    void copy(const void* src, void* dst, const ObjectRemap& remap) const override;

  private:
    Access access_;
};

// A list field: a JSON array of its element kind.
class ListKind final : public FieldKind {
  public:
    struct Access {
        std::size_t (*size)(const void* list);
        void (*resize)(void* list, std::size_t size);
        void* (*at)(void* list, std::size_t index);
    };
    ListKind(const FieldKind& element, Access access) : element_(element), access_(access) {}
    void read(void* value, const nlohmann::json& j, FieldReadContext& ctx) const override;
    void write(const void* value, nlohmann::json& out) const override;
    void copy(const void* src, void* dst, const ObjectRemap& remap) const override;

  private:
    const FieldKind& element_;
    Access access_;
};

// The field codec of a type M. Specialise it for a new field type, either with
//   static const FieldKind& kind();
// (a kind whose JSON side is compiled once, in a source of its own), or with the static
//   read(M&, const nlohmann::json&, FieldReadContext&), write(const M&) -> nlohmann::json and
//   copy(const M& src, M& dst, const ObjectRemap&)
// of a codec that every source naming such a field must compile with the full JSON library.
template <class M, class Enable = void>
struct FieldCodec;

namespace detail {

[[noreturn]] void wrongType(const char* expected, const nlohmann::json& j);

// Gives a codec with a kind the static read/write/copy spelling, for codecs built on others.
template <class M>
struct KindCodec {
    static void read(M& m, const nlohmann::json& j, FieldReadContext& ctx) {
        FieldCodec<M>::kind().read(&m, j, ctx);
    }
    // A template only so that the JSON library is needed where it is called.
    template <class Json = nlohmann::json>
    static Json write(const M& m) {
        Json out;
        FieldCodec<M>::kind().write(&m, out);
        return out;
    }
    static void copy(const M& src, M& dst, const ObjectRemap& remap) {
        FieldCodec<M>::kind().copy(&src, &dst, remap);
    }
};

// The kind of a codec given by read/write/copy.
template <class M>
class CodecKind final : public FieldKind {
  public:
    void read(void* value, const nlohmann::json& j, FieldReadContext& ctx) const override {
        FieldCodec<M>::read(*static_cast<M*>(value), j, ctx);
    }
    void write(const void* value, nlohmann::json& out) const override {
        out = FieldCodec<M>::write(*static_cast<const M*>(value));
    }
    void copy(const void* src, void* dst, const ObjectRemap& remap) const override {
        FieldCodec<M>::copy(*static_cast<const M*>(src), *static_cast<M*>(dst), remap);
    }
};

}  // namespace detail

template <class M>
const FieldKind& fieldKind() {
    if constexpr (requires { FieldCodec<M>::kind(); }) {
        return FieldCodec<M>::kind();
    } else {
        static const detail::CodecKind<M> kind;
        return kind;
    }
}

template <>
struct FieldCodec<bool> : detail::KindCodec<bool> {
    static const FieldKind& kind() { return fieldkinds::boolean(); }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>>
    : detail::KindCodec<M> {
    static const FieldKind& kind() { return fieldkinds::integer(sizeof(M), std::is_signed_v<M>); }
};

// Enumerations are written as their number.
template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_enum_v<M>>> : detail::KindCodec<M> {
    using Underlying = std::underlying_type_t<M>;
    static const FieldKind& kind() {
        return fieldkinds::integer(sizeof(Underlying), std::is_signed_v<Underlying>);
    }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_floating_point_v<M>>> : detail::KindCodec<M> {
    static const FieldKind& kind() { return fieldkinds::number(sizeof(M)); }
};

template <>
struct FieldCodec<std::string> : detail::KindCodec<std::string> {
    static const FieldKind& kind() { return fieldkinds::text(); }
};

// Vectors are arrays of numbers: [x, y], [x, y, z], [r, g, b, a] (alpha may be left out).
template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>>
    : detail::KindCodec<glm::vec<N, float, glm::defaultp>> {
    static const FieldKind& kind() { return fieldkinds::vector(N); }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> : detail::KindCodec<Quat> {
    static const FieldKind& kind() { return fieldkinds::rotation(); }
};

template <class T>
struct FieldCodec<Ref<T>> : detail::KindCodec<Ref<T>> {
    static const FieldKind& kind() {
        static const RefKind kind(RefKind::Access{
            T::kKindName,
            [](const void* ref) -> Object* { return static_cast<const Ref<T>*>(ref)->get(); },
            [](void* ref, Object* target) {
                *static_cast<Ref<T>*>(ref) = Ref<T>(static_cast<T*>(target));
            },
            [](GameObject& target) -> Object* {
                if constexpr (std::is_same_v<T, GameObject>) {
                    return &target;
                } else {
                    return target.getComponent<T>();
                }
            }});
        return kind;
    }
};

template <class E>
struct FieldCodec<std::vector<E>> : detail::KindCodec<std::vector<E>> {
    static_assert(!std::is_same_v<E, bool>, "a list of flags has no element addresses");
    static const FieldKind& kind() {
        static const ListKind kind(
            fieldKind<E>(),
            ListKind::Access{
                [](const void* list) { return static_cast<const std::vector<E>*>(list)->size(); },
                [](void* list, std::size_t size) {
                    static_cast<std::vector<E>*>(list)->resize(size);
                },
                [](void* list, std::size_t index) -> void* {
                    return &(*static_cast<std::vector<E>*>(list))[index];
                }});
        return kind;
    }
};

}  // namespace offroad
