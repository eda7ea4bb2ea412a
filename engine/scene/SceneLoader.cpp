/*
 * Turns a scene's JSON into objects in the runtime, or into a SceneError that lists the problems
 * met on the way. A session builds templates first and then objects, depth first, pulling in
 * included files as it goes. References are only queued while fields are read and are resolved
 * once the whole tree exists. The current file, JSON path and include root are shared state that
 * nested reads set and put back. A batch stays open around it all, so no component wakes before
 * the outcome is known.
 */
#include "engine/scene/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr int kMaxIncludeDepth = 8;

// Other keys are reported as problems, so a key newly read by buildObject or applyObject must be
// added here as well.
const std::set<std::string, std::less<>> kObjectKeys = {
    "name",     "tag",   "layer",      "active",   "static", "position",
    "rotation", "scale", "components", "children", "include"};

// One load of one scene file, with everything it made so far and every problem it met.
class LoadSession final : public FieldReadContext {
  public:
    LoadSession(Runtime& runtime, fs::path contentRoot, std::string file)
        : runtime_(runtime), contentRoot_(std::move(contentRoot)), file_(std::move(file)) {}

    // Called while a field is read, when the target may not exist yet. File, path and include root
    // are copied now because all three may have moved on when resolveAll runs.
    void resolveLater(std::string path, std::string subPath,
                      std::function<std::string(GameObject&)> assign) override {
        pending_.push_back(
            {std::move(path), where_ + subPath, file_, std::move(assign), includeRoot_});
    }

    Runtime& runtime() override { return runtime_; }

    void build(const json& document) {
        attempt("", [&] { buildDocument(document); });
    }

    std::vector<ContentProblem>& problems() { return problems_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    const std::vector<GameObject*>& templates() const { return templates_; }

  private:
    void buildDocument(const json& document) {
        if (!document.is_object()) {
            problem("", "a scene file holds a JSON object");
            return;
        }
        for (const auto& [key, value] : document.items()) {
            if (key != "name" && key != "objects" && key != "templates") {
                problem(key, "unknown key \"" + key + "\"");
            }
        }
        std::string sceneName;
        readValue(document, "name", sceneName);
        // Templates first, so that objects may point at them.
        forEachEntry(document, "templates", [&](const json& entry, const std::string& where) {
            buildObject(entry, nullptr, where, true, 0);
        });
        forEachEntry(document, "objects", [&](const json& entry, const std::string& where) {
            buildObject(entry, nullptr, where, false, 0);
        });
        // Only now do all roots and templates exist, so a reference may point forwards to an
        // object written later.
        resolveAll();
    }

    struct Pending {
        std::string path;
        std::string where;
        std::string file;
        std::function<std::string(GameObject&)> assign;
        GameObject* includeRoot;  // where "./" paths start
    };

    void problem(const std::string& where, std::string reason) {
        problems_.push_back({file_, where, std::move(reason)});
    }

    static std::string join(const std::string& where, const std::string& key) {
        return where.empty() ? key : where + "." + key;
    }

    // Runs one read of the file; whatever it throws becomes a problem at `where` (a field
    // codec's own path below it included), so no content error ends a load, let alone a game.
    template <class Read>
    bool attempt(const std::string& where, Read&& read) {
        try {
            read();
            return true;
        } catch (const FieldError& e) {
            problem(where + e.path, e.reason);
        } catch (const json::exception& e) {
            // json::exception is itself a std::exception, so it must be caught before the general
            // handler or its prefix would stay in the message.
            problem(where, withoutLibraryPrefix(e.what()));
        } catch (const std::exception& e) {
            problem(where, e.what());
        }
        return false;
    }

    // "[json.exception.type_error.302] type must be string, but is number": the bracket names
    // the library's error code, which tells a content author nothing.
    static std::string withoutLibraryPrefix(std::string what) {
        if (what.starts_with("[json.exception.")) {
            if (auto end = what.find("] "); end != std::string::npos) what.erase(0, end + 2);
        }
        return what;
    }

    // An absent key means no entries and is no problem. While f runs, where_ names the entry:
    // index 2 of "objects" gives "objects[2]", and a "components" list inside it then gives
    // "objects[2].components[0]". The old path is put back afterwards, so the next list starts
    // from the right parent.
    template <class F>
    void forEachEntry(const json& parent, const char* key, F&& f) {
        auto it = parent.find(key);
        if (it == parent.end()) return;
        const std::string base = where_.empty() ? key : where_ + "." + key;
        if (!it->is_array()) {
            problem(base, "expected an array");
            return;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            const std::string saved = where_;
            where_ = base + "[" + std::to_string(i) + "]";
            f((*it)[i], where_);
            where_ = saved;
        }
    }

    template <class M>
    bool readValue(const json& j, const char* key, M& out) {
        auto it = j.find(key);
        if (it == j.end()) return false;
        return attempt(join(where_, key), [&] { FieldCodec<M>::read(out, *it, *this); });
    }

    // Returns null, with no object created, when the entry or its include is unusable. Otherwise
    // the object stands, even if some of its keys were bad.
    GameObject* buildObject(const json& entry, Transform* parent, const std::string& where,
                            bool asTemplate, int depth) {
        if (!entry.is_object()) {
            problem(where, "expected an object");
            return nullptr;
        }
        json included;
        std::string includedFile;
        if (auto inc = entry.find("include"); inc != entry.end()) {
            if (!inc->is_string()) {
                problem(where + ".include", "expected a file name");
                return nullptr;
            }
            // Depth counts files, not children: only included content is applied with depth + 1.
            // Depths 0 to 7 may include and depth 8 may not, which also ends a file that includes
            // itself through one of its children.
            if (depth >= kMaxIncludeDepth) {
                problem(where + ".include",
                        "includes nest deeper than " + std::to_string(kMaxIncludeDepth));
                return nullptr;
            }
            includedFile = (contentRoot_ / inc->get<std::string>()).string();
            try {
                included = SceneLoader::parseFile(includedFile);
            } catch (const SceneError& e) {
                // The include's problems join this session's list under their own file name, and
                // the rest of the scene is still checked.
                problems_.insert(problems_.end(), e.problems().begin(), e.problems().end());
                return nullptr;
            }
            if (!included.is_object() || included.contains("include")) {
                problems_.push_back(
                    {includedFile, "",
                     "an included file holds one object and includes nothing at its top"});
                return nullptr;
            }
        }
        // Creating the object needs its name, so the name is settled before the other keys. The
        // later source wins: an included "Wheel" placed by an entry named "FrontLeft" becomes
        // "FrontLeft"; with neither, the default stays.
        std::string name = "GameObject";
        if (!includedFile.empty()) {
            inFile(includedFile, "", nullptr, [&] { readValue(included, "name", name); });
        }
        readValue(entry, "name", name);
        GameObject& object = asTemplate && !parent ? runtime_.createTemplate(name)
                                                   : runtime_.createObject(name, parent);
        // Recorded before its content is read, so that load can destroy the object if anything in
        // it fails.
        if (!parent) (asTemplate ? templates_ : roots_).push_back(&object);
        // Included content goes first and the entry's own keys second, so the entry overrides
        // single values such as the position, while its children are added to the included ones.
        if (!includedFile.empty()) {
            inFile(includedFile, "", &object, [&] { applyObject(object, included, depth + 1); });
        }
        // A child keeps the include root it was found under, because "./" in the entry's own keys
        // belongs to the including file, not to the included one.
        GameObject* savedRoot = includeRoot_;
        if (!parent) includeRoot_ = &object;
        applyObject(object, entry, depth);
        includeRoot_ = savedRoot;
        return &object;
    }

    // Problems inside an included file are reported against that file.
    template <class Read>
    void inFile(const std::string& file, const std::string& where, GameObject* root, Read&& read) {
        // Paths restart with the file: where_ is replaced, not extended. A null root keeps the
        // current include root, as for the name, which is read before the object exists.
        const std::string savedFile = std::exchange(file_, file);
        const std::string savedWhere = std::exchange(where_, where);
        GameObject* savedRoot = std::exchange(includeRoot_, root ? root : includeRoot_);
        read();
        file_ = savedFile;
        where_ = savedWhere;
        includeRoot_ = savedRoot;
    }

    // Runs twice for an object with an include, so a value is set only when its key is present and
    // readable; a missing key must not reset what the included file gave.
    void applyObject(GameObject& object, const json& entry, int depth) {
        for (const auto& [key, value] : entry.items()) {
            if (!kObjectKeys.count(key)) problem(join(where_, key), "unknown key \"" + key + "\"");
        }
        std::string tag;
        if (readValue(entry, "tag", tag)) object.setTag(tag);
        readLayer(object, entry);
        bool flag = true;
        if (readValue(entry, "active", flag)) object.setActive(flag);
        if (readValue(entry, "static", flag)) object.setStatic(flag);
        Vec3 v;
        if (readValue(entry, "position", v)) object.transform().setLocalPosition(v);
        if (readValue(entry, "rotation", v)) object.transform().setLocalEulerAngles(v);
        if (readValue(entry, "scale", v)) object.transform().setLocalScale(v);
        forEachEntry(entry, "components",
                     [&](const json& c, const std::string&) { addComponent(object, c); });
        // Children follow the components, so within one entry the parent's components are created
        // first and, when the batch closes, woken first.
        forEachEntry(entry, "children", [&](const json& c, const std::string& where) {
            buildObject(c, &object.transform(), where, object.isTemplate(), depth);
        });
    }

    void readLayer(GameObject& object, const json& entry) {
        auto it = entry.find("layer");
        if (it == entry.end()) return;
        if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < Layers::kCount) {
            object.setLayer(it->get<int>());
        } else if (it->is_string()) {
            auto index = runtime_.layers().index(it->get<std::string>());
            if (index) {
                object.setLayer(*index);
            } else {
                problem(join(where_, "layer"), "unknown layer \"" + it->get<std::string>() + "\"");
            }
        } else {
            problem(join(where_, "layer"), "expected a layer name or an index from 0 to 31");
        }
    }

    void addComponent(GameObject& object, const json& entry) {
        if (!entry.is_object()) {
            problem(where_, "expected an object");
            return;
        }
        auto typeIt = entry.find("type");
        if (typeIt == entry.end() || !typeIt->is_string()) {
            problem(where_, "a component needs a \"type\"");
            return;
        }
        const std::string typeName = typeIt->get<std::string>();
        const ComponentType* type = ComponentRegistry::instance().find(typeName);
        if (!type || !type->create) {
            problem(where_ + ".type", "unknown component \"" + typeName + "\"");
            return;
        }
        // An object already has its transform, so a "Transform" entry writes its fields onto that
        // one instead of adding a second.
        Component* component =
            typeName == "Transform" ? &object.transform() : &object.addComponent(*type);
        // Named copies rather than a structured binding: clang 14 lets no lambda capture those.
        for (const auto& item : entry.items()) {
            const std::string& key = item.key();
            const nlohmann::json& value = item.value();
            if (key == "type") continue;
            if (key == "enabled") {
                bool enabled = true;
                if (readValue(entry, "enabled", enabled)) component->setEnabled(enabled);
                continue;
            }
            const FieldInfo* field = type->field(key);
            if (!field) {
                problem(join(where_, key), "unknown field \"" + key + "\" of " + typeName);
                continue;
            }
            const std::string saved = where_;
            // where_ must name the field during the read, because resolveLater builds the path of
            // a queued reference from it.
            where_ = join(where_, key);
            attempt(where_, [&] { field->read(*component, value, *this); });
            where_ = saved;
        }
    }

    // "./Wheel/Hub" starts from the top object of the file it is written in (an included file's
    // object wherever the including scene put it and whatever it named it, or a root object of
    // the file loaded); "." is that object itself.
    static GameObject* resolveRelative(std::string_view rest, GameObject* base) {
        if (!base) return nullptr;
        if (rest.empty()) return base;
        Transform* t = base->transform().find(rest);
        return t ? &t->gameObject() : nullptr;
    }

    // Looks only among the roots and templates of this load, not at objects already in the
    // runtime. "@Car/Wheel" searches the templates for "Car" and then looks for "Wheel" below it;
    // without the "@" the same search runs over the root objects.
    GameObject* resolvePath(const std::string& path, GameObject* includeRoot) {
        if (path == ".") return resolveRelative({}, includeRoot);
        if (path.starts_with("./"))
            return resolveRelative(std::string_view(path).substr(2), includeRoot);
        const bool isTemplate = !path.empty() && path[0] == '@';
        const std::string_view rest =
            isTemplate ? std::string_view(path).substr(1) : std::string_view(path);
        const auto slash = rest.find('/');
        const std::string_view first = rest.substr(0, slash);
        for (GameObject* root : isTemplate ? templates_ : roots_) {
            // Roots may share a name: one that lacks the rest of the path is passed over and the
            // next is tried.
            if (root->name() != first) continue;
            if (slash == std::string_view::npos) return root;
            if (Transform* t = root->transform().find(rest.substr(slash + 1)))
                return &t->gameObject();
        }
        return nullptr;
    }

    void resolveAll() {
        for (auto& p : pending_) {
            GameObject* target = resolvePath(p.path, p.includeRoot);
            if (!target) {
                problems_.push_back({p.file, p.where, "missing reference \"" + p.path + "\""});
                continue;
            }
            std::string why;
            // attempt reports against file_, which by now is the scene file again, so the file the
            // reference was written in takes its place for the call.
            const std::string savedFile = std::exchange(file_, p.file);
            attempt(p.where, [&] { why = p.assign(*target); });
            file_ = savedFile;
            // If assign threw, why is still empty, so the problem is not reported twice.
            if (!why.empty()) problems_.push_back({p.file, p.where, why});
        }
    }

    Runtime& runtime_;
    fs::path contentRoot_;
    std::string file_;
    std::string where_;
    std::vector<ContentProblem> problems_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> templates_;
    std::vector<Pending> pending_;
    GameObject* includeRoot_ = nullptr;  // the top object of the file being read
};

std::string readWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneError({{file.string(), "", "cannot be read"}});
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

SceneLoader::SceneLoader(Runtime& runtime, fs::path contentRoot)
    : runtime_(runtime), contentRoot_(std::move(contentRoot)) {}

json SceneLoader::parseText(const std::string& text, const std::string& fileName) {
    try {
        return json::parse(text, nullptr, true, true);
    } catch (const json::parse_error& e) {
        const std::size_t upTo = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        const std::size_t line =
            1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + upTo, '\n'));
        const std::size_t lineStart = text.rfind('\n', upTo == 0 ? 0 : upTo - 1);
        const std::size_t column = upTo - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1;
        std::string reason = e.what();
        // The library repeats the position; keep only its account of what is wrong.
        if (auto cut = reason.find(": ", reason.find("parse error")); cut != std::string::npos) {
            reason = reason.substr(cut + 2);
        }
        throw SceneError(
            {{fileName, "line " + std::to_string(line) + ", column " + std::to_string(column),
              "not valid JSON: " + reason}});
    }
}

json SceneLoader::parseFile(const fs::path& file) {
    return parseText(readWholeFile(file), file.string());
}

std::vector<GameObject*> SceneLoader::loadFile(const fs::path& file) {
    return load(parseFile(file), file.string());
}

std::vector<GameObject*> SceneLoader::loadText(const std::string& text,
                                               const std::string& fileName) {
    return load(parseText(text, fileName), fileName);
}

// Either the whole document loads and its root objects are returned, still owned by the runtime,
// or SceneError is thrown. Templates are left out of the result.
std::vector<GameObject*> SceneLoader::load(const json& document, const std::string& fileName) {
    LoadSession session(runtime_, contentRoot_, fileName);
    // Declared after the session and so closed before the session goes, on a throw as well as on a
    // return. By then references are resolved, or the objects already read as destroyed.
    BatchScope batch(runtime_);
    session.build(document);
    if (!session.problems().empty()) {
        // Nothing of a broken file may run: destroyed before the batch wakes anything.
        for (GameObject* o : session.roots())
            runtime_.destroy(*o);
        for (GameObject* o : session.templates())
            runtime_.destroy(*o);
        throw SceneError(std::move(session.problems()));
    }
    return session.roots();
}

}  // namespace offroad
