#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/ComponentType.h"

namespace offroad {

// A value picked between two bounds each time it is used (an emission rate, a size over a
// particle's life). Both bounds equal make a constant.
//
// JSON: a number for a constant, or [min, max].
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;

    static FloatRange constant(float value) { return {value, value}; }
    bool isConstant() const { return min == max; }
    friend bool operator==(const FloatRange&, const FloatRange&) = default;
};

template <class M, class Enable>
struct FieldCodec;

template <>
struct FieldCodec<FloatRange, void> {
    // Compiled once, with the JSON library, in the type's own source.
    static const FieldKind& kind();
    static void read(FloatRange& m, const nlohmann::json& j, FieldReadContext& ctx);
    static nlohmann::json write(const FloatRange& m);
    static void copy(const FloatRange& src, FloatRange& dst, const ObjectRemap&) { dst = src; }
};

}  // namespace offroad
