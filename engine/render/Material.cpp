/*
 * Keeps a material's look as a shader, a colour and two maps keyed by property name, and turns
 * scene JSON into shared materials. FieldCodec::read takes the object for a name from the
 * runtime's MaterialLibrary, then readDefinition applies each key to that same object through its
 * setters. Errors travel outwards: each withPath level puts its key in front of the path, so a
 * FieldError leaves with the route to the bad value. Writing gives only the name, so changes to
 * the look are not part of the output.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/render/MaterialLibrary.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

Material::Material(std::string name, std::string shader)
    : name_(std::move(name)), shader_(std::move(shader)) {}

float Material::getFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::setFloat(std::string_view property, float value) {
    floats_.insert_or_assign(std::string(property), value);
}

bool Material::hasFloat(std::string_view property) const {
    return floats_.contains(property);
}

Vec2 Material::textureOffset(std::string_view texture) const {
    auto it = offsets_.find(texture);
    return it == offsets_.end() ? Vec2(0.0f) : it->second;
}

void Material::setTextureOffset(std::string_view texture, const Vec2& offset) {
    offsets_.insert_or_assign(std::string(texture), offset);
}

// The maps are copied by value, so later edits to either material do not reach the other. The copy
// is not entered in the MaterialLibrary, and cloning a clone adds the suffix a second time.
std::shared_ptr<Material> Material::clone() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = name_ + " (Instance)";
    return copy;
}

namespace {

using nlohmann::json;

// Nested calls build the path from the inside out: a bad "_Blend" gets "._Blend" from the inner
// call and ".floats._Blend" from the outer one. Catching by reference and rethrowing with a bare
// throw keeps the edited exception.
template <class F>
void withPath(const char* key, F&& read) {
    try {
        read();
    } catch (FieldError& e) {
        e.path = std::string(".") + key + e.path;
        throw;
    }
}

// Items are taken apart by hand, not by structured bindings: clang 14 cannot capture those in
// the lambdas below.
void readDefinition(Material& m, const json& j, FieldReadContext& ctx) {
    // Keys act on the shared object one at a time. A key left out keeps its present value, and
    // keys applied before a failure stay applied.
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        const json& value = item.value();
        // The caller has already used the name to find the material.
        if (key == "name") continue;
        if (key == "shader") {
            withPath("shader", [&] {
                std::string shader;
                FieldCodec<std::string>::read(shader, value, ctx);
                m.setShader(std::move(shader));
            });
        } else if (key == "color") {
            withPath("color", [&] {
                Color c;
                FieldCodec<Color>::read(c, value, ctx);
                m.setColor(c);
            });
        } else if (key == "floats" || key == "textureOffsets") {
            withPath(key.c_str(), [&] {
                if (!value.is_object()) detail::wrongType("an object", value);
                for (const auto& entry : value.items()) {
                    const std::string& property = entry.key();
                    const json& v = entry.value();
                    withPath(property.c_str(), [&] {
                        if (key == "floats") {
                            float f = 0;
                            FieldCodec<float>::read(f, v, ctx);
                            m.setFloat(property, f);
                        } else {
                            Vec2 offset;
                            FieldCodec<Vec2>::read(offset, v, ctx);
                            m.setTextureOffset(property, offset);
                        }
                    });
                }
            });
        } else {
            throw FieldError{"unknown key \"" + key + "\" of a material", ""};
        }
    }
}

}  // namespace

void FieldCodec<MaterialPtr, void>::read(MaterialPtr& m, const json& j, FieldReadContext& ctx) {
    if (j.is_null()) {
        m.reset();
        return;
    }
    auto& library = ctx.runtime().service<MaterialLibrary>();
    if (j.is_string()) {
        m = library.get(j.get<std::string>());
        return;
    }
    if (!j.is_object()) detail::wrongType("a material name or definition", j);
    auto name = j.find("name");
    // The type test must come before get, which would otherwise throw the JSON library's own error
    // instead of a FieldError.
    if (name == j.end() || !name->is_string() || name->get<std::string>().empty())
        throw FieldError{"a material definition needs a \"name\"", ".name"};
    // The name may already be in use, in which case the definition changes the look for every
    // holder of that material.
    m = library.get(name->get<std::string>());
    readDefinition(*m, j, ctx);
}

json FieldCodec<MaterialPtr, void>::write(const MaterialPtr& m) {
    return m ? json(m->name()) : json(nullptr);
}

const FieldKind& FieldCodec<MaterialPtr, void>::kind() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const detail::CodecKind<MaterialPtr> kind;
    return kind;
}

}  // namespace offroad
