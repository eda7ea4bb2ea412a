#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

namespace offroad {

// A handle on a track from `minValue` to `maxValue`. Moving it to a new value tells
// `onValueChanged`, whose bound actions without an argument of their own receive the value.
class Slider : public Component {
    OFFROAD_COMPONENT(Slider)
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamps into the range; tells the listeners only when the value changes.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    // The value as a fraction 0..1 of the range.
    float normalizedValue() const;
    void setNormalizedValue(float fraction);

    void awake() override;

  private:
    float clampToRange(float value) const;
    float value_ = 0.0f;
};

}  // namespace offroad
