/*
 * Checks the localisation file against the keys the game sends. One half gathers keys: a fixed
 * list for the code, and a walk over objects for text triggers and bound actions. The other half
 * parses the file into one table per language, collecting slips on the way, and compares the
 * tables with those keys. The content keys come in as a parameter, so the caller gathers them
 * first.
 */
#include "game/ui/LangCheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "engine/scene/GameObject.h"
#include "game/ui/LangFile.h"
#include "game/ui/TextTrigger.h"

namespace offroad {

const std::vector<std::string>& keysSentByCode() {
    static const std::vector<std::string> keys = {
        "HeatHigh",     // engine overheating
        "CamLocked",    // camera lock switched on
        "CamUnlocked",  // and off
        "AgacYok",      // no tree in reach of the winch
        "ShakeT",       // earthquake
        "FelltCargo",   // cargo lost
        "tutoFinal",    // tutorial finale
        "app_name",     // read by TestGUI
    };
    return keys;
}

namespace {

using KeySet = std::set<std::string>;

// Bound actions are written as { "target", "message", "argument" } wherever a component keeps
// them (buttons, toggles, event triggers), so the written fields show every one of them.
void collectBoundKeys(const nlohmann::json& j, KeySet& keys) {
    // An object with "message": "LangThis" and "argument": "ShakeT" adds ShakeT; another message,
    // or an argument that is not a string, adds nothing.
    if (j.is_object()) {
        auto message = j.find("message");
        auto argument = j.find("argument");
        if (message != j.end() && *message == "LangThis" && argument != j.end() &&
            argument->is_string()) {
            keys.insert(argument->get<std::string>());
        }
    }
    // Goes on below a match too, through arrays and objects alike; plain values end the recursion.
    if (j.is_structured()) {
        for (const auto& element : j)
            collectBoundKeys(element, keys);
    }
}

void collectKeys(const GameObject& object, KeySet& keys) {
    for (const auto& component : object.components()) {
        if (component->destroyed()) continue;
        if (const auto* trigger = dynamic_cast<const TextTrigger*>(component.get()))
            keys.insert(trigger->s);
        // Writing each registered field out as JSON finds bound actions in any component type
        // without naming the type here.
        for (const FieldInfo& field : component->type().fields)
            collectBoundKeys(field.write(*component), keys);
    }
    for (int i = 0, n = object.childCount(); i < n; ++i)
        collectKeys(object.childObject(i), keys);
}

// One language's table, with the place that problems about the whole language are reported at.
struct Language {
    std::string name;
    std::string line;
    StringTable strings;
};

// Every language element with its strings; slips inside them become problems.
std::vector<Language> readLanguages(const LangFile& file, std::vector<ContentProblem>& problems) {
    std::vector<Language> languages;
    for (pugi::xml_node element : file.root().children()) {
        if (element.type() != pugi::node_element) continue;
        const std::string name = element.name();
        // The lookup returns the first element of a name, so a second one compares unequal and
        // stays out of the list, which keeps names unique.
        if (file.language(name) != element) {
            problems.push_back(
                {file.source(), file.lineOf(element),
                 name + " appears again; only the first " + name + " element is read"});
            continue;
        }
        Language language{name, file.lineOf(element), {}};
        file.readStrings(element, language.strings,
                         [&](const ContentProblem& p) { problems.push_back(p); });
        languages.push_back(std::move(language));
    }
    return languages;
}

// Needs an English entry in `languages`, because the search result is dereferenced without a test;
// the caller returns early when there is none.
void checkKeys(const std::vector<Language>& languages, const KeySet& sent,
               const std::string& source, std::vector<ContentProblem>& problems) {
    const auto english = std::find_if(languages.begin(), languages.end(), [](const Language& l) {
        return l.name == kFallbackLanguage;
    });
    // Other languages must have the sent keys and English's own. With A and B sent, English
    // holding B and C, and Turkish only C, English gets a problem for A, and Turkish one each for
    // A and B.
    KeySet expected = sent;
    for (const std::string& key : sent) {
        if (!english->strings.contains(key)) {
            problems.push_back({source, english->line,
                                "key \"" + key + "\" is sent by the game but missing in English"});
        }
    }
    for (const auto& [key, text] : english->strings)
        expected.insert(key);
    for (const Language& language : languages) {
        if (&language == &*english) continue;
        for (const std::string& key : expected) {
            if (language.strings.contains(key)) continue;
            problems.push_back({source, language.line,
                                "key \"" + key + "\" is missing in " + language.name +
                                    ": a device in " + language.name + " shows an empty text",
                                true});
        }
    }
}

}  // namespace

std::vector<std::string> keysSentByContent(const std::vector<GameObject*>& roots) {
    KeySet keys;
    for (const GameObject* root : roots)
        collectKeys(*root, keys);
    // Copied from a set, so the keys come out sorted and without duplicates.
    return {keys.begin(), keys.end()};
}

std::vector<ContentProblem> checkLangFile(const std::filesystem::path& file,
                                          const std::vector<std::string>& keysSentByContent) {
    const std::string source = file.string();
    std::optional<std::string> text = readTextFile(file);
    if (!text) return {{source, "", "the localisation file cannot be read"}};
    const LangFile lang(std::move(*text), source);
    if (lang.parseError()) return {*lang.parseError()};

    std::vector<ContentProblem> problems;
    const std::vector<Language> languages = readLanguages(lang, problems);
    // Leaves before the key comparison, which cannot run without English; slips found so far are
    // still returned.
    if (!lang.language(kFallbackLanguage)) {
        problems.push_back({source, "",
                            "no \"English\" element: English is the language every device falls "
                            "back on, so every text would read empty"});
        return problems;
    }
    KeySet sent(keysSentByCode().begin(), keysSentByCode().end());
    // The parameter hides the function of the same name here; a key sent by both code and content
    // is checked once.
    sent.insert(keysSentByContent.begin(), keysSentByContent.end());
    checkKeys(languages, sent, source, problems);
    return problems;
}

}  // namespace offroad
