#include "game/ui/typeWriter.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Text.h"
#include "game/ui/typeText.h"

namespace offroad {

OFFROAD_REGISTER(typeWriter, Component) {
    OFFROAD_FIELD(str);
    OFFROAD_FIELD(Show);
    OFFROAD_FIELD(parentm);
    OFFROAD_FIELD(avatar);
    OFFROAD_FIELD(checker);
    OFFROAD_FIELD(counter);
    t.handler("Writeit", &typeWriter::Writeit);
}

namespace {
constexpr float kShownAlpha = 0.8f;
constexpr float kFadeRate = 3.0f;
}  // namespace

// A fresh typist per message: destroying the old one ends its routine, so the new text starts
// from its first letter whatever the old one had reached.
void typeWriter::Writeit(std::string text) {
    if (typeText* old = getComponent<typeText>()) runtime().destroy(*old);
    gameObject().addComponent<typeText>();
    runtime().sendMessage(gameObject(), "Writeits", text);
}

void typeWriter::update() {
    const float dt = runtime().clock().deltaTime();
    const float factor = kFadeRate * dt;  // lerp clamps it to 1 on a long frame
    const float alpha = avatar->color.w;  // w is the alpha of a colour
    if (Show && alpha < kShownAlpha) {
        fadeTowards(kShownAlpha, factor);
    } else if (!Show && alpha > 0.0f) {
        fadeTowards(0.0f, factor);
        gameObject().requireComponent<Text>().text.clear();
    }
    counter -= dt;
    if (counter < 0.0f) Show = false;
}

// The background keeps its own tint and follows the picture's alpha.
void typeWriter::fadeTowards(float alpha, float factor) {
    RawImage& face = *avatar;
    face.color.w = math::lerp(face.color.w, alpha, factor);
    parentm->color.w = face.color.w;
}

}  // namespace offroad
