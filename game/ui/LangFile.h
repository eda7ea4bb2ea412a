#pragma once

#include <pugixml.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/scene/SceneError.h"

namespace offroad {

class Runtime;

// The language every device falls back to; the file must have it.
inline constexpr std::string_view kFallbackLanguage = "English";

// The program's data folder: the content root of the loaded build list, or the source tree's
// content folder when no build list was loaded (tests, benchmarks).
std::filesystem::path dataFolder(Runtime& runtime);
// The text resource "lang": the localisation file in the data folder.
std::filesystem::path langFilePath(Runtime& runtime);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readTextFile(const std::filesystem::path& file);

using StringTable = std::unordered_map<std::string, std::string>;
using ProblemSink = std::function<void(const ContentProblem&)>;

// One parsed localisation file:
//   <anyRoot>
//     <English> <s name="HeatHigh">The engine is overheating!</s> ... </English>
//     <Turkish> ... </Turkish>
//   </anyRoot>
// Language elements are named as the platform names the system language; each child element is
// one string, keyed by its "name" attribute, its inner text (nested elements' text included) the
// value. Comments are allowed anywhere and ignored.
class LangFile {
  public:
    // `source` names the text in problems (the file's path).
    LangFile(std::string text, std::string source);

    // Why the text is not a well-formed document (line, column and reason), if it is not.
    const std::optional<ContentProblem>& parseError() const { return parseError_; }
    const std::string& source() const { return source_; }

    // The first language element of that name, or a null node.
    pugi::xml_node language(std::string_view name) const;
    pugi::xml_node root() const { return document_.document_element(); }

    // Adds the strings of one language element in document order. Translators' slips do not
    // lose the rest of the language: a repeated key keeps its first text, and text or an
    // element without a "name" directly inside a language is skipped; each is reported.
    void readStrings(pugi::xml_node language, StringTable& out, const ProblemSink& report) const;

    // "line N" of where a node starts, for problems.
    std::string lineOf(pugi::xml_node node) const;

  private:
    std::string text_;
    std::string source_;
    pugi::xml_document document_;
    std::optional<ContentProblem> parseError_;
};

}  // namespace offroad
