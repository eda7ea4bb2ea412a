#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace offroad {

class Image;
class RawImage;
class Text;

// The finish of a stopwatch challenge. The stopwatch runs in game time from the moment the
// mission state comes in, shown on the HUD under "Sayacs" as whole seconds in the pattern
// "00:00" (at least four digits, a colon before the last two: 75.4 s shows 00:75), with the
// "FillerT" ring filling and emptying once a second and "Rotate1"/"Rotate2" spinning at 160
// and 80 degrees a second. The first entry of the player's vehicle stops it, keeps the time
// under "Challange" + build index + state when it beats the record, reports it in
// milliseconds to the leaderboard `AchivCode` when the player is signed in, stops the vehicle
// and wins the mission.
class ChallangeFinisher : public Component {
    OFFROAD_COMPONENT(ChallangeFinisher)
  public:
    std::string AchivCode;

    // The stopwatch text for a time in seconds.
    static std::string formatTime(float seconds);
    // The preferences key of the best time of a scene's mission state.
    static std::string recordKey(int buildIndex, int levelState);

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;

  private:
    void spinRing(float dt);
    void keepBestTime();

    Ref<Text> myText;
    Ref<RawImage> Im1;
    Ref<RawImage> Im2;
    Ref<Image> myFill;
    float Count = 0;
    bool Once = false;
};

}  // namespace offroad
