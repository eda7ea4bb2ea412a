#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Slider, Component) {
    OFFROAD_FIELD(minValue);
    OFFROAD_FIELD(maxValue);
    t.property("value", &Slider::value, &Slider::setValueWithoutNotify);
    OFFROAD_FIELD(onValueChanged);
}

// A scene file may give the value before the range; settle it once every field is read.
void Slider::awake() {
    value_ = clampToRange(value_);
}

float Slider::clampToRange(float value) const {
    // A reversed range (min above max) is still a range.
    return std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

void Slider::setValue(float value) {
    const float clamped = clampToRange(value);
    if (clamped == value_) return;
    value_ = clamped;
    onValueChanged.invoke(runtime(), "Slider.onValueChanged on " + gameObject().path(), value_);
}

void Slider::setValueWithoutNotify(float value) {
    value_ = clampToRange(value);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return (value_ - minValue) / (maxValue - minValue);
}

void Slider::setNormalizedValue(float fraction) {
    setValue(minValue + math::clamp01(fraction) * (maxValue - minValue));
}

}  // namespace offroad
