/*
 * Turns a click on one line of rich text into the opening of a web address. The click's x becomes
 * a character index, linkAt walks the markup to find the link covering that character, and
 * secureAddress rewrites the identifier before it goes to the UrlOpener service. Nothing is
 * cached: the text is walked afresh on each click, so a changed text needs no refresh.
 */
#include "game/ui/LinkTMP.h"

#include <cmath>

#include "engine/platform/UrlOpener.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Text.h"

namespace offroad {

OFFROAD_REGISTER(LinkTMP, Component) {
    t.field("textMessage", &LinkTMP::textMessage);
    t.handler("OnPointerClick", &LinkTMP::OnPointerClick);
}

namespace {
constexpr std::string_view kOpen = "<link=\"";
constexpr std::string_view kClose = "</link>";
}  // namespace

// Walks the rich text counting visible characters; tags take no room.
std::optional<std::string> LinkTMP::linkAt(int index) const {
    if (!textMessage || index < 0) return std::nullopt;
    const std::string& text = textMessage->text;
    int visible = 0;
    std::optional<std::string> inside;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, kOpen.size(), kOpen) == 0) {
            // The identifier runs up to the next `">`. Without that ending the walk stops and no
            // link is reported.
            const std::size_t end = text.find("\">", i + kOpen.size());
            if (end == std::string::npos) break;
            inside = text.substr(i + kOpen.size(), end - i - kOpen.size());
            i = end + 2;
        } else if (text.compare(i, kClose.size(), kClose) == 0) {
            inside.reset();
            // A '<' with no '>' after it fails this test and counts as a visible character.
            i += kClose.size();
        } else if (text[i] == '<' && text.find('>', i) != std::string::npos) {
            i = text.find('>', i) + 1;  // other rich-text tags
        } else {
            // In `<link="a">Hi</link>!` the indices 0 and 1 give "a", while index 2 is the "!" and
            // gives nothing, since the closing tag has reset `inside`.
            if (visible == index) return inside;
            ++visible;
            // A UTF-8 character is one visible character whatever its length in bytes.
            ++i;
            while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
                ++i;
        }
    }
    return std::nullopt;
}

// The link is opened over https whatever scheme, if any, it was written with.
std::string LinkTMP::secureAddress(const std::string& identifier) {
    for (std::string_view scheme : {"https://", "http://"}) {
        if (identifier.starts_with(scheme)) return "https://" + identifier.substr(scheme.size());
    }
    return "https://" + identifier;
}

void LinkTMP::OnPointerClick(Vec3 local) {
    if (!textMessage) return;
    const float width = static_cast<float>(textMessage->fontSize) * 0.5f;
    if (local.x < 0 || width <= 0) return;
    // At font size 20 a character is 10 units wide, so x = 35 falls on index 3. An index past the
    // last character finds no link.
    const std::optional<std::string> link = linkAt(static_cast<int>(std::floor(local.x / width)));
    if (!link || link->empty()) return;
    runtime().log().info("Open link " + *link);
    runtime().service<UrlOpener>().open(secureAddress(*link));
}

}  // namespace offroad
