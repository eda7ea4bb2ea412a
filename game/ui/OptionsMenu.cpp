/*
 * Keeps the options panel and the preferences store in step. At start the stored values are read
 * into the icons, the slider and the selector; after that a handler writes its preference first,
 * then refreshes its part of the display and messages the objects concerned. The slider is polled
 * by update while the panel shows. The component keeps no copy of a setting: the colouring methods
 * read the store again, so they must run after the write.
 */
#include "game/ui/OptionsMenu.h"

#include <cmath>

#include "engine/platform/PreferencesStore.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/NumberFormat.h"

namespace offroad {

OFFROAD_REGISTER(OptionsMenu, Component) {
    t.field("AudioI", &OptionsMenu::AudioI);
    t.field("VibraI", &OptionsMenu::VibraI);
    t.field("mySlider", &OptionsMenu::mySlider);
    t.field("SliderText", &OptionsMenu::SliderText);
    t.field("Qualities", &OptionsMenu::Qualities);
    t.field("QuaButtons", &OptionsMenu::QuaButtons);
    t.field("WaterQualities", &OptionsMenu::WaterQualities);
    t.field("Steerings", &OptionsMenu::Steerings);
    t.field("SteerSelector", &OptionsMenu::SteerSelector);
    t.handler("Audio", &OptionsMenu::Audio);
    t.handler("Vibration", &OptionsMenu::Vibration);
    t.handler("Sensitivity", &OptionsMenu::Sensitivity);
    t.handler("QualityChange", &OptionsMenu::QualityChange);
    t.handler("SteeringMethod", &OptionsMenu::SteeringMethod);
    t.handler("OptionsOnOff", &OptionsMenu::OptionsOnOff);
}

namespace {
const Color kOn{0, 1, 0, 1};
const Color kOff{1, 0, 0, 1};
const Color kLocked{0.5f, 0.5f, 0.5f, 1};
constexpr float kSensitivityRange = 4;  // the slider's 0..1 covers sensitivities 0..4
}  // namespace

void OptionsMenu::start() {
    PreferencesStore& prefs = runtime().prefs();
    colourSwitch("Audio", AudioI);
    colourSwitch("Vibration", VibraI);
    if (mySlider)
        mySlider->setValueWithoutNotify(prefs.getFloat("Sensitivity") / kSensitivityRange);
    const int highest = prefs.getInt("QualityMax");
    for (std::size_t tier = 0; tier < QuaButtons.size(); ++tier) {
        if (static_cast<int>(tier) <= highest || !QuaButtons[tier]) continue;
        // Only the Button component goes; the object and its image stay. With "QualityMax" at 1,
        // tiers 2 and 3 lose theirs.
        if (auto* button = QuaButtons[tier]->getComponent<Button>()) runtime().destroy(*button);
    }
    colourTiers();
    placeSelector(prefs.getInt("SteerMethod"));
}

bool OptionsMenu::panelShown() const {
    // activeInHierarchy takes the parents into account, so an active panel under a hidden parent
    // counts as not shown. A menu without children has no panel.
    return transform().childCount() > 0 && transform().child(0).gameObject().activeInHierarchy();
}

void OptionsMenu::update() {
    if (!panelShown() || !mySlider) return;
    const float value = mySlider->value();
    // A slider at 0.5 shows "50.0" and gives a sensitivity of 2.
    if (SliderText) SliderText->text = oneDecimal(value * 100);
    Sensitivity(value);
}

void OptionsMenu::colourSwitch(const char* key, const Ref<Image>& icon) {
    // Only a stored 1 counts as on, the same test the two switches make before flipping. Any other
    // value shows red, and the next press stores 1.
    if (icon) icon->color = runtime().prefs().getInt(key) == 1 ? kOn : kOff;
}

void OptionsMenu::Audio() {
    PreferencesStore& prefs = runtime().prefs();
    prefs.setInt("Audio", prefs.getInt("Audio") == 1 ? 0 : 1);
    colourSwitch("Audio", AudioI);
    // The preference is already stored here, so a receiver that reads it finds the new value.
    // Without a main camera only the store and the icon change.
    if (GameObject* camera = runtime().findWithTag("MainCamera"))
        runtime().sendMessage(*camera, "AudioSet");
}

void OptionsMenu::Vibration() {
    PreferencesStore& prefs = runtime().prefs();
    prefs.setInt("Vibration", prefs.getInt("Vibration") == 1 ? 0 : 1);
    colourSwitch("Vibration", VibraI);
}

// Called every frame the panel shows; the store is written, and the vehicle told, only when the
// value changes, so an open panel does not write the durable store sixty times a second.
void OptionsMenu::Sensitivity(float x) {
    const float sensitivity = x * kSensitivityRange;
    PreferencesStore& prefs = runtime().prefs();
    // The hasKey test lets the first call through even if the value equals what getFloat gives for
    // a missing key, so the key does get written. The exact comparison holds because dividing by 4
    // and multiplying by 4 lose nothing in a float: a value loaded by start comes back equal
    // unless the slider itself alters it.
    if (prefs.hasKey("Sensitivity") && prefs.getFloat("Sensitivity") == sensitivity) return;
    prefs.setFloat("Sensitivity", sensitivity);
    tellVehicle("checkSens");
}

void OptionsMenu::QualityChange(int x) {
    if (x < 0 || x >= kTiers) {
        runtime().log().warning(gameObject().path() + ": no graphics tier " + std::to_string(x) +
                                "; the tier stays as it is");
        return;
    }
    runtime().prefs().setInt("Quality", x);
    runtime().service<QualitySettings>().setQualityLevel(x);
    if (GameObject* terrain = runtime().find("Terrain"))
        runtime().sendMessage(*terrain, "QualityCheck");
    // The list is rebuilt on each change, so it holds the water objects present now. It is
    // complete before the first message goes out, and each reference is tested just before its own
    // message.
    WaterQualities.clear();
    for (GameObject* water : runtime().findAllWithTag("Water"))
        WaterQualities.emplace_back(water);
    for (const Ref<GameObject>& water : WaterQualities) {
        if (water) runtime().sendMessage(*water, "QualityCheck");
    }
    colourTiers();
}

// A stored tier or limit outside 0..3 colours no icon it does not have.
void OptionsMenu::colourTiers() {
    const PreferencesStore& prefs = runtime().prefs();
    const int current = prefs.getInt("Quality");
    const int highest = prefs.getInt("QualityMax");
    for (std::size_t i = 0; i < Qualities.size(); ++i) {
        if (!Qualities[i]) continue;
        const int tier = static_cast<int>(i);
        // The limit is tested first, so a stored tier above it shows gray, not green. With tier 1
        // and limit 2 the four icons are red, green, red, gray.
        Qualities[i]->color = tier > highest ? kLocked : tier == current ? kOn : kOff;
    }
}

void OptionsMenu::SteeringMethod(int x) {
    if (x < 0 || x >= kSteerMethods) {
        runtime().log().warning(gameObject().path() + ": no steering method " + std::to_string(x) +
                                "; the steering stays as it is");
        return;
    }
    runtime().prefs().setInt("SteerMethod", x);
    placeSelector(x);
    tellVehicle("checkSteer");
}

void OptionsMenu::placeSelector(int method) {
    // start passes the stored number unchecked, so the range is tested here as well as in
    // SteeringMethod. The negative test must precede the cast, which would turn -1 into a huge
    // index. A number with no entry in Steerings leaves the selector where it is.
    if (!SteerSelector || method < 0 || static_cast<std::size_t>(method) >= Steerings.size() ||
        !Steerings[static_cast<std::size_t>(method)])
        return;
    SteerSelector->setPosition(Steerings[static_cast<std::size_t>(method)]->position());
}

void OptionsMenu::tellVehicle(const char* message) {
    // With no vehicle in the scene the message is dropped; both callers have stored the value by
    // then.
    if (GameObject* vehicle = runtime().findWithTag("Player"))
        runtime().sendMessage(*vehicle, message);
}

void OptionsMenu::OptionsOnOff() {
    if (transform().childCount() == 0) return;
    GameObject& panel = transform().child(0).gameObject();
    // activeSelf is the panel's own flag, so the flip does not depend on whether a parent is
    // hidden.
    panel.setActive(!panel.activeSelf());
}

}  // namespace offroad
