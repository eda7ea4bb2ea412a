/*
 * Converts a FloatRange to and from its JSON forms, refusing other shapes with a FieldError before
 * the target is changed.
 */
#include "engine/render/FloatRange.h"

#include <nlohmann/json.hpp>

#include "engine/scene/TypeRegistration.h"

namespace offroad {

void FieldCodec<FloatRange, void>::read(FloatRange& m, const nlohmann::json& j, FieldReadContext&) {
    if (j.is_number()) {
        m = FloatRange::constant(j.get<float>());
        return;
    }
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw FieldError{"expected a number or [min, max]", ""};
    m = {j[0].get<float>(), j[1].get<float>()};
}

nlohmann::json FieldCodec<FloatRange, void>::write(const FloatRange& m) {
    // Equal bounds collapse to one number, so [2, 2] is written back as 2.
    if (m.isConstant()) return m.min;
    return nlohmann::json::array({m.min, m.max});
}

const FieldKind& FieldCodec<FloatRange, void>::kind() {
    // Built on the first call; later calls return the same object.
    static const detail::CodecKind<FloatRange> kind;
    return kind;
}

}  // namespace offroad
