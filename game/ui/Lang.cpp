/*
 * Fills one string table from XML and answers lookups by key. The constructor picks the source,
 * file or given text, and both routes go through read(), whose outcome decides what follows: only
 * a missing language on the file route leads to the English fallback. A failed load is logged and
 * leaves the table empty, so lookups then return empty text.
 */
#include "game/ui/Lang.h"

#include "engine/scene/Runtime.h"

namespace offroad {

Lang::Lang(Runtime& runtime, const std::string& path, const std::string& language, bool web)
    : runtime_(runtime) {
    if (web) {
        setLanguageWeb(path, language);
    } else {
        setLanguage(path, language);
    }
}

void Lang::setLanguage(const std::string& path, const std::string& language) {
    const std::string source = langFilePath(runtime_).string();
    // Cleared before anything can fail, so a failed reload cannot leave the previous language's
    // strings behind.
    Strings.clear();
    std::optional<std::string> text = readTextFile(source);
    if (!text) {
        textAsset.clear();
        runtime_.log().error(source + ": the localisation file cannot be read; texts read empty");
        return;
    }
    textAsset = std::move(*text);
    const LangFile file(textAsset, source);
    if (read(file, language) != Outcome::Missing) return;
    // Falling back needs the fallback: without it the lookup would go round for ever.
    if (!file.language(kFallbackLanguage)) {
        runtime_.log().error(source + ": no \"English\" element, the language every device falls " +
                             "back on; texts for " + language + " read empty");
        return;
    }
    // The path is only handed on; the table always comes from the text resource.
    setLanguage(path, std::string(kFallbackLanguage));
    // `language` is still the one asked for: a file without "French" ends with the English strings
    // and a log line naming French.
    logMissingLanguage(language);
    runtime_.log().info("It turns english");
}

void Lang::setLanguageWeb(const std::string& xmlText, const std::string& language) {
    Strings.clear();
    const LangFile file(xmlText, "downloaded localisation text");
    if (read(file, language) == Outcome::Missing) logMissingLanguage(language);
}

std::string Lang::getString(const std::string& key) {
    if (auto it = Strings.find(key); it != Strings.end()) return it->second;
    runtime_.log().error("The specified string does not exist: " + key);
    return {};
}

Lang::Outcome Lang::read(const LangFile& file, const std::string& language) {
    // Checked before the lookup, since a text rejected before parsing has no elements and would
    // pass for a missing language.
    if (const auto& error = file.parseError()) {
        runtime_.log().error(error->text() + "; texts read empty");
        return Outcome::Broken;
    }
    const pugi::xml_node element = file.language(language);
    if (!element) return Outcome::Missing;
    file.readStrings(element, Strings,
                     [this](const ContentProblem& p) { runtime_.log().warning(p.text()); });
    return Outcome::Read;
}

void Lang::logMissingLanguage(const std::string& language) {
    runtime_.log().error("The specified language does not exist: " + language);
}

}  // namespace offroad
