/*
 * Keeps a tail of the log, holds back frames while paused, and draws an ImGui panel where objects
 * are selected and their fields edited as JSON. A click in drawTree sets selected_, whose
 * components drawSelection lists; editing_ and editText_ hold the one field being edited from
 * frame to frame. draw only notes pause and step, and takeFrame acts on them when next asked, so
 * drawing has to go on while the game is paused.
 */
#include "client/Inspector.h"

#include <fmt/format.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"

namespace offroad {

namespace {

constexpr std::size_t kTailLines = 200;

// Resolves object paths at once, as an edit names objects that exist already.
class EditContext final : public FieldReadContext {
  public:
    explicit EditContext(Runtime& runtime) : runtime_(runtime) {}
    void resolveLater(std::string path, std::string,
                      std::function<std::string(GameObject&)> assign) override {
        GameObject* target = runtime_.find(path);
        problem = target ? assign(*target) : "no object \"" + path + "\"";
    }
    Runtime& runtime() override { return runtime_; }
    std::string problem;

  private:
    Runtime& runtime_;
};

// Writes `text` (JSON, as a scene file gives it) into the field; returns why not.
std::string editField(Runtime& runtime, Component& component, const FieldInfo& field,
                      const std::string& text) {
    // With exceptions off, bad text gives a discarded value. Strings need their quotes: abc is
    // refused, "abc" is parsed.
    const auto value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) return "not JSON";
    EditContext ctx(runtime);
    try {
        field.read(component, value, ctx);
    } catch (const FieldError& e) {
        return e.reason;
    } catch (const std::exception& e) {
        return e.what();
    }
    // A path that names no object does not throw in EditContext; its message is left in problem
    // and returned here.
    return ctx.problem;
}

}  // namespace

void Inspector::write(const LogRecord& record) {
    tail_.push_back(record.category + ": " + record.text);
    if (tail_.size() > kTailLines) tail_.pop_front();
}

bool Inspector::takeFrame() {
    if (!paused) return true;
    // While paused, a click on step lets one frame through, as reading the flag clears it.
    const bool step = stepOnce_;
    stepOnce_ = false;
    return step;
}

void Inspector::draw(Runtime& runtime, double frameSeconds, double physicsSeconds) {
    if (!visible) return;
    ImGui::SetNextWindowSize(ImVec2(460, 640), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Inspector (F1)", &visible)) {
        // ImGui wants End even when Begin returns false, as it does for a folded window.
        ImGui::End();
        return;
    }
    ImGui::Text("frame %.2f ms, physics %.2f ms, %zu objects", frameSeconds * 1000,
                physicsSeconds * 1000, runtime.objectCount());
    ImGui::Checkbox("pause", &paused);
    ImGui::SameLine();
    if (ImGui::Button("step")) stepOnce_ = true;
    if (ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::BeginChild("tree", ImVec2(0, 220), true);
        for (GameObject* root : runtime.rootObjects())
            drawTree(root->transform());
        ImGui::EndChild();
    }
    if (ImGui::CollapsingHeader("Components", ImGuiTreeNodeFlags_DefaultOpen))
        drawSelection(runtime);
    if (ImGui::CollapsingHeader("Event log", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::BeginChild("log", ImVec2(0, 160), true);
        for (const std::string& line : tail_)
            ImGui::TextUnformatted(line.c_str());
        // Scrolls to the last line on every draw, so the newest entry stays in view.
        ImGui::SetScrollHereY(1.0f);
        ImGui::EndChild();
    }
    ImGui::End();
}

void Inspector::drawTree(Transform& t) {
    GameObject& o = t.gameObject();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow;
    if (t.childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
    if (!o.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
    // The object's address is the node's id, so siblings of the same name stay apart. The name
    // goes through "%s" because it may hold a percent sign.
    const bool open = ImGui::TreeNodeEx(&o, flags, "%s", o.name().c_str());
    if (!o.activeInHierarchy()) ImGui::PopStyleColor();
    if (ImGui::IsItemClicked()) selected_ = Ref<GameObject>(&o);
    if (!open) return;
    for (Transform* child : t.children())
        drawTree(*child);
    ImGui::TreePop();
}

void Inspector::drawSelection(Runtime& runtime) {
    GameObject* o = selected_.get();
    if (!o) {
        ImGui::TextUnformatted("select an object");
        return;
    }
    bool active = o->activeSelf();
    // The box works on a copy of the flag; setActive runs only on the draw in which it was
    // clicked.
    if (ImGui::Checkbox(o->path().c_str(), &active)) o->setActive(active);
    for (const auto& c : o->components()) {
        const ComponentType& type = c->type();
        if (!ImGui::TreeNodeEx(c.get(), ImGuiTreeNodeFlags_DefaultOpen, "%s", type.name.c_str()))
            continue;
        {
            for (const FieldInfo& field : type.fields) {
                // The address keeps two components of the same type apart, so a click opens the
                // field of the right one.
                const std::string key =
                    fmt::format("{}.{}.{}", fmt::ptr(c.get()), type.name, field.name);
                // Read from the component on each draw, so the value follows the running game
                // until it is clicked for editing.
                const std::string shown = field.write(*c).dump();
                if (editing_ == key) {
                    char buffer[512];
                    // InputText writes into this buffer, which lasts for one draw only, so
                    // editText_ carries the text to the next.
                    std::snprintf(buffer, sizeof buffer, "%s", editText_.c_str());
                    ImGui::SetKeyboardFocusHere();
                    if (ImGui::InputText(field.name.c_str(), buffer, sizeof buffer,
                                         ImGuiInputTextFlags_EnterReturnsTrue)) {
                        // Enter applies the text and closes the field whether or not it was
                        // accepted; a success returns an empty reason, which removes an older
                        // message.
                        editProblem_ = editField(runtime, *c, field, buffer);
                        editing_.clear();
                    } else {
                        editText_ = buffer;
                    }
                } else {
                    ImGui::TextWrapped("%s: %s", field.name.c_str(), shown.c_str());
                    if (ImGui::IsItemClicked()) {
                        editing_ = key;
                        editText_ = shown;
                    }
                }
            }
        }
        ImGui::TreePop();
    }
    if (!editProblem_.empty())
        ImGui::TextColored(ImVec4(1, 0.4f, 0.3f, 1), "%s", editProblem_.c_str());
}

}  // namespace offroad
