/*
 * Animates a toggle's handle over several frames. awake finds the images, records their colours
 * and subscribes to the toggle; a change then starts the slide routine, which moves the handle and
 * colours the background once it has arrived. isRunning is raised for the length of a slide and
 * makes OnSwitch drop calls meanwhile.
 */
#include "game/ui/SwitchToggle.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

namespace offroad {

OFFROAD_REGISTER(SwitchToggle, Component) {
    t.field("uiHandleRectTransform", &SwitchToggle::uiHandleRectTransform);
    t.field("backgroundActiveColor", &SwitchToggle::backgroundActiveColor);
    t.field("handleActiveColor", &SwitchToggle::handleActiveColor);
    t.field("isRunning", &SwitchToggle::isRunning);
    t.handler("OnSwitch", &SwitchToggle::OnSwitch);
}

namespace {
// The cubic Bézier 0, d/2, d/2, d at t: an ease in and out over the distance d.
float ease(float t, float d) {
    const float u = 1 - t;
    // The first control value is 0, so its term is left out. At t = 0.5 and d = 40 the sum is 7.5
    // + 7.5 + 5 = 20, half the way.
    return 3 * u * u * t * (d / 2) + 3 * u * t * t * (d / 2) + t * t * t * d;
}
}  // namespace

void SwitchToggle::awake() {
    toggle = Ref<Toggle>(&gameObject().requireComponent<Toggle>());
    RectTransform& handle = uiHandleRectTransform.require();
    handleImage = Ref<Image>(handle.getComponent<Image>());
    // The background is the image on the handle's parent; without one the slide still runs and
    // only the colouring is skipped.
    if (const Transform* back = handle.transform().parent())
        backgroundImage = Ref<Image>(back->gameObject().getComponent<Image>());
    handlePosition = handle.anchoredPosition;
    if (backgroundImage) backgroundDefaultColor = backgroundImage->color;
    if (handleImage) handleDefaultColor = handleImage->color;
    listener_ = toggle->onValueChanged.addListener([this](bool on) { OnSwitch(on); });
    // The listener hears only later changes, so a toggle that begins on is slid over here. The
    // handle must therefore be laid out at its off position.
    if (toggle->isOn()) OnSwitch(true);
}

void SwitchToggle::onDestroy() {
    // The listener captures `this`, so it must not outlive the component.
    if (toggle && listener_ >= 0) toggle->onValueChanged.removeListener(listener_);
}

void SwitchToggle::OnSwitch(bool on) {
    if (isRunning) return;
    startRoutine(slide(on));
}

Routine SwitchToggle::slide(bool on) {
    isRunning = true;
    RectTransform& handle = uiHandleRectTransform.require();
    const float start = handle.anchoredPosition.x;
    // From x = -20 the distance is 40 and the slide ends at 20; the next one starts there and
    // covers -40.
    const float d = -2 * start;
    const double end = runtime().clock().preciseTime() + kSlideSeconds;
    float t = 0;
    while (runtime().clock().preciseTime() < end) {
        t += runtime().clock().deltaTime() / kSlideSeconds;
        handle.anchoredPosition.x = start + ease(std::min(t, 1.0f), d);
        co_await nextFrame();
    }
    // The frame times seldom add up to exactly the slide's length, so the end position is set
    // outright. Otherwise the error would carry over into the next mirroring.
    handle.anchoredPosition.x = start + d;
    if (backgroundImage)
        backgroundImage->color = on ? backgroundActiveColor : backgroundDefaultColor;
    isRunning = false;
}

}  // namespace offroad
