#include "game/ui/typeText.h"

#include <string_view>

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Text.h"
#include "game/ui/typeWriter.h"

namespace offroad {

OFFROAD_REGISTER(typeText, Component) {
    OFFROAD_FIELD(str);
    t.handler("Writeits", &typeText::Writeits);
}

namespace {

constexpr double kLetterSeconds = 0.05;
// The panel stays this long after the last letter.
constexpr float kHoldSeconds = 5.0f;

// One letter of UTF-8 text: its lead byte and the continuation bytes after it, so "ş" or "ü" is
// typed whole, never shown as half a character, and takes one letter's time.
std::size_t letterLength(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

}  // namespace

void typeText::Writeits(std::string text) {
    startRoutine(typeOut(std::move(text)));
}

// The writer and the text are looked up after every wait: either may be gone by then.
Routine typeText::typeOut(std::string message) {
    typeWriter& writer = gameObject().requireComponent<typeWriter>();
    writer.counter = kHoldSeconds;
    writer.Show = true;
    str.clear();
    for (std::size_t next = 0; next < message.size();) {
        const std::size_t length = letterLength(message, next);
        str.append(message, next, length);
        next += length;
        co_await waitSeconds(kLetterSeconds);
        gameObject().requireComponent<Text>().text = str;
        gameObject().requireComponent<typeWriter>().counter = kHoldSeconds;
    }
}

}  // namespace offroad
