/*
 * Turns component field values into JSON and back, and copies them between components. FieldInfo
 * opens a field through its view or update callback and hands the value's address to a FieldKind,
 * which casts it to the type it was built for. Nothing checks that cast, so the kind must match
 * the field. Lists pass each element on to their element kind, while references with a path are
 * filled in later through resolveLater. The built-in kinds hold no state, so one static instance
 * of each serves all fields of its type.
 */
#include "engine/scene/FieldKind.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/scene/Component.h"

namespace offroad {

using nlohmann::json;

namespace detail {
// Does not return, so readers can go straight on to convert the value after their type check.
void wrongType(const char* expected, const json& j) {
    throw FieldError{std::string("expected ") + expected + ", got " + j.type_name(), ""};
}
}  // namespace detail

namespace {

// An error below an element names the element first: "[2].x".
template <class F>
void atIndex(std::size_t index, F&& f) {
    try {
        f();
    } catch (FieldError& e) {
        // Prepending as the error travels outward keeps the indexes in reading order: a failure at
        // "[1]" inside element 2 leaves as "[2][1]". The catch is by reference, so the bare throw
        // passes on this changed error.
        e.path = "[" + std::to_string(index) + "]" + e.path;
        throw;
    }
}

// Plain values copy as they are; only references need the remap.
template <class M>
class PlainKind : public FieldKind {
  public:
    void copy(const void* src, void* dst, const ObjectRemap&) const override {
        *static_cast<M*>(dst) = *static_cast<const M*>(src);
    }
};

class BoolKind final : public PlainKind<bool> {
  public:
    void read(void* value, const json& j, FieldReadContext&) const override {
        // Numbers are refused, so 0 and 1 do not stand in for false and true.
        if (!j.is_boolean()) detail::wrongType("a boolean", j);
        *static_cast<bool*>(value) = j.get<bool>();
    }
    void write(const void* value, json& out) const override {
        out = *static_cast<const bool*>(value);
    }
};

template <class M>
class IntegerKind final : public PlainKind<M> {
  public:
    void read(void* value, const json& j, FieldReadContext&) const override {
        // A number written as 3.0 is refused as well, because the parser stores it as floating
        // point.
        if (!j.is_number_integer()) detail::wrongType("an integer", j);
        // A number that does not fit would wrap into a different, valid-looking value.
        const bool fits = j.is_number_unsigned() ? std::in_range<M>(j.get<std::uint64_t>())
                                                 : std::in_range<M>(j.get<std::int64_t>());
        // For a uint8_t field both 300 and -1 end here: 300 is compared as unsigned and exceeds
        // 255, -1 is compared as signed and lies below 0.
        if (!fits) throw FieldError{"the number " + j.dump() + " is out of range", ""};
        *static_cast<M*>(value) = j.get<M>();
    }
    void write(const void* value, json& out) const override { out = *static_cast<const M*>(value); }
};

template <class M>
class NumberKind final : public PlainKind<M> {
  public:
    void read(void* value, const json& j, FieldReadContext&) const override {
        // Integers are accepted too and converted, so 2 reads as 2.0.
        if (!j.is_number()) detail::wrongType("a number", j);
        *static_cast<M*>(value) = j.get<M>();
    }
    void write(const void* value, json& out) const override { out = *static_cast<const M*>(value); }
};

class TextKind final : public PlainKind<std::string> {
  public:
    void read(void* value, const json& j, FieldReadContext&) const override {
        if (!j.is_string()) detail::wrongType("a string", j);
        *static_cast<std::string*>(value) = j.get<std::string>();
    }
    void write(const void* value, json& out) const override {
        out = *static_cast<const std::string*>(value);
    }
};

template <int N>
class VectorKind final : public PlainKind<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;

  public:
    void read(void* value, const json& j, FieldReadContext&) const override {
        // Only the four-part vector may be one number short; [x, y] for a three-part vector is
        // still an error.
        const bool colourWithoutAlpha = N == 4 && j.is_array() && j.size() == 3;
        if (!j.is_array() || (j.size() != N && !colourWithoutAlpha)) {
            throw FieldError{"expected an array of " + std::to_string(N) + " numbers", ""};
        }
        // Starting from ones supplies the missing alpha: [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6,
        // 1). Filling a local also leaves the field untouched if a later element turns out not to
        // be a number.
        V v(1.0f);
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number())
                throw FieldError{std::string("expected a number, got ") + j[i].type_name(),
                                 "[" + std::to_string(i) + "]"};
            v[static_cast<int>(i)] = j[i].get<float>();
        }
        *static_cast<V*>(value) = v;
    }
    void write(const void* value, json& out) const override {
        const V& v = *static_cast<const V*>(value);
        out = json::array();
        for (int i = 0; i < N; ++i)
            out.push_back(v[i]);
    }
};

class RotationKind final : public PlainKind<Quat> {
  public:
    void read(void* value, const json& j, FieldReadContext& ctx) const override {
        Vec3 euler;
        // Reading through the three-part vector kind gives rotations the same shape checks and
        // error paths as plain vectors.
        fieldkinds::vector(3).read(&euler, j, ctx);
        *static_cast<Quat*>(value) = math::fromEuler(euler);
    }
    void write(const void* value, json& out) const override {
        // The angles are worked out from the quaternion, so they may differ from those in the
        // scene file and still describe the same rotation.
        const Vec3 euler = math::toEuler(*static_cast<const Quat*>(value));
        fieldkinds::vector(3).write(&euler, out);
    }
};

template <class M>
const FieldKind& integerOf() {
    static const IntegerKind<M> kind;
    return kind;
}

}  // namespace

namespace fieldkinds {

const FieldKind& boolean() {
    static const BoolKind kind;
    return kind;
}

// The size is in bytes, as sizeof gives it; anything other than 1, 2 or 4 is handled as 64 bits.
const FieldKind& integer(std::size_t size, bool isSigned) {
    switch (size) {
        case 1:
            return isSigned ? integerOf<std::int8_t>() : integerOf<std::uint8_t>();
        case 2:
            return isSigned ? integerOf<std::int16_t>() : integerOf<std::uint16_t>();
        case 4:
            return isSigned ? integerOf<std::int32_t>() : integerOf<std::uint32_t>();
        default:
            return isSigned ? integerOf<std::int64_t>() : integerOf<std::uint64_t>();
    }
}

const FieldKind& number(std::size_t size) {
    static const NumberKind<float> single;
    static const NumberKind<double> twice;
    // The cast gives both branches the common base type; two different NumberKind instances could
    // not share one conditional expression.
    return size == sizeof(float) ? static_cast<const FieldKind&>(single) : twice;
}

const FieldKind& text() {
    static const TextKind kind;
    return kind;
}

const FieldKind& vector(int size) {
    static const VectorKind<2> two;
    static const VectorKind<3> three;
    static const VectorKind<4> four;
    if (size == 2) return two;
    return size == 3 ? static_cast<const FieldKind&>(three) : four;
}

const FieldKind& rotation() {
    static const RotationKind kind;
    return kind;
}

}  // namespace fieldkinds

// Null clears the reference at once. A path is only handed to the loader, so the field keeps its
// earlier value until the target is found.
void RefKind::read(void* value, const json& j, FieldReadContext& ctx) const {
    if (j.is_null()) {
        access_.set(value, nullptr);
        return;
    }
    if (!j.is_string()) detail::wrongType("an object path", j);
    // The callback holds the raw address of the value, so the value must stay where it is until
    // the loader has resolved the path.
    ctx.resolveLater(j.get<std::string>(), "", [this, value](GameObject& target) -> std::string {
        Object* picked = access_.pick(target);
        if (!picked) return target.path() + " has no " + access_.targetName;
        access_.set(value, picked);
        return {};
    });
}

void RefKind::write(const void* value, json& out) const {
    const Object* target = access_.get(value);
    if (!target) {
        out = nullptr;
    } else if (const auto* object = dynamic_cast<const GameObject*>(target)) {
        // The target's own path is written for an object, and the owner's path for a component.
        // Which component it was is not recorded; reading the path back leaves that to pick.
        out = object->path();
    } else {
        out = static_cast<const Component*>(target)->gameObject().path();
    }
}

void RefKind::copy(const void* src, void* dst, const ObjectRemap& remap) const {
    // An empty reference reaches the remap as null, so the remap has to accept it.
    access_.set(dst, remap(access_.get(src)));
}

void ListKind::read(void* value, const json& j, FieldReadContext& ctx) const {
    if (!j.is_array()) detail::wrongType("an array", j);
    // Emptying the list first discards the old elements, so each new one starts from its default
    // value instead of what stood at that index before.
    access_.resize(value, 0);
    // The full size is set before any element is read, because a reference element keeps its
    // address for later and growing the list step by step could move it.
    access_.resize(value, j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        atIndex(i, [&] { element_.read(access_.at(value, i), j[i], ctx); });
}

void ListKind::write(const void* value, json& out) const {
    void* list = const_cast<void*>(value);  // read only: `at` serves both ways
    out = json::array();
    for (std::size_t i = 0; i < access_.size(value); ++i) {
        json element;
        element_.write(access_.at(list, i), element);
        out.push_back(std::move(element));
    }
}

void ListKind::copy(const void* src, void* dst, const ObjectRemap& remap) const {
    void* from = const_cast<void*>(src);  // read only: `at` serves both ways
    const std::size_t size = access_.size(src);
    // Elements the target already had are kept here, since the loop overwrites each one.
    access_.resize(dst, size);
    for (std::size_t i = 0; i < size; ++i)
        element_.copy(access_.at(from, i), access_.at(dst, i), remap);
}

void FieldInfo::read(Component& component, const json& j, FieldReadContext& ctx) const {
    update(component, [&](void* value) { kind->read(value, j, ctx); });
}

json FieldInfo::write(const Component& component) const {
    json out;
    view(component, [&](const void* value) { kind->write(value, out); });
    return out;
}

void FieldInfo::copy(const Component& src, Component& dst, const ObjectRemap& remap) const {
    // The calls are nested so that both addresses are valid at once: the source value stays open
    // while the target is being updated.
    view(src,
         [&](const void* from) { update(dst, [&](void* to) { kind->copy(from, to, remap); }); });
}

}  // namespace offroad
