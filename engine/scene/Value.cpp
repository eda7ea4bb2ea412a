/*
 * Turns a message argument into short text, with one overload for each type Value can hold, for
 * errors such as those messageArgument throws.
 */
#include "engine/scene/Value.h"

#include <fmt/format.h>

#include "engine/scene/GameObject.h"

namespace offroad {

std::string describe(const Value& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "nothing"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return fmt::format("{}", f); }
        // The quotes tell the text "true" from the bool true.
        std::string operator()(const std::string& s) const { return '"' + s + '"'; }
        std::string operator()(const Vec3& v) const {
            return fmt::format("({}, {}, {})", v.x, v.y, v.z);
        }
        std::string operator()(const Ref<GameObject>& o) const {
            // An empty reference reads "none", apart from the "nothing" of a missing argument.
            return o ? o.get()->path() : "none";
        }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace offroad
