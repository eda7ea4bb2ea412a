#include "game/ui/LangFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace offroad {

namespace fs = std::filesystem;

fs::path dataFolder(Runtime& runtime) {
    const fs::path& root = runtime.scenes().contentRoot();
    return root.empty() ? fs::path(OFFROAD_CONTENT_DIR) : root;
}

fs::path langFilePath(Runtime& runtime) {
    return dataFolder(runtime) / "lang.xml";
}

std::optional<std::string> readTextFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

namespace {

struct TextPosition {
    std::size_t line;
    std::size_t column;
};

TextPosition positionAt(std::string_view text, std::size_t offset) {
    const std::size_t upTo = std::min(offset, text.size());
    const std::string_view before = text.substr(0, upTo);
    const std::size_t lineStart = before.rfind('\n');
    return {1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')),
            upTo - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1};
}

// All the text inside an element, nested elements included, as a reader sees it.
void appendInnerText(pugi::xml_node node, std::string& out) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out += child.value();
        } else if (child.type() == pugi::node_element) {
            appendInnerText(child, out);
        }
    }
}

// Where the text stops being UTF-8, if it does: the length of every sequence, its continuation
// bytes, and no overlong forms, surrogates or code points past U+10FFFF. pugixml copies any
// bytes through, and a file saved in a legacy code page would show as broken letters.
std::optional<std::size_t> firstInvalidUtf8(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = byte(i);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return i;
        }
        if (i + length > text.size()) return i;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char b = byte(i + k);
            if (k == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return i;
        }
        i += length;
    }
    return std::nullopt;
}

ContentProblem problemAt(const std::string& source, std::string_view text, std::size_t offset,
                         std::string reason) {
    const TextPosition at = positionAt(text, offset);
    return ContentProblem{
        source, "line " + std::to_string(at.line) + ", column " + std::to_string(at.column),
        std::move(reason)};
}

}  // namespace

LangFile::LangFile(std::string text, std::string source)
    : text_(std::move(text)), source_(std::move(source)) {
    if (auto bad = firstInvalidUtf8(text_)) {
        parseError_ = problemAt(
            source_, text_, *bad,
            fmt::format("not UTF-8 (byte 0x{:02X}); the file must be saved as UTF-8, whatever "
                        "its declaration says",
                        static_cast<unsigned char>(text_[*bad])));
        return;
    }
    // The default options leave out comments, processing instructions and the document type,
    // and never expand entities a file declares, so a file cannot make the reader balloon.
    const pugi::xml_parse_result result =
        document_.load_buffer(text_.data(), text_.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        parseError_ = problemAt(source_, text_, static_cast<std::size_t>(result.offset),
                                std::string("not well-formed XML: ") + result.description());
    }
}

pugi::xml_node LangFile::language(std::string_view name) const {
    for (pugi::xml_node child : root().children()) {
        if (child.type() == pugi::node_element && name == child.name()) return child;
    }
    return {};
}

void LangFile::readStrings(pugi::xml_node language, StringTable& out,
                           const ProblemSink& report) const {
    const std::string languageName = language.name();
    for (pugi::xml_node child : language.children()) {
        if (child.type() != pugi::node_element) {
            report({source_, lineOf(child),
                    "text directly inside " + languageName + " is not a string element; skipped"});
            continue;
        }
        const pugi::xml_attribute key = child.attribute("name");
        if (!key) {
            report({source_, lineOf(child),
                    "<" + std::string(child.name()) + "> in " + languageName +
                        " has no \"name\" attribute; skipped"});
            continue;
        }
        std::string value;
        appendInnerText(child, value);
        if (!out.try_emplace(key.value(), std::move(value)).second) {
            report({source_, lineOf(child),
                    "key \"" + std::string(key.value()) + "\" appears twice in " + languageName +
                        "; the first text is kept"});
        }
    }
}

// Loose text starts with the line break after the element before it; its line is where the
// words are.
std::string LangFile::lineOf(pugi::xml_node node) const {
    std::size_t offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(node.offset_debug(), 0));
    if (node.type() == pugi::node_pcdata)
        offset = std::min(text_.find_first_not_of(" \t\r\n", offset), text_.size());
    return "line " + std::to_string(positionAt(text_, offset).line);
}

}  // namespace offroad
