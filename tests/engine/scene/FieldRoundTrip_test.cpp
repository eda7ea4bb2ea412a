// Every field of every component type a scene can name survives being written, read back and
// copied with a template: a codec that drops a value, or a field a copy forgets, shows here
// for types no other test loads.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/ComponentType.h"
#include "engine/scene/Runtime.h"

namespace offroad {
namespace {

using nlohmann::json;

constexpr const char* kHolderPath = "Box/Holder";

// References resolve at once, and only to the object under test.
class HolderContext final : public FieldReadContext {
  public:
    HolderContext(Runtime& runtime, GameObject& holder) : runtime_(runtime), holder_(holder) {}
    void resolveLater(std::string path, std::string,
                      std::function<std::string(GameObject&)> assign) override {
        if (path != kHolderPath) throw FieldError{"no object " + path};
        if (std::string why = assign(holder_); !why.empty()) throw FieldError{why};
    }
    Runtime& runtime() override { return runtime_; }

  private:
    Runtime& runtime_;
    GameObject& holder_;
};

// Values unlike the defaults, to tell a kept value from one reset on the way.
std::vector<json> otherValues(const json& j) {
    if (j.is_boolean()) return {!j.get<bool>()};
    if (j.is_number_unsigned()) return {j.get<std::uint64_t>() + 1};
    if (j.is_number_integer()) return {j.get<std::int64_t>() + 1};
    if (j.is_number()) return {j.get<double>() + 0.5};
    if (j.is_string()) return {j.get<std::string>() + "x", "Holder"};
    if (j.is_null()) return {kHolderPath};
    if (j.is_array() && !j.empty()) {
        json changed = json::array();
        for (const json& e : j) {
            const auto others = otherValues(e);
            changed.push_back(others.empty() ? e : others.front());
        }
        return {changed};
    }
    if (j.is_array()) {
        return {json{kHolderPath}, json{2},
                json{1.5},         json{"x"},
                json{{1, 2, 3}},   json{{{"target", kHolderPath}, {"message", "Go"}}}};
    }
    return {};
}

Component& addTo(GameObject& object, const ComponentType& type) {
    return type.name == "Transform" ? object.transform() : object.addComponent(type);
}

TEST(FieldRoundTrip, EveryFieldOfEveryTypeSurvivesWriteReadAndATemplateCopy) {
    int fieldsChanged = 0;
    for (const ComponentType* type : ComponentRegistry::instance().all()) {
        if (!type->create) continue;
        SCOPED_TRACE(type->name);
        Runtime rt;
        // Templates: nothing is woken, so no component needs the rest of a game to stand.
        GameObject& box = rt.createTemplate("Box");
        GameObject& holder = rt.createObject("Holder", &box.transform());
        Component& original = addTo(holder, *type);
        HolderContext context(rt, holder);
        for (const FieldInfo& field : type->fields) {
            const json before = field.write(original);
            for (const json& value : otherValues(before)) {
                try {
                    field.read(original, value, context);
                    ++fieldsChanged;
                    break;
                } catch (const FieldError&) {
                    // Not a value of this field: back to what it was.
                    field.read(original, before, context);
                }
            }
        }
        if (type->name != "Transform") original.setEnabled(false);

        GameObject& readBack = rt.createObject("Holder", &rt.createTemplate("Box").transform());
        Component& reread = addTo(readBack, *type);
        HolderContext rereadContext(rt, readBack);
        GameObject& copy = rt.instantiate(holder, &rt.createTemplate("Box").transform());
        Component& copied = *copy.getComponent(*type);
        EXPECT_EQ(copied.enabled(), original.enabled());
        for (const FieldInfo& field : type->fields) {
            SCOPED_TRACE(field.name);
            const json written = field.write(original);
            EXPECT_NO_THROW(field.read(reread, written, rereadContext)) << written;
            EXPECT_EQ(field.write(reread), written);
            EXPECT_EQ(field.write(copied), written);
        }
    }
    EXPECT_GT(fieldsChanged, 0);
}

}  // namespace
}  // namespace offroad
